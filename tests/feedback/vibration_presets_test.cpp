// The shipped preset database, read through the content loader: every name the game vibrates
// by is there and plays, and a scene wires the vibrator and the haptics button from content.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <ostream>
#include <string>
#include <vector>

#include "engine/content/content_library.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/platform/haptics.h"
#include "feedback/feedback_components.h"
#include "feedback/haptics_button.h"
#include "feedback/quil_haptics_vibrator.h"
#include "feedback/vibration_data_db.h"
#include "tests/feedback/vibration_fixture.h"

namespace {

namespace fs = std::filesystem;
using Engine::Haptics;
using QuilHaptics::HapticsButton;
using QuilHaptics::QuilHapticsVibrator;
using QuilHaptics::VibrationDataDB;

constexpr const char* kDatabase = "haptics/Vibration_Pattern1";

// A content folder of the shipped haptics assets alone, so other folders' content in progress
// cannot hide what these files do.
class ShippedPresetsTest : public testing::Test {
 protected:
  // The component types are registered first because the scene test names them in JSON. The
  // content is then rebuilt on disk, and nothing is loaded yet, so a test can still add files with
  // Write before it calls Load.
  void SetUp() override {
    Lodestride::RegisterFeedbackComponents();
    // The process id keeps test processes that run at the same time out of each other's folder. A
    // folder left behind under a reused id is removed before the copy.
    folder = fs::path(testing::TempDir()) / ("haptics_content_" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder / "assets");
    // Called without options, copy takes the files directly inside the folder and does not go down
    // into subfolders. It creates only the last folder of the target path, so "assets" has to
    // exist already.
    fs::copy(fs::path(LODESTRIDE_SOURCE_DIR) / "content" / "assets" / "haptics", folder / "assets" / "haptics");
    scene.MakeActive();
  }
  void TearDown() override { fs::remove_all(folder); }

  // The path is relative to the content folder, and missing parent folders are made. The temporary
  // stream closes at the end of its statement, so the text is on disk when Load runs.
  void Write(const std::string& file, const std::string& text) {
    fs::create_directories((folder / file).parent_path());
    std::ofstream(folder / file) << text;
  }

  // Returns the problems the loader found; an empty list means a clean load.
  std::vector<std::string> Load() { return library.Load(folder.string()); }

  fs::path folder;
  Engine::ContentLibrary library;
  // Declared after the library and so destroyed before it: the components here point at assets the
  // library holds.
  Engine::Scene scene{"HapticsTest"};
};

TEST_F(ShippedPresetsTest, DatabaseLoadsWithoutProblems) {
  EXPECT_EQ(Load(), std::vector<std::string>{});
  EXPECT_NE(library.Find<VibrationDataDB>(kDatabase), nullptr);
}

struct CallerCase {
  const char* preset;
  /// Frequent events must stay single taps, or mining and streaming would buzz without pause.
  bool singleTap;
  // GoogleTest finds this through the argument's type and prints the preset name for a failing
  // case instead of the raw bytes of the struct.
  friend void PrintTo(const CallerCase& c, std::ostream* os) { *os << c.preset; }
};

class CallerPresetTest : public ShippedPresetsTest, public testing::WithParamInterface<CallerCase> {};

TEST_P(CallerPresetTest, EveryNameTheGameCallsPlays) {
  const CallerCase& c = GetParam();
  ASSERT_EQ(Load(), std::vector<std::string>{});
  auto& vibrator = scene.CreateObject("Vibrator").AddComponent<QuilHapticsVibrator>();
  vibrator.vibrationDataDB = library.Find<VibrationDataDB>(kDatabase);
  auto& caller = scene.CreateObject("Caller").AddComponent<FeedbackTests::Caller>();

  // The result of the call is not used. A name that fails to play shows up below, since a count of
  // zero fails both branches.
  QuilHapticsVibrator::VibrateWithDB(c.preset, &caller, false);
  // 120 frames of 1/60 s are two seconds, which gives a preset with several pulses time to send
  // more than the first.
  for (int frame = 0; frame < 120; ++frame) scene.Frame(FeedbackTests::kFrame);

  EXPECT_FALSE(Engine::Log::Contains("in VibrationDataDB!"));
  if (c.singleTap) {
    // Counted after the full two seconds, so a second pulse at any point in that time fails the
    // case.
    EXPECT_EQ(Haptics::PulseCount(), 1u);
  } else {
    EXPECT_GE(Haptics::PulseCount(), 2u);
  }
}

// The preset name becomes the end of the test name, so it must be unique in this list and hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Callers, CallerPresetTest,
                         testing::Values(CallerCase{"Mine", true},
                                         CallerCase{"CollectSpecialPickaxe", false},
                                         CallerCase{"CollectObelisk", false},
                                         CallerCase{"ButtonClickUI", true},
                                         CallerCase{"BarrelExplosion", false},
                                         CallerCase{"GoldStreamed", true},
                                         CallerCase{"StepOnInteractionCircle", true},
                                         CallerCase{"OreStreamed", true},
                                         CallerCase{"CollectOre", true}),
                         [](const auto& info) { return std::string(info.param.preset); });

TEST_F(ShippedPresetsTest, SceneWiresTheVibratorAndTheButtonFromContent) {
  // "@" leads to a loaded asset by the same path as kDatabase, and "./" to a child of the object
  // itself. "Off" starts inactive, so the button begins with its on look.
  Write("scenes/HapticsTest.json", R"({"name": "HapticsTest", "objects": [
    {"name": "Vibrator", "components": [
      {"type": "QuilHapticsVibrator", "vibrationDataDB": "@haptics/Vibration_Pattern1", "rumble": true}]},
    {"name": "Haptics Button", "children": [{"name": "On"}, {"name": "Off", "active": false}],
     "components": [{"type": "HapticsButton", "buttonOn": "./On", "buttonOff": "./Off"}]}]})");
  ASSERT_EQ(Load(), std::vector<std::string>{});
  ASSERT_EQ(library.LoadScene("HapticsTest", scene), std::vector<std::string>{});

  // No frame has run yet: loading the scene alone must make the vibrator the current instance.
  QuilHapticsVibrator* vibrator = QuilHapticsVibrator::Instance();
  ASSERT_NE(vibrator, nullptr);
  EXPECT_EQ(QuilHapticsVibrator::VibrationDataDB(), library.Find<VibrationDataDB>(kDatabase));
  auto* button = scene.FindObjectOfType<HapticsButton>();
  ASSERT_NE(button, nullptr);

  // The vibrator serves as its own caller here. The single pulse is taken without running a frame,
  // and its rumble flag shows that the value set in the scene file reached the haptics call.
  QuilHapticsVibrator::VibrateWithDB("ButtonClickUI", vibrator, false);
  const auto pulses = Haptics::TakePulses();
  ASSERT_EQ(pulses.size(), 1u);
  EXPECT_TRUE(pulses[0].rumble);

  button->Click();
  EXPECT_FALSE(vibrator->mustVibrate);
  // Find passes over inactive objects, so a null answer means hidden. Before the click the two
  // results would be the other way round.
  EXPECT_TRUE(scene.Find("Off") != nullptr) << "the off look shows";
  EXPECT_EQ(scene.Find("On"), nullptr) << "the on look hides";
}

// The broken file sits beside the shipped ones. Exactly one problem therefore also means that the
// shipped files still load without complaint.
TEST_F(ShippedPresetsTest, MisspelledFeedbackNamesTheFileAndTheField) {
  Write("assets/haptics/Broken.json",
        R"({"type": "VibrationDataAsset", "data": {"type": "Haptics", "haptic": "Heavy"}})");
  const std::vector<std::string> problems = Load();
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find("assets/haptics/Broken.json"), std::string::npos) << problems[0];
  EXPECT_NE(problems[0].find("haptic"), std::string::npos) << problems[0];
  EXPECT_NE(problems[0].find("Heavy"), std::string::npos) << problems[0];
}

}  // namespace
