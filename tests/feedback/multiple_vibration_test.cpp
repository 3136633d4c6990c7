// Series of taps: when each pulse goes out, what it carries, and how the owner ends it.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "feedback/multiple_vibration.h"
#include "tests/feedback/vibration_fixture.h"
#include "tests/support/log_capture.h"

namespace {

using Engine::HapticFeedback;
using Engine::HapticPulseKind;
using Engine::Haptics;
using FeedbackTests::VibrationFixture;
using QuilHaptics::MultipleVibration;
using QuilHaptics::VibrationType;

// Runs series of taps frame by frame and checks when each pulse goes out and what it carries. A
// series waits one interval before every tap, the first included, and goes on by itself once
// started, whether or not the object that started it still exists. Its owner decides its fate: an
// inactive one prevents the start, losing it midway ends the series, and a missing one is reported
// with the error text below.
constexpr const char* kNoOwnerError = "[MultipleVibration] Trying to start multiple vibration with no owner";

using MultipleVibrationTest = VibrationFixture;

// One row of the schedule table; pulse frames are counted from the frame on which the test began.
// PrintTo makes a failure show the row's name instead of raw bytes.
struct ScheduleCase {
  const char* name;
  int tapAmount;
  int frameInterval;
  std::vector<int64_t> pulseFrames;
  friend void PrintTo(const ScheduleCase& c, std::ostream* os) { *os << c.name; }
};

class MultipleScheduleTest : public VibrationFixture, public testing::WithParamInterface<ScheduleCase> {};

TEST_P(MultipleScheduleTest, EachTapWaitsItsIntervalCountedAtFrameEnds) {
  const ScheduleCase& c = GetParam();
  const int64_t start = Engine::Time::FrameCount();

  MultipleVibration(0.5f, 0.5f, &caller, false, c.tapAmount, c.frameInterval).Start();
  // The latest pulse in the table is on frame 20, so running 60 also shows that no extra taps
  // follow.
  RunFrames(60);

  EXPECT_EQ(PulseFramesSince(start), c.pulseFrames);
}

// Intervals are held between 1 and 10, so 0 pulses on every frame and 25 acts as 10. Zero or
// negative tap counts play nothing. The row names become test names, so they must be unique and
// made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Schedules, MultipleScheduleTest,
    testing::Values(ScheduleCase{"ThreeTapsEveryFive", 3, 5, {5, 10, 15}},
                    ScheduleCase{"OneTapWaitsToo", 1, 4, {4}},
                    ScheduleCase{"IntervalBelowOneIsOne", 3, 0, {1, 2, 3}},
                    ScheduleCase{"IntervalAboveTenIsTen", 2, 25, {10, 20}},
                    ScheduleCase{"NoTaps", 0, 5, {}},
                    ScheduleCase{"NegativeTaps", -2, 5, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MultipleVibrationTest, DefaultsAreTwoTapsSevenFramesApart) {
  const int64_t start = Engine::Time::FrameCount();
  MultipleVibration(HapticFeedback::Success, &caller, false).Start();
  RunFrames(30);
  EXPECT_EQ(PulseFramesSince(start), (std::vector<int64_t>{7, 14}));
}

TEST_F(MultipleVibrationTest, TransientTapsCarryClampedLevels) {
  // Out of range on both sides: an intensity of 0 is raised to 0.01 and a sharpness of 2 is
  // lowered to 1. Two taps one frame apart are both out after two frames.
  MultipleVibration series(0.0f, 2.0f, &caller, true, 2, 1);
  EXPECT_EQ(series.Type(), VibrationType::Transient);
  EXPECT_FLOAT_EQ(series.Intensity(), 0.01f);
  EXPECT_FLOAT_EQ(series.Sharpness(), 1.0f);

  series.Start();
  RunFrames(2);

  const auto pulses = Haptics::TakePulses();
  ASSERT_EQ(pulses.size(), 2u);
  for (const Engine::HapticPulse& pulse : pulses) {
    EXPECT_EQ(pulse.kind, HapticPulseKind::Transient);
    EXPECT_FLOAT_EQ(pulse.intensity, 0.01f);
    EXPECT_FLOAT_EQ(pulse.sharpness, 1.0f);
    EXPECT_TRUE(pulse.rumble);
  }
}

TEST_F(MultipleVibrationTest, PresetTapsFallBackToAPlainVibration) {
  MultipleVibration series(HapticFeedback::RigidImpact, &caller, false, 1, 1);
  EXPECT_EQ(series.Type(), VibrationType::Haptics);
  series.Start();
  RunFrames(1);

  const auto pulses = Haptics::TakePulses();
  ASSERT_EQ(pulses.size(), 1u);
  EXPECT_EQ(pulses[0].feedback, HapticFeedback::RigidImpact);
  // The fallback flag is not an argument here; preset taps set it themselves, whereas preset
  // pulses of a continuous buzz leave it off.
  EXPECT_TRUE(pulses[0].fallbackToPlain);
  EXPECT_FALSE(pulses[0].rumble);
}

TEST_F(MultipleVibrationTest, SeriesOutlivesTheObjectThatStartedIt) {
  const int64_t start = Engine::Time::FrameCount();
  { MultipleVibration(HapticFeedback::Success, &caller, false, 2, 3).Start(); }
  RunFrames(10);
  EXPECT_EQ(PulseFramesSince(start), (std::vector<int64_t>{3, 6}));
}

TEST_F(MultipleVibrationTest, DeactivatedOwnerEndsTheSeriesForGood) {
  const int64_t start = Engine::Time::FrameCount();
  MultipleVibration(HapticFeedback::Success, &caller, false, 3, 5).Start();
  RunFrames(7);
  // Frame 7 is two frames into the second interval, whose pulse was due at 10. The owner is off on
  // that frame, and once it is active again neither the second nor the third tap is made up.
  caller.Owner().SetActive(false);
  RunFrames(5);
  caller.Owner().SetActive(true);
  RunFrames(20);

  EXPECT_EQ(PulseFramesSince(start), (std::vector<int64_t>{5}));
}

TEST_F(MultipleVibrationTest, DestroyedOwnerEndsTheSeries) {
  MultipleVibration(HapticFeedback::Success, &caller, false, 3, 5).Start();
  RunFrames(2);
  // Only two of the first five frames have passed, so not even the first tap is played.
  Engine::Destroy(caller.Owner());
  RunFrames(20);
  EXPECT_EQ(Haptics::PulseCount(), 0u);
}

TEST_F(MultipleVibrationTest, InactiveOwnerStartsNothing) {
  caller.Owner().SetActive(false);
  MultipleVibration(HapticFeedback::Success, &caller, false, 3, 1).Start();
  // Activated before any frame runs, yet nothing plays: the owner's state is judged when Start is
  // called.
  caller.Owner().SetActive(true);
  RunFrames(5);
  EXPECT_EQ(Haptics::PulseCount(), 0u);
}

TEST_F(MultipleVibrationTest, MissingOwnerIsReportedAndPlaysNothing) {
  Engine::Behaviour* destroyed = &scene.CreateObject("Gone").AddComponent<FeedbackTests::Caller>();
  // The series is built while its owner still exists and started after the owner is destroyed, so
  // Start has to notice the loss itself.
  MultipleVibration later(HapticFeedback::Success, destroyed, false, 2, 1);
  Engine::Destroy(destroyed->Owner());

  MultipleVibration(HapticFeedback::Success, nullptr, false, 2, 1).Start();
  later.Start();
  RunFrames(5);

  // A destroyed owner is treated just like a null one: each Start logs the same error once and
  // plays nothing.
  EXPECT_EQ(TestSupport::LogTexts(), (std::vector<std::string>{kNoOwnerError, kNoOwnerError}));
  EXPECT_EQ(Engine::Log::Count(Engine::LogLevel::Error), 2);
  EXPECT_EQ(Haptics::PulseCount(), 0u);
}

}  // namespace
