// The game's sound player: which game event plays which song key at what volume and pitch, a
// pick-up heard only once the stack has taken the piece, the accessor that makes one when the
// scene has none, and a destroyed player that hears nothing more.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "data/upgrade_data.h"
#include "economy/building_ore_buyer.h"
#include "economy/building_upgradable.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/platform/audio_source.h"
#include "feedback/audio/lodestride_audios.h"
#include "miner/miner.h"
#include "tests/world/world_fixture.h"
#include "museum/ground_fossil.h"
#include "world/collectable_ore.h"

namespace {

using Engine::OneShot;
using Lodestride::Audio::LodestrideAudios;
using Lodestride::CollectableOre;
using Lodestride::Miner;

/// A sound list of one clip per song key the player uses, and the player in the scene.
class SoundPlayerTest : public TestSupport::WorldFixture {
 protected:
  // Raises the game's events and checks which one-shots the sound player makes of them. The
  // constructor gives the manager a list with one clip for each song key, AddPlayer puts a player
  // that uses this manager into the scene, and the tests then invoke an event or move real ore and
  // take the recorded plays. Taking empties the record, so tests whose setup could make sounds
  // take once before the part they measure. The later tests cover how the player is found, made,
  // destroyed and refused after quit.
  SoundPlayerTest() {
    for (const char* key : {"CollectOre", "UpgradeTool", "Mine", "SellOre", "FossilDiscover"}) {
      lists.push_back(std::make_unique<Quillon::Audio::AudioData>(std::string("audio/") + key));
      clips.push_back(std::make_unique<Engine::AudioClip>(std::string(key) + "Clip"));
      lists.back()->clips.emplace_back(clips.back().get());
      manager.audioDatas.emplace_back(lists.back().get());
    }
  }

  LodestrideAudios& AddPlayer() {
    auto& player = scene.CreateObject("Audio").AddComponent<LodestrideAudios>();
    // Without this line the player would have no manager and would stay silent, as the one made by
    // the accessor does.
    player.audioManager = &manager;
    return player;
  }

  static std::vector<std::string> Keys(const std::vector<OneShot>& plays) {
    std::vector<std::string> keys;
    for (const OneShot& play : plays) keys.push_back(play.songKey);
    return keys;
  }

  /// A miner whose stack holds `capacity` ores, started as a loaded scene starts it.
  Miner& MakeMiner(int capacity) {
    scene.BeginLoad();
    Miner& miner = AddStackMiner(scene.CreateObject("Miner"));
    // The capacity is set between BeginLoad and FinishLoad, so it is in place before the miner
    // starts.
    miner.currentCapacity = capacity;
    scene.FinishLoad();
    Frames(1);
    return miner;
  }

  /// A piece lying by the miner, then walked into.
  static void PickUp() {
    CollectableOre* piece = CollectableOre::GetOre("Ore01", {1.0f, 0.0f, 1.0f}, {}, false);
    // A failed assert leaves this helper but not the calling test, which then fails on its own
    // count of sounds.
    ASSERT_NE(piece, nullptr);
    piece->onGround = true;
    piece->BeCollected();
  }

  // The fixture owns clips and lists through unique_ptr, so the pointers handed to the lists and
  // the manager stay valid while these vectors grow. Members are destroyed in reverse order: the
  // manager goes first, then the lists, then the clips.
  std::vector<std::unique_ptr<Engine::AudioClip>> clips;
  std::vector<std::unique_ptr<Quillon::Audio::AudioData>> lists;
  Quillon::Audio::AudioManager manager{"audio/AudioManager"};
};

// One row of the event table: how to raise the event and what the single play it causes must look
// like.
struct EventCase {
  // Also used as the suffix of the generated test's name, so it must be unique and free of spaces
  // and punctuation.
  const char* name;
  // Gets the scene because the fossil event needs an object made in it; the other rows ignore the
  // argument.
  std::function<void(Engine::Scene&)> raise;
  const char* songKey;
  float volume;
  // Equal bounds mean a set pitch, as in the sale's 1.0 to 1.0; different bounds mean a pitch
  // drawn anew for each play.
  float pitchMin;
  float pitchMax;
  // GoogleTest finds this by argument lookup and prints the row's name instead of the raw bytes of
  // the struct.
  friend void PrintTo(const EventCase& c, std::ostream* os) { *os << c.name; }
};

// Lives at namespace scope so that the lambda in the table can pass it to the event without a
// capture.
Lodestride::PickaxeUpgradeData pickaxeLevel;

class EventSoundTest : public SoundPlayerTest, public testing::WithParamInterface<EventCase> {};

TEST_P(EventSoundTest, EachRaisePlaysItsKeyAtItsVolumeAndAPitchInItsRange) {
  const EventCase& c = GetParam();
  AddPlayer();
  // From the second raise on, each play reuses the source at position 1, so the expected volume
  // and pitch must also hold on a source that has played before.
  manager.instancedLimit = 1;
  std::vector<float> pitches;
  // Forty raises give a drawn pitch ample chance to differ at least once, while each single play
  // is still checked against its bounds.
  for (int i = 0; i < 40; ++i) {
    c.raise(scene);
    const std::vector<OneShot> plays = Engine::AudioSource::TakeOneShots();
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].songKey, c.songKey);
    EXPECT_FLOAT_EQ(plays[0].volume, c.volume);
    EXPECT_GE(plays[0].pitch, c.pitchMin);
    EXPECT_LE(plays[0].pitch, c.pitchMax);
    pitches.push_back(plays[0].pitch);
  }
  // For the strike, 0.8 to 1.2, some of the forty pitches must differ, so both sides are true. For
  // the sale they must all be equal, so both are false.
  const bool varies = *std::max_element(pitches.begin(), pitches.end()) > *std::min_element(pitches.begin(), pitches.end());
  EXPECT_EQ(varies, c.pitchMax > c.pitchMin) << "a pitch range is drawn from, a set pitch is kept";
}

INSTANTIATE_TEST_SUITE_P(
    Events, EventSoundTest,
    testing::Values(
        EventCase{"AStrikeOfThePickaxe", [](Engine::Scene&) { Miner::OnMine.Invoke(); }, "Mine", 1.0f, 0.8f, 1.2f},
        EventCase{"APickaxeUpgrade", [](Engine::Scene&) { Lodestride::Building_Upgradable::OnUpgrade.Invoke(pickaxeLevel); },
                  "UpgradeTool", 1.0f, 0.9f, 1.1f},
        EventCase{"ASaleAtTheOreBuyer", [](Engine::Scene&) { Lodestride::Building_OreBuyer::OnAnySellOre.Invoke(); }, "SellOre",
                  1.0f, 1.0f, 1.0f},
        EventCase{"AnOrePickedUp", [](Engine::Scene&) { Miner::OnOrePickedUp.Invoke("Ore01"); }, "CollectOre", 0.1f, 1.2f, 1.4f},
        EventCase{"AGroundFossilUncovered",
                  [](Engine::Scene& scene) {
                    // A new object for each raise, because the event hands its listeners a
                    // transform by reference.
                    Engine::Transform& fossil = scene.CreateObject("Femur").GetTransform();
                    Lodestride::GroundFossil::OnFossilRevealed.Invoke("Giant Bones", nullptr, fossil);
                  },
                  "FossilDiscover", 1.0f, 1.0f, 1.0f}),
    [](const auto& info) { return std::string(info.param.name); });

// Sounds draw clips and pitches from a stream of their own: a seed plays the same game with
// sound on, off or missing.
TEST_F(SoundPlayerTest, SoundsLeaveTheGamesRandomDrawsAlone) {
  AddPlayer();
  // The front list is CollectOre, the first key in the constructor. A second clip gives it a real
  // choice, so that picking a clip needs a draw as well.
  lists.front()->clips.emplace_back(clips.back().get());
  Engine::Random::InitState(7);
  const float untouched = Engine::Random::Value();
  // The same seed again: if any sound drew from the game's stream, the next value would no longer
  // be the one noted in untouched.
  Engine::Random::InitState(7);
  for (int i = 0; i < 20; ++i) {
    Miner::OnMine.Invoke();
    Miner::OnOrePickedUp.Invoke("Ore01");
  }
  // Twenty strikes and twenty pick-ups. Without this count the test would also pass if no sound
  // had played at all.
  ASSERT_EQ(Engine::AudioSource::TakeOneShots().size(), 40u);
  EXPECT_EQ(Engine::Random::Value(), untouched);
}

TEST_F(SoundPlayerTest, OnlyThePickaxeOfTheUpgradesHasASound) {
  AddPlayer();
  Lodestride::StackUpgradeData backpack;
  Lodestride::IdleMinerUpgradeData idleMiner;
  // The upgrades share one event, so the player has to tell them apart by the data passed along.
  Lodestride::Building_Upgradable::OnUpgrade.Invoke(backpack);
  Lodestride::Building_Upgradable::OnUpgrade.Invoke(idleMiner);
  EXPECT_TRUE(Engine::AudioSource::TakeOneShots().empty());
}

// A piece is announced before the stack decides on it; the sound waits for the stack's answer.
TEST_F(SoundPlayerTest, APickUpSoundsOnlyWhenTheStackTakesThePiece) {
  AddPlayer();
  Miner& miner = MakeMiner(2);
  // Drops whatever was recorded while the miner was set up, so the next take holds the pick-ups
  // alone.
  Engine::AudioSource::TakeOneShots();
  PickUp();
  PickUp();
  EXPECT_EQ(Keys(Engine::AudioSource::TakeOneShots()), (std::vector<std::string>{"CollectOre", "CollectOre"}));
  // The stack holds two pieces, so this third one is refused; the count below stays at 2.
  PickUp();
  EXPECT_EQ(miner.BlocksCollected(), 2);
  EXPECT_TRUE(Engine::AudioSource::TakeOneShots().empty()) << "the full stack refused the third piece";
}

TEST_F(SoundPlayerTest, OresABuildingHandsOverMakeNoPickUpSoundEach) {
  AddPlayer();
  Miner& miner = MakeMiner(50);
  Engine::AudioSource::TakeOneShots();
  CollectableOre* piece = CollectableOre::GetOre("Ore01", {1.0f, 0.0f, 1.0f}, {}, true);
  ASSERT_NE(piece, nullptr);
  miner.CollectBlock(*piece);
  // One piece and then twenty by key make 21, well below the capacity of 50. The silence therefore
  // comes from the way the ores arrive and not from a full stack.
  for (int i = 0; i < 20; ++i) miner.CollectBlock("Ore01", -1.0f);
  EXPECT_EQ(miner.BlocksCollected(), 21);
  EXPECT_TRUE(Engine::AudioSource::TakeOneShots().empty());
}

TEST_F(SoundPlayerTest, WithoutOneInTheSceneTheAccessorMakesASilentOneThatOutlivesLoads) {
  LodestrideAudios* made = LodestrideAudios::Instance();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->Owner().Name(), "Lodestride.Audio.LodestrideAudios (Singleton)");
  EXPECT_TRUE(made->Owner().KeepAcrossLoads());
  EXPECT_EQ(made->AudioManager(), nullptr);
  // The player made by the accessor has no manager, so this event must pass through it without a
  // sound and without using the null pointer.
  Miner::OnMine.Invoke();
  EXPECT_TRUE(Engine::AudioSource::TakeOneShots().empty());
}

TEST_F(SoundPlayerTest, TheAccessorFindsThePlayerOfTheScene) {
  LodestrideAudios& player = AddPlayer();
  EXPECT_EQ(LodestrideAudios::Instance(), &player);
}

TEST_F(SoundPlayerTest, ADestroyedPlayerHearsNothingAndTheAccessorStillAnswers) {
  LodestrideAudios& player = AddPlayer();
  Engine::Destroy(player);
  Miner::OnMine.Invoke();
  Lodestride::Building_OreBuyer::OnAnySellOre.Invoke();
  EXPECT_TRUE(Engine::AudioSource::TakeOneShots().empty());
  EXPECT_NE(LodestrideAudios::Instance(), nullptr) << "its destruction is not the application's quit";
}

TEST_F(SoundPlayerTest, AfterTheApplicationQuitsTheAccessorAnswersNothing) {
  AddPlayer();
  // Quitting is what makes the accessor return null, even though the player added above has not
  // been destroyed by the test.
  scene.SendApplicationQuit();
  EXPECT_EQ(LodestrideAudios::Instance(), nullptr);
}

}  // namespace
