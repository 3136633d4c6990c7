// The haptics library stand-in: what it keeps of each call, and how the view takes it.
#include <gtest/gtest.h>

#include "engine/core/scene.h"
#include "engine/core/statics.h"
#include "engine/platform/haptics.h"

namespace {

using Engine::HapticFeedback;
using Engine::HapticPulseKind;
using Engine::Haptics;

// Checks the list in which Haptics keeps requested pulses until someone takes them: what each
// entry records, that taking empties the list, and what a reset or an overlong list does to it.
// The list is static, while the frame and time stamped on entries follow the scene that SetUp
// makes active.
class HapticsLibraryTest : public testing::Test {
 protected:
  void SetUp() override { scene.MakeActive(); }
  Engine::Scene scene{"Mine"};
  // Initialised from the scene, so it has to stay declared after it.
  Engine::Behaviour& owner = scene.CreateObject("Miner").AddComponent<Engine::Behaviour>();
};

TEST_F(HapticsLibraryTest, EachCallIsKeptWithWhatWasPassedAndWhen) {
  scene.Frame(0.5f);
  Haptics::Preset(HapticFeedback::HeavyImpact, true, true, &owner, 3);
  // Time adds up over frames: the first pulse is stamped frame 1 at 0.5, the later ones frame 2 at
  // 0.5 + 0.25 = 0.75.
  scene.Frame(0.25f);
  Haptics::Transient(0.4f, 0.7f, false, &owner);
  Haptics::PlainVibration();

  const auto pulses = Haptics::TakePulses();
  ASSERT_EQ(pulses.size(), 3u);
  EXPECT_EQ(pulses[0].kind, HapticPulseKind::Preset);
  EXPECT_EQ(pulses[0].feedback, HapticFeedback::HeavyImpact);
  EXPECT_TRUE(pulses[0].fallbackToPlain);
  EXPECT_TRUE(pulses[0].rumble);
  EXPECT_EQ(pulses[0].controllerId, 3);
  EXPECT_EQ(pulses[0].frame, 1);
  EXPECT_DOUBLE_EQ(pulses[0].gameTime, 0.5);

  EXPECT_EQ(pulses[1].kind, HapticPulseKind::Transient);
  EXPECT_FLOAT_EQ(pulses[1].intensity, 0.4f);
  EXPECT_FLOAT_EQ(pulses[1].sharpness, 0.7f);
  EXPECT_FALSE(pulses[1].rumble);
  // No controller was passed to this call, so the pulse is addressed to all of them.
  EXPECT_EQ(pulses[1].controllerId, Haptics::kAllControllers);
  EXPECT_EQ(pulses[1].frame, 2);
  EXPECT_DOUBLE_EQ(pulses[1].gameTime, 0.75);

  EXPECT_EQ(pulses[2].kind, HapticPulseKind::Plain);
  EXPECT_EQ(pulses[2].frame, 2);
}

TEST_F(HapticsLibraryTest, TakingEmptiesTheListSoEachPulseIsPlayedOnce) {
  Haptics::PlainVibration();
  Haptics::PlainVibration();
  EXPECT_EQ(Haptics::PulseCount(), 2u);
  EXPECT_EQ(Haptics::TakePulses().size(), 2u);
  EXPECT_EQ(Haptics::PulseCount(), 0u);
  EXPECT_TRUE(Haptics::TakePulses().empty());
}

TEST_F(HapticsLibraryTest, ResetOfStaticsDropsWaitingPulses) {
  Haptics::PlainVibration();
  Engine::Statics::ResetAll();
  EXPECT_EQ(Haptics::PulseCount(), 0u);
}

TEST_F(HapticsLibraryTest, PulsesNobodyTakesAreCappedOldestFirst) {
  const int calls = static_cast<int>(Haptics::kKeptPulseLimit) + 1;
  // The loop index is used as the intensity, so each pulse can be recognised afterwards.
  for (int i = 0; i < calls; ++i) Haptics::Transient(static_cast<float>(i), 0.0f, false, &owner);

  const auto pulses = Haptics::TakePulses();
  // Going over the limit drops the oldest half in one go instead of one pulse per call. With a
  // limit of 4, five calls numbered 0 to 4 would leave 2, 3 and 4: 4 / 2 + 1 entries, starting at
  // number 2.
  ASSERT_EQ(pulses.size(), Haptics::kKeptPulseLimit / 2 + 1);
  EXPECT_FLOAT_EQ(pulses.front().intensity, static_cast<float>(Haptics::kKeptPulseLimit / 2));
  EXPECT_FLOAT_EQ(pulses.back().intensity, static_cast<float>(calls - 1));
}

}  // namespace
