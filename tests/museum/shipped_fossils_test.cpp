// The fossils of the shipped level "Mine": every fossil lies in a cell of a terrain and counts
// for its zone; and played through the joystick alone, the miner digs up zone 0's ground fossil
// (its screen opens, its close counts it and lights the HUD's museum button) and zone 0's collectable fossil, and a restart keeps
// both found, with the zone's count right.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>

#include "app/game_content.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/platform/application.h"
#include "engine/platform/joystick.h"
#include "engine/store/memory_prefs_backend.h"
#include "engine/store/prefs.h"
#include "engine/ui/button.h"
#include "level/zone.h"
#include "miner/miner.h"
#include "museum/collectable_fossil.h"
#include "museum/fossil_collected_ui.h"
#include "museum/ground_fossil.h"
#include "museum/letter_popup.h"
#include "ui/canvas_manager.h"
#include "world/block_state.h"
#include "world/mining_terrain.h"

namespace {

using Engine::Vector3;
using Lodestride::CollectableFossil;
using Lodestride::FossilCollectedUI;
using Lodestride::GroundFossil;
using Lodestride::Zone;
using testing::IsEmpty;

// Plays the real content: SetUp loads it over saves kept in memory, StartLevel builds the level
// and runs one frame, and the tests either inspect the loaded level or steer the miner by feeding
// the joystick. Restart carries the saves over into a new scene, so progress that survives it must
// have come through them. The pointers to the miner, the stick and the screen are set anew by
// StartLevel, and references taken into the scene before a restart must not be used after it.
const std::string kContent = LODESTRIDE_SOURCE_DIR "/content";
constexpr float kFrame = 1.0f / 60.0f;
// 60 frames a second for 180 seconds, 10800 frames in all: the limit that ends a walk which never
// reaches its goal.
constexpr int kMostFrames = 60 * 180;

class ShippedFossils : public testing::Test {
 protected:
  void SetUp() override {
    // A fixed seed makes each run start from the same random state, and the backend goes in before
    // the content loads so that the level starts with empty saves.
    Engine::Random::InitState(Engine::Random::kDefaultSeed);
    auto backend = std::make_unique<Engine::MemoryPrefsBackend>();
    // Taken before the move, since Prefs owns the backend afterwards; Restart reads the saves
    // through it.
    store = backend.get();
    Engine::Prefs::UseBackend(std::move(backend));
    ASSERT_THAT(content.Load(kContent), IsEmpty());
    StartLevel();
    // Subscribed here and not in StartLevel, so a restart does not add a second listener that
    // would count each fossil twice.
    FossilCollectedUI::OnFossilCollected.Subscribe([this] { ++fossilsPutAway; });
    Zone::OnZoneFossilCountChanged.Subscribe(
        [this](int found, int total) { zoneFossils = std::to_string(found) + "/" + std::to_string(total); });
  }

  void StartLevel() {
    scene = std::make_unique<Engine::Scene>("Mine");
    scene->MakeActive();
    ASSERT_THAT(content.LoadScene("Mine", *scene), IsEmpty());
    miner = scene->FindObjectOfType<Lodestride::Miner>();
    stick = scene->FindObjectOfType<Engine::Joystick>();
    screen = scene->FindObjectOfType<FossilCollectedUI>();
    ASSERT_NE(miner, nullptr);
    ASSERT_NE(stick, nullptr);
    ASSERT_NE(screen, nullptr);
    scene->Frame(kFrame);
  }

  /// Zone 0 and its fossils of each kind.
  Zone& ZoneZero() const {
    for (Zone* zone : scene->FindObjectsOfType<Zone>()) {
      if (zone->id == 0) return *zone;
    }
    throw std::logic_error("the level has no zone 0");
  }
  template <class Fossil>
  Fossil& OnlyOneInZoneZero() const {
    // Looks among inactive objects too, as a fossil already put away must still be found after a
    // restart.
    const auto fossils = ZoneZero().Owner().GetComponentsInChildren<Fossil>(true);
    EXPECT_EQ(fossils.size(), 1u);
    return *fossils.front();
  }

  /// Pushes the stick toward `target`, as a thumb would, until `done` holds or the frames run
  /// out.
  template <typename Done>
  void SteerToward(const Vector3& target, Done done) {
    // The goal is tested before each frame, so the stick gives no push once it holds. Running out
    // of frames is no failure here: callers assert the goal afterwards.
    for (int frame = 0; frame < kMostFrames && !done(); ++frame) {
      const Vector3 offset = target - miner->GetTransform().Position();
      const float length = std::hypot(offset.x, offset.z);
      // The offset is scaled to length 1, so an x of 3 and a z of 4 give (0.6, 0.8); height plays
      // no part. Within 0.05 the stick is centred, which also keeps the division away from zero.
      stick->SetDirectFeed(length > 0.05f ? Engine::Vector2{offset.x / length, offset.z / length} : Engine::Vector2{});
      scene->Frame(kFrame);
    }
    // Let go, or the last push would carry the miner on in later frames.
    stick->SetDirectFeed({});
  }

  /// The HUD's museum button and its reward dot, as the page draws them.
  bool MuseumButtonShows() const { return Hud().museumButton->Owner().ActiveInHierarchy(); }
  bool RewardDotLit() const { return Hud().museumNotification->ActiveInHierarchy(); }
  // Looked up at each call, so it stays right after Restart replaces the scene.
  Lodestride::CanvasManager& Hud() const { return *scene->FindObjectOfType<Lodestride::CanvasManager>(); }

  void Restart() {
    // The pause comes before the copy, so what it writes is included. The old scene is destroyed
    // while its own backend is still installed, so nothing it saves on the way out can reach the
    // fresh one.
    Engine::Application::Pause(*scene, true);
    const Engine::PrefsData saved = store->SavedData();
    scene.reset();
    auto fresh = std::make_unique<Engine::MemoryPrefsBackend>(saved);
    store = fresh.get();
    Engine::Prefs::UseBackend(std::move(fresh));
    StartLevel();
  }

  Engine::MemoryPrefsBackend* store = nullptr;
  Lodestride::GameContent content;
  std::unique_ptr<Engine::Scene> scene;
  Lodestride::Miner* miner = nullptr;
  Engine::Joystick* stick = nullptr;
  FossilCollectedUI* screen = nullptr;
  int fossilsPutAway = 0;
  std::string zoneFossils;
};

TEST_F(ShippedFossils, EveryFossilLiesInATerrainCellAndCountsForItsZone) {
  const auto collectables = scene->FindObjectsOfType<CollectableFossil>(true);
  ASSERT_GE(collectables.size(), 6u);
  for (const CollectableFossil* fossil : collectables) {
    EXPECT_TRUE(fossil->Owner().ActiveInHierarchy()) << fossil->Name();
    const Lodestride::BlockState* cover = fossil->CoverRecord();
    ASSERT_NE(cover, nullptr) << fossil->Name() << " lies under no block";
    // A stage below kMinedStage means the block over the fossil still stands in a new game.
    EXPECT_LT(cover->state, Lodestride::MiningBlock::kMinedStage) << fossil->Name();
  }
  const auto terrains = scene->FindObjectsOfType<Lodestride::MiningTerrain>();
  for (const GroundFossil* fossil : scene->FindObjectsOfType<GroundFossil>(true)) {
    EXPECT_TRUE(std::any_of(terrains.begin(), terrains.end(),
                            [&](const Lodestride::MiningTerrain* terrain) {
                              return terrain->RecordAt(fossil->GetTransform().Position()) != nullptr;
                            }))
        << fossil->Owner().Name() << " lies in no block";
  }
  int placed = 0;
  for (const Zone* zone : scene->FindObjectsOfType<Zone>()) {
    EXPECT_GE(zone->numberOfCollectables, 1) << "zone " << zone->id;
    EXPECT_EQ(zone->fossilsCollected, 0) << "zone " << zone->id;
    placed += zone->numberOfCollectables;
  }
  // A fossil that belongs to no zone would leave this sum short of the number found in the scene.
  EXPECT_EQ(placed, static_cast<int>(collectables.size()));
  EXPECT_EQ(ZoneZero().numberOfCollectables, 1);
  OnlyOneInZoneZero<GroundFossil>();
}

TEST_F(ShippedFossils, TheJoystickDigsUpZoneZerosFossilsAndARestartKeepsThem) {
  GroundFossil& ground = OnlyOneInZoneZero<GroundFossil>();
  EXPECT_FALSE(MuseumButtonShows()) << "no fossil was ever found";
  SteerToward(ground.GetTransform().Position(), [&] { return ground.revealed; });
  ASSERT_TRUE(ground.revealed) << "the stick alone dug the ground fossil up";
  EXPECT_TRUE(screen->isOpen);
  EXPECT_FALSE(scene->FindObjectOfType<Lodestride::LetterPopup>()->isOpen) << "the way there passes no signpost";
  ASSERT_TRUE(screen->closeButton->Click());
  EXPECT_EQ(fossilsPutAway, 1);
  EXPECT_FALSE(ground.Owner().ActiveSelf());
  EXPECT_TRUE(MuseumButtonShows()) << "putting the fossil away lights the museum";
  EXPECT_TRUE(RewardDotLit());
  EXPECT_EQ(Lodestride::CanvasManager::FossilRewards(), 1);

  CollectableFossil& collectable = OnlyOneInZoneZero<CollectableFossil>();
  // Copied because the fossil moves when its block goes: the first walk heads for the buried spot,
  // the second for where it landed.
  const Vector3 buried = collectable.GetTransform().Position();
  SteerToward(buried, [&] { return collectable.reachedDestination; });
  ASSERT_TRUE(collectable.reachedDestination) << "its block was mined and it landed";
  SteerToward(collectable.GetTransform().Position(), [&] { return collectable.collected; });
  ASSERT_TRUE(collectable.collected) << "the miner walked into it";
  EXPECT_EQ(ZoneZero().fossilsCollected, 1);

  Restart();
  for (int i = 0; i < 3; ++i) scene->Frame(kFrame);
  // Looked up again because ground and collectable refer to the scene that Restart destroyed.
  EXPECT_FALSE(OnlyOneInZoneZero<GroundFossil>().Owner().ActiveSelf()) << "a collected ground fossil stays away";
  EXPECT_FALSE(OnlyOneInZoneZero<CollectableFossil>().Owner().ActiveSelf()) << "its block is mined for good";
  EXPECT_FALSE(screen->isOpen);
  EXPECT_TRUE(MuseumButtonShows()) << "the museum stays once a fossil was found";
  EXPECT_TRUE(RewardDotLit()) << "its reward still waits";
  EXPECT_EQ(ZoneZero().fossilsCollected, 1);
  EXPECT_EQ(ZoneZero().numberOfCollectables, 1);
  EXPECT_EQ(zoneFossils, "1/1") << "what the zone announced as the miner stood in it";
}

}  // namespace
