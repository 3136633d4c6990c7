// The shipped sounds in the shipped level, played by the bot natively: a strike plays "Mine" at
// its frame, a sale "SellOre", the canvas's Sound button silences them all, and the page is told
// every clip it may be asked to play and the music.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/sim_runner.h"
#include "app/web_sounds.h"
#include "economy/building_ore_buyer.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/platform/audio_source.h"
#include "engine/ui/button.h"
#include "feedback/audio/lodestride_audios.h"
#include "feedback/audio/sound_button.h"
#include "miner/miner.h"

namespace {

using Engine::OneShot;
using Lodestride::SimRunner;

// Runs the real content headlessly with a fixed seed and compares what is heard with what happens
// in the game. SetUp starts the runner, then collects each sound in plays and the frame of each
// strike and sale in strikes and sales. The tests play a stretch of time and compare these
// vectors, press the level's Sound button between stretches, or hold the JSON made for the page
// against the lists and the files on disk.
const std::string kContent = LODESTRIDE_SOURCE_DIR "/content";

class ShippedSoundsTest : public testing::Test {
 protected:
  void SetUp() override {
    Lodestride::SimOptions options;
    options.content = kContent;
    options.saveDir.clear();
    // A fixed seed makes the run repeatable, so the expected sale within ninety seconds does not
    // depend on luck.
    options.seed = 7;
    runner = std::make_unique<SimRunner>(options);
    const std::vector<std::string> problems = runner->Start();
    // The message is evaluated only when the assert fails, so front() is not called on an empty
    // vector.
    ASSERT_TRUE(problems.empty()) << problems.front();
    // Start began the run as a new process: subscriptions from here on.
    runner->onSound = [this](const OneShot& shot) { plays.push_back(shot); };
    // Strikes and sales are stored as frame numbers, the same unit a one-shot carries, so the
    // vectors can be compared directly.
    Lodestride::Miner::OnMine.Subscribe([this] { strikes.push_back(Engine::Time::FrameCount()); });
    Lodestride::Building_OreBuyer::OnAnySellOre.Subscribe([this] { sales.push_back(Engine::Time::FrameCount()); });
  }

  // Keeps the order of the plays and any repeats: two plays of one key in the same frame give that
  // frame twice.
  std::vector<int64_t> FramesOf(const std::string& key) const {
    std::vector<int64_t> frames;
    for (const OneShot& play : plays) {
      if (play.songKey == key) frames.push_back(play.frame);
    }
    return frames;
  }

  Engine::Button& SoundSwitch() {
    auto* found = runner->Level().FindObjectOfType<Lodestride::Audio::SoundButton>();
    EXPECT_NE(found, nullptr) << "the canvas has a Sound button";
    return *found->GetComponent<Engine::Button>();
  }

  std::unique_ptr<SimRunner> runner;
  std::vector<OneShot> plays;
  std::vector<int64_t> strikes;
  std::vector<int64_t> sales;
};

TEST_F(ShippedSoundsTest, EveryStrikePlaysMineAndEverySaleSellOreAtItsFrame) {
  runner->Play(90 * SimRunner::kFramesPerSecond);
  ASSERT_FALSE(strikes.empty());
  ASSERT_FALSE(sales.empty()) << "the bot sells within its first minute and a half";
  // Comparing whole vectors catches a missing sound, a doubled one and one that comes a frame
  // late.
  EXPECT_EQ(FramesOf("Mine"), strikes);
  EXPECT_EQ(FramesOf("SellOre"), sales);
  EXPECT_FALSE(FramesOf("CollectOre").empty());
  for (const OneShot& play : plays) {
    EXPECT_EQ(play.file.rfind("sounds/", 0), 0u) << play.clip;
    // Source numbers start at 0, so eleven sources end at number 10; a higher number would mean a
    // source was made outside the ring or replaced.
    EXPECT_LE(play.source, 10u) << "the ring of eleven sources is all the level makes";
  }
}

TEST_F(ShippedSoundsTest, TheSoundButtonSilencesTheLevelUntilItIsPressedAgain) {
  runner->Play(30 * SimRunner::kFramesPerSecond);
  ASSERT_FALSE(plays.empty());
  ASSERT_TRUE(SoundSwitch().Click());
  EXPECT_FALSE(Lodestride::Audio::SoundButton::SoundOn());
  // Both records are cleared after the click, so what follows belongs to the muted stretch alone:
  // new strikes must appear in it and sounds must not.
  plays.clear();
  strikes.clear();
  runner->Play(30 * SimRunner::kFramesPerSecond);
  EXPECT_FALSE(strikes.empty()) << "the miner went on mining";
  EXPECT_TRUE(plays.empty());
  ASSERT_TRUE(SoundSwitch().Click());
  runner->Play(30 * SimRunner::kFramesPerSecond);
  // Nothing was recorded while muted, so the front entry is the first sound since the second
  // press.
  ASSERT_FALSE(plays.empty());
  EXPECT_EQ(plays.front().clip, "audio/clips/ButtonClick") << "the button that turned sound on clicks";
  EXPECT_FALSE(FramesOf("Mine").empty());
}

TEST_F(ShippedSoundsTest, ThePageIsToldEveryClipItMayPlayAndTheMusic) {
  const nlohmann::json sounds = nlohmann::json::parse(Lodestride::WebSoundsJson());
  std::map<std::string, std::string> files;
  for (const nlohmann::json& clip : sounds.at("clips")) {
    files[clip.at("name")] = clip.at("file");
    EXPECT_GT(clip.at("length").get<double>(), 0.0);
    // The JSON names a file without its extension, and both encodings of it must exist on disk.
    for (const char* encoding : {".ogg", ".m4a"}) {
      EXPECT_TRUE(std::filesystem::is_regular_file(kContent + "/" + clip.at("file").get<std::string>() + encoding))
          << clip.at("file") << encoding;
    }
  }
  const auto* manager = Lodestride::Audio::LodestrideAudios::Instance()->AudioManager();
  ASSERT_NE(manager, nullptr);
  for (const char* key : {"CollectOre", "UpgradeTool", "Mine", "SellOre", "KeySpawn"}) {
    const Quillon::Audio::AudioData* list = manager->FindList(key);
    ASSERT_NE(list, nullptr) << key;
    EXPECT_GE(list->clips.size(), 2u) << key;
    // Looking up a clip that the JSON left out inserts an empty path, which does not match the
    // clip's file, so a missing clip fails here too.
    for (const auto& clip : list->clips) EXPECT_EQ(files[clip->Name()], clip->file) << key;
  }
  EXPECT_EQ(files.count(manager->buttonSound->Name()), 1u) << "the click";
  ASSERT_TRUE(sounds.at("music").is_object());
  EXPECT_EQ(sounds["music"]["file"], "sounds/music_loop");
  EXPECT_GT(sounds["music"]["volume"].get<double>(), 0.0);
}

}  // namespace
