// The vibrator: preset lookup by name, its log lines, the mute switch, how each mode reaches the
// haptics library, and which vibrator is live when there are several.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "feedback/vibration_data.h"
#include "tests/feedback/vibration_fixture.h"
#include "tests/support/log_capture.h"

namespace {

using Engine::HapticFeedback;
using Engine::HapticPulseKind;
using Engine::Haptics;
using FeedbackTests::VibrationFixture;
using QuilHaptics::QuilHapticsVibrator;
using QuilHaptics::VibrationData;
using QuilHaptics::VibrationMode;
using QuilHaptics::VibrationType;

// Builds a single-tap preset for one library feedback. Fields left out keep the defaults of
// VibrationData. Designated initialisers must follow the order in which the struct declares its
// members, so reordering VibrationData breaks this helper and the preset literals further down.
VibrationData HapticTap(HapticFeedback haptic) {
  return VibrationData{.type = VibrationType::Haptics, .mode = VibrationMode::Tap, .haptic = haptic};
}

// Passes both levels on exactly as given, even outside the library's range, so the clamping seen
// in TransientTapTest has to come from the vibrator and not from the test's own data.
VibrationData TransientTap(float intensity, float sharpness) {
  return VibrationData{.type = VibrationType::Transient,
                       .mode = VibrationMode::Tap,
                       .intensity = intensity,
                       .sharpness = sharpness};
}

using VibratorTest = VibrationFixture;

// The empty log is what proves that the mute switch is read before the lookup: an unknown name on
// a live vibrator writes two lines, as MissingPresetIsReportedByNameAndPlaysNothing shows, while
// here not even the known name is logged.
TEST_F(VibratorTest, MutedVibratorLooksNothingUpAndLogsNothing) {
  auto& vibrator = AddVibrator();
  AddPreset("Mine", HapticTap(HapticFeedback::LightImpact));
  vibrator.mustVibrate = false;

  QuilHapticsVibrator::VibrateWithDB("Mine", &caller, false);
  QuilHapticsVibrator::VibrateWithDB("NotAPreset", &caller, false);
  QuilHapticsVibrator::Vibrate(HapticTap(HapticFeedback::Success), &caller, false);
  // A pulse sent later by a routine would be missed if the count were read straight after the
  // calls, so a few frames pass first.
  RunFrames(3);

  EXPECT_TRUE(Engine::Log::Lines().empty()) << "a lookup of NotAPreset would have logged";
  EXPECT_EQ(Haptics::PulseCount(), 0u);
}

// The whole list of log texts is compared, so an extra line fails the test just as a missing one
// does.
TEST_F(VibratorTest, NamedVibrationIsLoggedThenPlayed) {
  AddVibrator();
  AddPreset("Mine", HapticTap(HapticFeedback::LightImpact));

  QuilHapticsVibrator::VibrateWithDB("Mine", &caller, false);

  EXPECT_EQ(TestSupport::LogTexts(), std::vector<std::string>{"Haptics: Mine"});
  EXPECT_EQ(Engine::Log::Lines()[0].level, Engine::LogLevel::Info);
  const auto pulses = Haptics::TakePulses();
  // Has to be an ASSERT: with no pulse, reading pulses[0] below would run past the end of the
  // vector.
  ASSERT_EQ(pulses.size(), 1u);
  EXPECT_EQ(pulses[0].feedback, HapticFeedback::LightImpact);
}

// logStringVibrates silences only the line with the preset's name. The lookup and the pulse go
// ahead as before, which sets it apart from mustVibrate.
TEST_F(VibratorTest, LoggingCanBeTurnedOffWithoutMutingTheVibration) {
  AddVibrator().logStringVibrates = false;
  AddPreset("Mine", HapticTap(HapticFeedback::LightImpact));

  QuilHapticsVibrator::VibrateWithDB("Mine", &caller, false);

  EXPECT_TRUE(Engine::Log::Lines().empty());
  EXPECT_EQ(Haptics::PulseCount(), 1u);
}

// The name is logged before the lookup, so a missing preset leaves two lines: the Info line and
// then the error. The wording matters beyond this test, because CallerPresetTest searches the log
// for the tail "in VibrationDataDB!" and would pass without checking anything if the message
// changed.
TEST_F(VibratorTest, MissingPresetIsReportedByNameAndPlaysNothing) {
  AddVibrator();
  AddPreset("Mine", HapticTap(HapticFeedback::LightImpact));

  QuilHapticsVibrator::VibrateWithDB("GoldStreamed", &caller, false);
  RunFrames(3);

  EXPECT_EQ(TestSupport::LogTexts(),
            (std::vector<std::string>{"Haptics: GoldStreamed", "Haptics: NoGoldStreamed in VibrationDataDB!"}));
  EXPECT_EQ(Engine::Log::Lines()[1].level, Engine::LogLevel::Error);
  EXPECT_EQ(Haptics::PulseCount(), 0u);
}

// AddVibrator has already wired the fixture's database, so it is taken away again here. A vibrator
// with no database reports a preset the same way as a database that lacks the name, and does not
// crash.
TEST_F(VibratorTest, VibratorWithoutDatabaseReportsEveryPresetAsMissing) {
  AddVibrator().vibrationDataDB.Reset();

  QuilHapticsVibrator::VibrateWithDB("Mine", &caller, false);

  EXPECT_TRUE(Engine::Log::Contains("Haptics: NoMine in VibrationDataDB!"));
  EXPECT_EQ(Haptics::PulseCount(), 0u);
}

// The null entry goes in first, so the lookup has to step over it to reach either preset.
// LightImpact as the result shows that the earlier of two equal names is returned. Case and
// trailing spaces count, and an empty name does not match the null entry.
TEST_F(VibratorTest, PresetNamesMatchExactlyAndTheFirstOfTwoWins) {
  AddVibrator().logStringVibrates = false;
  db.VibrationDataAssets.emplace_back(nullptr);
  AddPreset("Mine", HapticTap(HapticFeedback::LightImpact));
  AddPreset("Mine", HapticTap(HapticFeedback::HeavyImpact));

  const VibrationData* found = db.GetVibrationData("Mine");
  ASSERT_NE(found, nullptr) << "an empty entry is passed over";
  EXPECT_EQ(found->haptic, HapticFeedback::LightImpact);
  EXPECT_EQ(db.GetVibrationData("mine"), nullptr);
  EXPECT_EQ(db.GetVibrationData("Mine "), nullptr);
  EXPECT_EQ(db.GetVibrationData(""), nullptr);
}

// An asset loaded from a folder carries its path in its name, and the lookup compares only what
// follows the folder: "haptics/GoldStreamed" answers to "GoldStreamed". "Streamed" finds nothing,
// so this is a match on the whole last part and not on any ending.
TEST_F(VibratorTest, PresetsInContentFoldersAnswerToTheirOwnName) {
  AddPreset("haptics/GoldStreamed", HapticTap(HapticFeedback::SoftImpact));
  ASSERT_NE(db.GetVibrationData("GoldStreamed"), nullptr);
  EXPECT_EQ(db.GetVibrationData("GoldStreamed")->haptic, HapticFeedback::SoftImpact);
  EXPECT_EQ(db.GetVibrationData("haptics/GoldStreamed"), nullptr) << "callers name the preset only";
  EXPECT_EQ(db.GetVibrationData("Streamed"), nullptr);
}

// No AddVibrator call here: the static entry points must cope with a null Instance. "Mine" is not
// logged as missing either, since without a vibrator the call ends before any lookup.
TEST_F(VibratorTest, WithoutAVibratorEverythingIsSilentlySkipped) {
  QuilHapticsVibrator::VibrateWithDB("Mine", &caller, false);
  QuilHapticsVibrator::Vibrate(HapticTap(HapticFeedback::Success), &caller, false);
  QuilHapticsVibrator::SetMustVibrate(false);

  EXPECT_EQ(QuilHapticsVibrator::Instance(), nullptr);
  EXPECT_EQ(QuilHapticsVibrator::VibrationDataDB(), nullptr);
  EXPECT_TRUE(Engine::Log::Lines().empty());
  EXPECT_EQ(Haptics::PulseCount(), 0u);
}

// The switch is turned off first because a new vibrator starts unmuted. In the other order the
// call with true would change nothing and prove nothing.
TEST_F(VibratorTest, DatabasePropertyAndMuteSwitchActOnTheLiveVibrator) {
  auto& vibrator = AddVibrator();
  EXPECT_EQ(QuilHapticsVibrator::VibrationDataDB(), &db);
  QuilHapticsVibrator::SetMustVibrate(false);
  EXPECT_FALSE(vibrator.mustVibrate);
  QuilHapticsVibrator::SetMustVibrate(true);
  EXPECT_TRUE(vibrator.mustVibrate);
}

// One row: the levels asked for, then the levels the library must receive.
struct TransientCase {
  const char* name;
  float intensity;
  float sharpness;
  float sentIntensity;
  float sentSharpness;
  // GoogleTest finds this through argument-dependent lookup and prints the row's name in failure
  // messages; without it the struct would appear as raw bytes.
  friend void PrintTo(const TransientCase& c, std::ostream* os) { *os << c.name; }
};

class TransientTapTest : public VibrationFixture, public testing::WithParamInterface<TransientCase> {};

// Sends the same levels by two routes, a Transient preset and a direct call, since both have to
// clamp. The vibrator's rumble is on while the direct call asks for none, so the two pulses reveal
// where each route takes its rumble from.
TEST_P(TransientTapTest, LevelsAreSentClampedToTheLibrarysRange) {
  const TransientCase& c = GetParam();
  AddVibrator().rumble = true;

  QuilHapticsVibrator::Vibrate(TransientTap(c.intensity, c.sharpness), &caller, false);
  QuilHapticsVibrator::TransientVibration(c.intensity, c.sharpness, false, &caller);

  // Pulses come back in the order they were sent: index 0 is the preset's, index 1 the direct
  // call's.
  const auto pulses = Haptics::TakePulses();
  ASSERT_EQ(pulses.size(), 2u);
  for (const Engine::HapticPulse& pulse : pulses) {
    EXPECT_EQ(pulse.kind, HapticPulseKind::Transient);
    EXPECT_FLOAT_EQ(pulse.intensity, c.sentIntensity);
    EXPECT_FLOAT_EQ(pulse.sharpness, c.sentSharpness);
    EXPECT_EQ(pulse.controllerId, Haptics::kAllControllers);
  }
  EXPECT_TRUE(pulses[0].rumble) << "a preset rumbles as the vibrator is set";
  EXPECT_FALSE(pulses[1].rumble) << "a direct call rumbles as asked";
}

// The range is 0.01 to 1. Zero and -0.5 are raised to 0.01, 2.0 and 1.5 are lowered to 1, and
// Limits sends both ends through unchanged. The row names become part of the test names, so they
// must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Levels, TransientTapTest,
                         testing::Values(TransientCase{"Zero", 0.0f, 0.0f, 0.01f, 0.01f},
                                         TransientCase{"AboveOne", 2.0f, 1.5f, 1.0f, 1.0f},
                                         TransientCase{"Negative", -0.5f, -3.0f, 0.01f, 0.01f},
                                         TransientCase{"InRange", 0.5f, 0.3f, 0.5f, 0.3f},
                                         TransientCase{"Limits", 0.01f, 1.0f, 0.01f, 1.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

// askedFallback is what the caller passes in and sentFallback what the pulse must carry.
// framesToRun is 0 for taps, which have to pulse inside the call itself.
struct FallbackCase {
  const char* name;
  VibrationMode mode;
  bool askedFallback;
  bool sentFallback;
  int framesToRun;
  friend void PrintTo(const FallbackCase& c, std::ostream* os) { *os << c.name; }
};

class PresetFallbackTest : public VibrationFixture, public testing::WithParamInterface<FallbackCase> {};

// Series fall back to a plain vibration on purpose; taps follow the caller, buzzes never do.
TEST_P(PresetFallbackTest, EachModeSendsItsOwnFallbackToPlain) {
  const FallbackCase& c = GetParam();
  AddVibrator();
  // One preset serves all modes, with the fields each mode needs cut down to a single pulse. A
  // series of amount 1 pulses at frame 2. A buzz of 0.01 s is shorter than one frame of 1/60 s,
  // yet still pulses once after its interval of 2. Running 5 frames would expose a wrong second
  // pulse at frame 4.
  AddPreset("Preset", VibrationData{.type = VibrationType::Haptics,
                                    .mode = c.mode,
                                    .haptic = HapticFeedback::Warning,
                                    .multipleInterval = 2,
                                    .multipleAmount = 1,
                                    .continuousInterval = 2,
                                    .continuousDuration = 0.01f});

  QuilHapticsVibrator::VibrateWithDB("Preset", &caller, c.askedFallback);
  RunFrames(c.framesToRun);

  const auto pulses = Haptics::TakePulses();
  ASSERT_EQ(pulses.size(), 1u);
  EXPECT_EQ(pulses[0].kind, HapticPulseKind::Preset);
  EXPECT_EQ(pulses[0].feedback, HapticFeedback::Warning);
  EXPECT_EQ(pulses[0].fallbackToPlain, c.sentFallback);
  EXPECT_EQ(pulses[0].controllerId, Haptics::kAllControllers);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, PresetFallbackTest,
    testing::Values(FallbackCase{"TapAskedOn", VibrationMode::Tap, true, true, 0},
                    FallbackCase{"TapAskedOff", VibrationMode::Tap, false, false, 0},
                    FallbackCase{"MultipleAskedOff", VibrationMode::Multiple, false, true, 5},
                    FallbackCase{"MultipleAskedOn", VibrationMode::Multiple, true, true, 5},
                    FallbackCase{"ContinuousAskedOn", VibrationMode::Continuous, true, false, 5},
                    FallbackCase{"ContinuousAskedOff", VibrationMode::Continuous, false, false, 5}),
    [](const auto& info) { return std::string(info.param.name); });

// Intervals are counted in frames, and the first pulse comes one interval after the call, not at
// once: 5, 10 and 15 for an interval of 5 and an amount of 3. Thirty frames leave room for a
// fourth pulse at 20 to show up.
TEST_F(VibratorTest, SeriesPresetPlaysOnTheCallersFrames) {
  AddVibrator();
  AddPreset("CollectObelisk", VibrationData{.type = VibrationType::Transient,
                                            .mode = VibrationMode::Multiple,
                                            .intensity = 0.6f,
                                            .sharpness = 0.4f,
                                            .multipleInterval = 5,
                                            .multipleAmount = 3});
  // Taken before the call, so the expected frames are relative and do not depend on how many
  // frames ran earlier.
  const int64_t start = Engine::Time::FrameCount();

  QuilHapticsVibrator::VibrateWithDB("CollectObelisk", &caller, false);
  RunFrames(30);

  EXPECT_EQ(PulseFramesSince(start), (std::vector<int64_t>{5, 10, 15}));
}

// Here the duration is in seconds while the interval is in frames: 0.5 s is 30 frames of 1/60 s,
// so an interval of 10 gives 10, 20 and 30, with the pulse on the limit included. Sixty frames
// would reveal one at 40.
TEST_F(VibratorTest, BuzzPresetPlaysForItsDuration) {
  AddVibrator();
  AddPreset("BarrelExplosion", VibrationData{.type = VibrationType::Haptics,
                                             .mode = VibrationMode::Continuous,
                                             .haptic = HapticFeedback::HeavyImpact,
                                             .continuousInterval = 10,
                                             .continuousDuration = 0.5f});
  const int64_t start = Engine::Time::FrameCount();

  QuilHapticsVibrator::VibrateWithDB("BarrelExplosion", &caller, false);
  RunFrames(60);

  EXPECT_EQ(PulseFramesSince(start), (std::vector<int64_t>{10, 20, 30}));
}

// The older vibrator is built by hand and has no database, so getting &db from the static property
// confirms that the newer one answers. No frame runs: the takeover is complete when AddVibrator
// returns.
TEST_F(VibratorTest, NewestVibratorDestroysTheOlderOnesComponent) {
  auto& olderObject = scene.CreateObject("Old Vibrator");
  // A Ref turns false when its component is destroyed; a plain C++ reference would dangle and
  // could not be tested.
  Engine::Ref<QuilHapticsVibrator> older(&olderObject.AddComponent<QuilHapticsVibrator>());
  auto& newer = AddVibrator("New Vibrator");

  EXPECT_FALSE(older) << "the older component is destroyed";
  EXPECT_TRUE(olderObject.IsAlive()) << "only the component goes";
  EXPECT_EQ(QuilHapticsVibrator::Instance(), &newer);
  EXPECT_EQ(QuilHapticsVibrator::VibrationDataDB(), &db);
}

// Both vibrators are created inside one load, and by the end of FinishLoad only the later one may
// be left. Refs are held because one of the two components does not survive.
TEST_F(VibratorTest, InALoadedSceneTheLastCreatedVibratorWins) {
  scene.BeginLoad();
  Engine::Ref<QuilHapticsVibrator> first(&AddVibrator("First"));
  Engine::Ref<QuilHapticsVibrator> second(&AddVibrator("Second"));
  scene.FinishLoad();

  EXPECT_FALSE(first);
  ASSERT_TRUE(second);
  EXPECT_EQ(QuilHapticsVibrator::Instance(), second.Get());
}

// The preset is in the database, so silence can only come from the missing instance. Destruction
// has to clear Instance, or the static calls would go on using a dead component.
TEST_F(VibratorTest, DestroyedVibratorLeavesTheGameSilent) {
  auto& vibrator = AddVibrator();
  AddPreset("Mine", HapticTap(HapticFeedback::LightImpact));
  Engine::Destroy(vibrator);

  QuilHapticsVibrator::VibrateWithDB("Mine", &caller, false);

  EXPECT_EQ(QuilHapticsVibrator::Instance(), nullptr);
  EXPECT_TRUE(Engine::Log::Lines().empty());
  EXPECT_EQ(Haptics::PulseCount(), 0u);
}

// No vibrator is added, so the plain vibration has to work without a live instance or a database.
TEST_F(VibratorTest, PlainVibrationReachesTheLibrary) {
  QuilHapticsVibrator::SimpleVibration();
  const auto pulses = Haptics::TakePulses();
  ASSERT_EQ(pulses.size(), 1u);
  EXPECT_EQ(pulses[0].kind, HapticPulseKind::Plain);
}

}  // namespace
