// Continuous buzzes: the pulse frames for a duration, Stop letting the interval end, and how the
// owner ends a buzz.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "feedback/continuous_vibration.h"
#include "tests/feedback/vibration_fixture.h"
#include "tests/support/log_capture.h"

namespace {

using Engine::HapticFeedback;
using Engine::HapticPulseKind;
using Engine::Haptics;
using FeedbackTests::VibrationFixture;
using QuilHaptics::ContinuousVibration;
using QuilHaptics::VibrationType;

using ContinuousVibrationTest = VibrationFixture;

// Steps buzzes frame by frame and compares the frames on which their pulses go out. A buzz waits a
// whole interval, pulses at its end, and begins another only while some of its duration is left;
// stopping it or losing its owner cuts this loop in different ways. Each BuzzCase is one row for
// the schedule test, with pulse frames counted from the frame on which the test began. The
// remaining tests cover running state, copies, pulse contents and owners that are inactive,
// destroyed or absent.
struct BuzzCase {
  const char* name;
  float duration;
  int frameInterval;
  std::vector<int64_t> pulseFrames;
  friend void PrintTo(const BuzzCase& c, std::ostream* os) { *os << c.name; }
};

// Joins the vibration fixture with a case parameter, so a parameterised test can use both GetParam
// and the frame helpers.
class BuzzScheduleTest : public VibrationFixture, public testing::WithParamInterface<BuzzCase> {};

// The duration is checked only between intervals, so the last pulse may come late. At 60 frames
// per second 0.2 seconds is 12 frames: with an interval of 5, two frames are left after the pulse
// at 10, so a third interval starts and pulses at 15. Intervals are held between 1 and 10 frames,
// and a duration of zero or less gives no pulse.
TEST_P(BuzzScheduleTest, PulsesEveryIntervalWhileTimeIsLeft) {
  const BuzzCase& c = GetParam();
  const int64_t start = Engine::Time::FrameCount();

  ContinuousVibration buzz(0.5f, 0.5f, &caller, false, c.duration, c.frameInterval);
  buzz.Start();
  // 90 frames are far more than the longest case needs, so a pulse after the expected end would be
  // caught too.
  RunFrames(90);

  EXPECT_EQ(PulseFramesSince(start), c.pulseFrames);
  EXPECT_FALSE(buzz.Running());
}

// At 60 frames per second: half a second in intervals of 10 frames is 30 frames, three pulses.
INSTANTIATE_TEST_SUITE_P(
    Schedules, BuzzScheduleTest,
    testing::Values(BuzzCase{"HalfSecondEveryTen", 0.5f, 10, {10, 20, 30}},
                    BuzzCase{"LastIntervalEndsPastTheDuration", 0.1f, 10, {10}},
                    BuzzCase{"TimeLeftAfterAnIntervalStartsAnother", 0.2f, 5, {5, 10, 15}},
                    BuzzCase{"IntervalBelowOneIsOne", 0.04f, 0, {1, 2, 3}},
                    BuzzCase{"IntervalAboveTenIsTen", 0.2f, 30, {10, 20}},
                    BuzzCase{"NoDuration", 0.0f, 5, {}},
                    BuzzCase{"NegativeDuration", -1.0f, 5, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ContinuousVibrationTest, DefaultIntervalIsSevenFrames) {
  const int64_t start = Engine::Time::FrameCount();
  // The temporary is gone at the end of this statement, yet the buzz plays on. Its 12 frames leave
  // time after the pulse at 7 but none after 14.
  ContinuousVibration(HapticFeedback::SoftImpact, &caller, false, 0.2f).Start();
  RunFrames(30);
  EXPECT_EQ(PulseFramesSince(start), (std::vector<int64_t>{7, 14}));
}

TEST_F(ContinuousVibrationTest, RunsFromStartUntilItsLastPulse) {
  ContinuousVibration buzz(HapticFeedback::SoftImpact, &caller, false, 0.1f, 10);
  EXPECT_FALSE(buzz.Running());
  EXPECT_EQ(&buzz.Start(), &buzz);
  EXPECT_TRUE(buzz.Running());
  // The duration of 0.1 seconds is over after 6 frames, but the buzz counts as running until its
  // interval ends with the pulse on frame 10.
  RunFrames(9);
  EXPECT_TRUE(buzz.Running());
  RunFrames(1);
  EXPECT_FALSE(buzz.Running());
  EXPECT_EQ(Haptics::PulseCount(), 1u);
}

TEST_F(ContinuousVibrationTest, StopLetsTheIntervalInProgressEndWithItsPulse) {
  const int64_t start = Engine::Time::FrameCount();
  ContinuousVibration buzz(HapticFeedback::SoftImpact, &caller, false, 5.0f, 10);
  buzz.Start();
  RunFrames(13);

  // Frame 13 lies in the interval from 10 to 20. Running turns false at once, while the pulse due
  // at 20 still goes out and no later one follows.
  EXPECT_EQ(&buzz.Stop(), &buzz);
  EXPECT_FALSE(buzz.Running());
  RunFrames(40);

  EXPECT_EQ(PulseFramesSince(start), (std::vector<int64_t>{10, 20}));
}

TEST_F(ContinuousVibrationTest, CopiesShareOneBuzz) {
  ContinuousVibration buzz(HapticFeedback::SoftImpact, &caller, false, 5.0f, 10);
  buzz.Start();
  // Copying does not fork the buzz: stopping the copy stops the original. No frame has passed yet,
  // so the interval in progress is the first one and its pulse is the only one.
  ContinuousVibration copy = buzz;
  copy.Stop();
  RunFrames(40);
  EXPECT_FALSE(buzz.Running());
  EXPECT_EQ(Haptics::PulseCount(), 1u);
}

TEST_F(ContinuousVibrationTest, PresetPulsesNeverFallBack) {
  // 0.01 seconds is less than one frame, which limits the buzz to a single pulse.
  ContinuousVibration buzz(HapticFeedback::HeavyImpact, &caller, true, 0.01f, 1);
  EXPECT_EQ(buzz.Type(), VibrationType::Haptics);
  buzz.Start();
  RunFrames(3);

  const auto pulses = Haptics::TakePulses();
  ASSERT_EQ(pulses.size(), 1u);
  EXPECT_EQ(pulses[0].kind, HapticPulseKind::Preset);
  EXPECT_EQ(pulses[0].feedback, HapticFeedback::HeavyImpact);
  // Differs from a series of taps, whose preset pulses do ask for the plain fallback.
  EXPECT_FALSE(pulses[0].fallbackToPlain);
  EXPECT_TRUE(pulses[0].rumble);
}

TEST_F(ContinuousVibrationTest, TransientPulsesCarryClampedLevels) {
  ContinuousVibration buzz(-1.0f, 3.0f, &caller, false, 0.01f, 1);
  EXPECT_EQ(buzz.Type(), VibrationType::Transient);
  // Intensity has a floor of 0.01 rather than 0, while a sharpness of 3 is cut to 1. The limits
  // already show on the buzz before Start, and the pulse carries the same values.
  EXPECT_FLOAT_EQ(buzz.Intensity(), 0.01f);
  EXPECT_FLOAT_EQ(buzz.Sharpness(), 1.0f);
  EXPECT_FALSE(buzz.Pause());
  buzz.Start();
  RunFrames(3);

  const auto pulses = Haptics::TakePulses();
  ASSERT_EQ(pulses.size(), 1u);
  EXPECT_EQ(pulses[0].kind, HapticPulseKind::Transient);
  EXPECT_FLOAT_EQ(pulses[0].intensity, 0.01f);
  EXPECT_FLOAT_EQ(pulses[0].sharpness, 1.0f);
}

TEST_F(ContinuousVibrationTest, DeactivatedOwnerEndsTheBuzz) {
  const int64_t start = Engine::Time::FrameCount();
  ContinuousVibration buzz(HapticFeedback::SoftImpact, &caller, false, 5.0f, 10);
  buzz.Start();
  RunFrames(15);
  // The pulse at 10 is out and the next is due at 20. Unlike Stop, losing the owner drops the
  // interval in progress, and activating it again does not bring the buzz back.
  caller.Owner().SetActive(false);
  RunFrames(1);
  EXPECT_FALSE(buzz.Running());
  caller.Owner().SetActive(true);
  RunFrames(40);

  EXPECT_EQ(PulseFramesSince(start), (std::vector<int64_t>{10}));
}

TEST_F(ContinuousVibrationTest, DestroyedOwnerEndsTheBuzz) {
  ContinuousVibration buzz(HapticFeedback::SoftImpact, &caller, false, 5.0f, 10);
  buzz.Start();
  RunFrames(5);
  // Destroyed on frame 5, before the first pulse was due at 10, so nothing is ever played.
  Engine::Destroy(caller.Owner());
  RunFrames(40);
  EXPECT_FALSE(buzz.Running());
  EXPECT_EQ(Haptics::PulseCount(), 0u);
}

TEST_F(ContinuousVibrationTest, InactiveOwnerStartsNothing) {
  caller.Owner().SetActive(false);
  ContinuousVibration buzz(HapticFeedback::SoftImpact, &caller, false, 1.0f, 1);
  // Starting on an inactive owner is dropped, not postponed: activating the owner afterwards plays
  // nothing.
  buzz.Start();
  EXPECT_FALSE(buzz.Running());
  caller.Owner().SetActive(true);
  RunFrames(5);
  EXPECT_EQ(Haptics::PulseCount(), 0u);
}

TEST_F(ContinuousVibrationTest, MissingOwnerIsReportedAndPlaysNothing) {
  ContinuousVibration buzz(HapticFeedback::SoftImpact, nullptr, false, 1.0f, 1);
  buzz.Start();
  RunFrames(5);

  // A null owner is accepted by the constructor; the whole run leaves exactly one error in the log
  // and no pulse.
  EXPECT_EQ(TestSupport::LogTexts(),
            std::vector<std::string>{"[ContinuousVibration] Trying to start continuous vibration with no owner"});
  EXPECT_EQ(Engine::Log::Count(Engine::LogLevel::Error), 1);
  EXPECT_FALSE(buzz.Running());
  EXPECT_EQ(Haptics::PulseCount(), 0u);
}

}  // namespace
