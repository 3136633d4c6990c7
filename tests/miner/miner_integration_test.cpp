// The miner played through the joystick alone on the shipped level "Mine": it walks against the
// piles without passing through them, swings, breaks blocks, carries the ores that fly onto its
// back until the stack is full, and a pause and a fresh start give back the same pile. Its look
// follows the game: bought pickaxe levels change the drawn pickaxe, a full stack draws its box.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "app/game_content.h"
#include "autoplay/level_view.h"
#include "economy/building_ore_buyer.h"
#include "economy/building_stack_capacity.h"
#include "economy/building_tool_upgrade.h"
#include "engine/anim/particle_effect.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/platform/application.h"
#include "engine/platform/camera_brain.h"
#include "engine/platform/joystick.h"
#include "engine/store/memory_prefs_backend.h"
#include "engine/store/prefs.h"
#include "engine/view/render_assets.h"
#include "engine/view/view_snapshot.h"
#include "level/zone.h"
#include "miner/miner.h"
#include "miner/mining_boost.h"
#include "miner/mining_camera_changer.h"
#include "miner/visual_updater.h"
#include "world/collectable_ore.h"
#include "world/mining_block.h"
#include "world/mining_terrain.h"

namespace {

using Engine::Vector3;
using Lodestride::CollectableOre;
using Lodestride::Miner;
using Lodestride::MiningBlock;
using Lodestride::MiningTerrain;
using testing::IsEmpty;

// The macro must expand to a string literal, since the path is made by joining adjacent literals.
// It comes from the build and not from the working directory, so the tests can start from any
// folder.
const std::string kContent = LODESTRIDE_SOURCE_DIR "/content";
constexpr float kFrame = 1.0f / 60.0f;
constexpr int kCapacity = 5;
// 7200 frames, which at 1/60 s each are two minutes of game time. This bounds a steered run whose
// goal is never reached.
constexpr int kMostFrames = 60 * 120;
/// Half a block's side: blocks are unit cubes centred over their record's position.
constexpr float kBlockHalf = 0.5f;

// Each test gets its own scene, preferences kept in memory and event counters. Tests act on the
// miner mostly through the stick and read the results from the counters, the scene or a view
// snapshot.
class MinerOnShippedLevel : public testing::Test {
 protected:
  // The seed is set and the preferences are swapped before the content and the level load, so
  // loading starts from a known random state and an empty store. The counters subscribe last and
  // count only what happens after the first load.
  void SetUp() override {
    Engine::Random::InitState(Engine::Random::kDefaultSeed);
    auto backend = std::make_unique<Engine::MemoryPrefsBackend>();
    // The raw pointer has to be taken before the move, which leaves `backend` null. It stays
    // usable only until another backend is installed.
    store = backend.get();
    Engine::Prefs::UseBackend(std::move(backend));
    ASSERT_THAT(content.Load(kContent), IsEmpty());
    StartLevel();
    swungToken = Miner::OnMine.Subscribe([this] { ++swings; });
    minedToken = MiningBlock::OnBlockMined.Subscribe([this](MiningBlock&) { ++blocksMined; });
    fullToken = Miner::OnMaxCapacityReached.Subscribe([this] { ++fullReports; });
  }
  // The events are static and the handlers capture this fixture, so these handlers have to go
  // before the fixture does.
  void TearDown() override {
    Miner::OnMine.Unsubscribe(swungToken);
    MiningBlock::OnBlockMined.Unsubscribe(minedToken);
    Miner::OnMaxCapacityReached.Unsubscribe(fullToken);
  }

  // Builds the level from nothing and points `miner` and `stick` into the new scene. The restart
  // test calls it a second time, so pointers taken from an earlier scene must not be used after
  // it.
  void StartLevel() {
    scene = std::make_unique<Engine::Scene>("Mine");
    scene->MakeActive();
    ASSERT_THAT(content.LoadScene("Mine", *scene), IsEmpty());
    // The terrains exist only once the scene is loaded, and their piles are loaded here before a
    // frame runs, so the first steering already has blocks to look for.
    for (MiningTerrain* terrain : scene->FindObjectsOfType<MiningTerrain>()) terrain->LoadMiningTerrain();
    miner = scene->FindObjectOfType<Miner>();
    stick = scene->FindObjectOfType<Engine::Joystick>();
    ASSERT_NE(miner, nullptr);
    ASSERT_NE(stick, nullptr);
  }

  /// Pushes the stick toward the nearest live block, as a thumb chasing the next block would.
  void SteerTowardNearestBlock() const {
    const Vector3 at = miner->GetTransform().Position();
    Vector3 toward;
    float nearest = std::numeric_limits<float>::max();
    for (MiningBlock* block : scene->FindObjectsOfType<MiningBlock>()) {
      const Vector3 offset = block->GetTransform().Position() - at;
      // Height is left out, because the stick moves the miner only over the ground. An offset of
      // (3, 5, 4) counts as a distance of 5.
      const float distance = std::hypot(offset.x, offset.z);
      if (distance < nearest) {
        nearest = distance;
        toward = offset;
      }
    }
    const float length = std::hypot(toward.x, toward.z);
    // The offset is scaled to a full push, with world z going to the stick's y: (3, 4) becomes
    // (0.6, 0.8). Below 1e-4 the stick is centred, which avoids dividing by zero.
    stick->SetDirectFeed(length > 1e-4f ? Engine::Vector2{toward.x / length, toward.z / length}
                                        : Engine::Vector2{});
  }

  /// Whether the capsule's centre stands within the footprint of a live block.
  bool InsideABlock() const {
    // Only x and z are compared below, so the raised height does not affect the result.
    const Vector3 centre = miner->GetTransform().Position() + Vector3{0.0f, 1.0f, 0.0f};
    for (MiningBlock* block : scene->FindObjectsOfType<MiningBlock>()) {
      const Vector3 offset = centre - block->GetTransform().Position();
      // Both axes must be inside. A centre exactly 0.5 from a block's middle, on its face, counts
      // as outside, and so does a capsule whose side alone overlaps the block.
      if (std::fabs(offset.x) < kBlockHalf && std::fabs(offset.z) < kBlockHalf) return true;
    }
    return false;
  }

  /// Plays steered frames until `done` holds or the frames run out; counts frames inside blocks.
  template <typename Done>
  void PlayUntil(Done done, int frames = kMostFrames) {
    // `done` is tested before each frame, so a condition that already holds plays none. Running
    // out of frames is not a failure here; callers have to assert the outcome themselves.
    for (int frame = 0; frame < frames && !done(); ++frame) {
      SteerTowardNearestBlock();
      scene->Frame(kFrame);
      framesInsideBlocks += InsideABlock();
    }
  }

  /// Instances the front-end draws this frame with a mesh and a material whose names end so.
  int DrawnWith(const std::string& mesh, const std::string& material) const {
    Engine::ViewSnapshot snapshot;
    snapshot.Capture(*scene);
    int drawn = 0;
    for (const Engine::ViewSnapshot::DrawBatch& batch : snapshot.Batches()) {
      // Both suffixes must match on the same batch. A batch stands for several instances, so its
      // count is added: batches of 2 and 1 give 3.
      if (batch.mesh->Name().ends_with(mesh) && batch.material->Name().ends_with(material)) {
        drawn += static_cast<int>(batch.count);
      }
    }
    return drawn;
  }

  int GroundPieces() const {
    int lying = 0;
    // The bool adds one for a piece that can be collected now and nothing for the others.
    for (CollectableOre* piece : scene->FindObjectsOfType<CollectableOre>()) lying += piece->CanBeCollected();
    return lying;
  }

  Engine::MemoryPrefsBackend* store = nullptr;
  Lodestride::GameContent content;
  std::unique_ptr<Engine::Scene> scene;
  // These two point into `scene` and do not own anything; resetting the scene leaves them dangling
  // until StartLevel runs.
  Miner* miner = nullptr;
  Engine::Joystick* stick = nullptr;
  int swings = 0;
  int blocksMined = 0;
  int fullReports = 0;
  int framesInsideBlocks = 0;
  Engine::EventToken swungToken = 0;
  Engine::EventToken minedToken = 0;
  Engine::EventToken fullToken = 0;
};

TEST_F(MinerOnShippedLevel, MinesThroughTheStickUntilFullAndKeepsThePileOverARestart) {
  // The stack building announces its level's capacity at start and at every zone entry; the
  // miner takes it first, then this test shrinks it.
  Lodestride::Building_StackCapacity::OnStackCapacityChanged.Subscribe(
      [this](int) { miner->currentCapacity = kCapacity; });
  // The handler above acts only when the event is next raised, so the capacity is also set
  // directly for the time before that.
  miner->currentCapacity = kCapacity;
  const Vector3 start = miner->GetTransform().Position();
  PlayUntil([this] { return miner->IsFullCapacity(); });
  ASSERT_EQ(miner->BlocksCollected(), kCapacity) << "the stick alone filled the stack";
  EXPECT_GT((miner->GetTransform().Position() - start).Magnitude(), 1.0f) << "it walked";
  EXPECT_GT(swings, 0);
  EXPECT_GT(blocksMined, 0);
  EXPECT_GE(fullReports, 1);

  const int minedWhenFull = blocksMined;
  // Waits for at least two more blocks: with 7 mined when full, it stops at 9.
  PlayUntil([&] { return blocksMined > minedWhenFull + 1; });
  // A condition that never holds plays all 120 frames, two seconds in which loosened ores can
  // still reach the miner before the stack is checked.
  PlayUntil([] { return false; }, 120);
  EXPECT_GT(blocksMined, minedWhenFull) << "it keeps mining with a full stack";
  EXPECT_EQ(miner->BlocksCollected(), kCapacity) << "the stack stops at capacity";
  EXPECT_GT(GroundPieces(), 0) << "what does not fit stays on the ground";
  EXPECT_EQ(framesInsideBlocks, 0) << "the miner never stood inside a live block";

  // A copy held by value, because the scene it is read from is destroyed before the comparison.
  const std::vector<Miner::OreRun> carried = miner->CarriedOres();
  std::vector<Vector3> places;
  for (const auto& piece : miner->blocksInBackpack) {
    ASSERT_TRUE(piece.Get());
    // Local positions do not depend on where the miner stands, so they can be compared with those
    // of the restarted level.
    places.push_back(piece->GetTransform().LocalPosition());
  }
  // With no places recorded, the comparison loop at the end would pass without checking a piece.
  ASSERT_FALSE(places.empty());

  // The pause comes before the data is read, so that the state it saves is in the copy. The copy
  // then outlives the old backend, which the next UseBackend replaces.
  Engine::Application::Pause(*scene, true);
  const Engine::PrefsData saved = store->SavedData();
  // The old level is gone before the new backend is installed, so nothing of it is alive while the
  // restarted one loads.
  scene.reset();
  auto fresh = std::make_unique<Engine::MemoryPrefsBackend>(saved);
  store = fresh.get();
  Engine::Prefs::UseBackend(std::move(fresh));
  // The capacity handler reads `miner` through the fixture, so from here on it acts on the new
  // miner.
  StartLevel();
  scene->Frame(kFrame);

  EXPECT_EQ(miner->BlocksCollected(), kCapacity);
  ASSERT_EQ(miner->CarriedOres().size(), carried.size());
  for (size_t i = 0; i < carried.size(); ++i) {
    EXPECT_EQ(miner->CarriedOres()[i].name, carried[i].name) << "run " << i;
    EXPECT_EQ(miner->CarriedOres()[i].count, carried[i].count) << "run " << i;
  }
  ASSERT_EQ(miner->blocksInBackpack.size(), places.size());
  for (size_t i = 0; i < places.size(); ++i) {
    ASSERT_TRUE(miner->blocksInBackpack[i].Get()) << "piece " << i;
    const Vector3 place = miner->blocksInBackpack[i]->GetTransform().LocalPosition();
    // Places are numbered from 1 while the vector starts at 0, so piece 0 belongs at place 1. The
    // next check also holds it to the place it had before the restart.
    EXPECT_EQ(place, miner->GetOreBackpackPosition(static_cast<int>(i) + 1)) << "piece " << i;
    EXPECT_EQ(place, places[i]) << "piece " << i;
  }
}

// The first step of a new game lasts as many ores as the first pickaxe costs: the backpack it
// fills must bring the ore buyer into view, or a new player never finds where to sell.
TEST_F(MinerOnShippedLevel, WhenTheFirstBackpackFillsTheOreBuyerOfZoneZeroIsThereAndDrawn) {
  Lodestride::Building_OreBuyer* buyer = nullptr;
  // The buyer starts hidden, so the search is told to include inactive objects. The zone is found
  // through the parents, which tells this buyer from those of other zones.
  for (Lodestride::Building_OreBuyer* candidate : scene->FindObjectsOfType<Lodestride::Building_OreBuyer>(true)) {
    const Lodestride::Zone* zone = candidate->Owner().GetComponentInParent<Lodestride::Zone>();
    if (zone != nullptr && zone->id == 0) buyer = candidate;
  }
  ASSERT_NE(buyer, nullptr);
  scene->Frame(kFrame);
  EXPECT_FALSE(Lodestride::LevelView::Drawn(*buyer)) << "a new game starts with the buyer hidden";

  // The capacity is not shrunk here: the backpack has the size the shipped level gives it, since
  // that is the moment under test.
  PlayUntil([this] { return miner->IsFullCapacity(); });
  ASSERT_TRUE(miner->IsFullCapacity()) << "the stick alone fills the backpack";
  EXPECT_TRUE(buyer->IsActive());
  EXPECT_TRUE(buyer->Owner().ActiveInHierarchy());
  EXPECT_TRUE(Lodestride::LevelView::Drawn(*buyer)) << "the buyer's model and circle are drawn";
  Engine::ViewSnapshot snapshot;
  snapshot.Capture(*scene);
  const auto& batches = snapshot.Batches();
  EXPECT_TRUE(std::any_of(batches.begin(), batches.end(), [](const Engine::ViewSnapshot::DrawBatch& batch) {
    return batch.mesh->Name().ends_with("OreBuyer");
  })) << "the frame a front-end draws holds the buyer's model";
}

TEST_F(MinerOnShippedLevel, BoughtPickaxeLevelsChangeTheDrawnPickaxeWithABurstAtEachNewModel) {
  const auto* look = scene->FindObjectOfType<Lodestride::VisualUpdater>();
  ASSERT_NE(look, nullptr);
  // One model for the start and one for each of the three tiers below.
  ASSERT_GE(look->levelPickaxes.size(), 4u);
  const std::vector<Lodestride::Building_ToolUpgrade*> shops =
      scene->FindObjectsOfType<Lodestride::Building_ToolUpgrade>(true);
  ASSERT_FALSE(shops.empty());
  scene->Frame(kFrame);
  const Engine::ParticleEffect* burst = look->levelUpEffect.Get();
  ASSERT_NE(burst, nullptr);
  EXPECT_EQ(DrawnWith("Cube", "Pickaxe_Head"), 1) << "a new game holds the first pickaxe";

  // The level at which a model arrives, and the model's mesh and material.
  struct Tier {
    int level;
    const char* mesh;
    const char* material;
  };
  // The count is taken after the first frame, so a burst played while the level starts is not
  // charged to the first tier.
  int64_t bursts = burst->playCount;
  for (const Tier& tier : {Tier{3, "PickaxeHead_Copper", "Pickaxe_Copper"}, Tier{6, "PickaxeHead_Gold", "Pickaxe_Gold"},
                           Tier{9, "PickaxeHead_Crystal", "Pickaxe_Crystal"}}) {
    SCOPED_TRACE(tier.level);
    while (shops.front()->currentLevel < tier.level - 1) shops.front()->Upgrade();
    // All upgrades up to one level below the tier share this frame. For the tier at 6, the shop
    // goes from 3 to 5 here, and the single upgrade further down reaches 6.
    scene->Frame(kFrame);
    EXPECT_EQ(DrawnWith(tier.mesh, tier.material), 0) << "not one level early";
    EXPECT_EQ(burst->playCount, bursts) << "no burst while the model stays";
    shops.front()->Upgrade();
    scene->Frame(kFrame);
    EXPECT_EQ(DrawnWith(tier.mesh, tier.material), 1);
    EXPECT_EQ(DrawnWith("Cube", "Pickaxe_Head"), 0) << "the first head is gone";
    EXPECT_EQ(burst->playCount, bursts + 1) << "one burst for the new model";
    bursts = burst->playCount;
  }
  miner->ChangeStrengthForTime(4.0f, 5);
  scene->Frame(kFrame);
  // The strength boost takes the place of the crystal head instead of being drawn beside it. The
  // aura belongs to the speed boost alone, so it is checked both before and after that one starts.
  EXPECT_EQ(DrawnWith("PickaxeHead_Strength", "Pickaxe_Strength"), 1);
  EXPECT_EQ(DrawnWith("PickaxeHead_Crystal", "Pickaxe_Crystal"), 0);
  EXPECT_EQ(DrawnWith("Aura_Speed", "Aura_Speed"), 0);
  miner->ChangeSpeedForTime(2.0f, 5);
  scene->Frame(kFrame);
  EXPECT_EQ(DrawnWith("Aura_Speed", "Aura_Speed"), 1);
}

TEST_F(MinerOnShippedLevel, AFullMiningGaugeBurstsRoundTheMinerAsItsSpeedComesOn) {
  const auto* gauge = scene->FindObjectOfType<Lodestride::MiningBoost>();
  ASSERT_NE(gauge, nullptr);
  scene->Frame(kFrame);
  auto boostBursts = [this] {
    Engine::ViewSnapshot snapshot;
    snapshot.Capture(*scene);
    int plays = 0;
    for (const Engine::ViewSnapshot::ParticleBurst& burst : snapshot.Particles()) {
      if (burst.name == "BoostFX") plays += burst.plays;
    }
    return plays;
  };
  EXPECT_EQ(boostBursts(), 0);
  // Starting at 1 raises the event one time fewer than needed: a gauge of 10 hits would get 9. The
  // event is raised directly, so no block has to be hit.
  for (int swing = 1; swing < gauge->numberOfHitsToActivate; ++swing) Miner::OnMine.Invoke();
  scene->Frame(kFrame);
  EXPECT_EQ(boostBursts(), 0) << "one swing short of full";
  Miner::OnMine.Invoke();
  scene->Frame(kFrame);
  EXPECT_FLOAT_EQ(miner->Boosts().SpeedMultiplier(), 2.0f) << "the gauge's powers include speed";
  EXPECT_EQ(boostBursts(), 1) << "the player sees the boost start";
}

TEST_F(MinerOnShippedLevel, AFullStackIsDrawnInsideItsSeeThroughBox) {
  Lodestride::Building_StackCapacity::OnStackCapacityChanged.Subscribe(
      [this](int) { miner->currentCapacity = kCapacity; });
  miner->currentCapacity = kCapacity;
  scene->Frame(kFrame);
  EXPECT_EQ(DrawnWith("Cube", "StackFull"), 0) << "an empty stack has no box";
  PlayUntil([this] { return miner->IsFullCapacity(); });
  ASSERT_TRUE(miner->IsFullCapacity());
  // One more second of play lets ores still in flight settle before their places are measured.
  PlayUntil([] { return false; }, 60);
  EXPECT_EQ(DrawnWith("Cube", "StackFull"), 1);
  const auto* look = scene->FindObjectOfType<Lodestride::VisualUpdater>();
  ASSERT_TRUE(look != nullptr && look->stackFullOverlay);
  const Engine::Transform* box = look->stackFullOverlay->GetChild(0);
  ASSERT_NE(box, nullptr);
  ASSERT_FALSE(miner->blocksInBackpack.empty());
  for (const auto& piece : miner->blocksInBackpack) {
    ASSERT_TRUE(piece.Get());
    // In the box's own space its unit cube reaches 0.5 from the centre on each axis, whatever its
    // scale or rotation. In an unrotated box 2 wide, a piece 0.8 off centre maps to 0.4 and is
    // inside.
    const Vector3 inBox = box->InverseTransformPoint(piece->GetTransform().Position());
    EXPECT_TRUE(std::fabs(inBox.x) < 0.5f && std::fabs(inBox.y) < 0.5f && std::fabs(inBox.z) < 0.5f)
        << "a piece at (" << inBox.x << ", " << inBox.y << ", " << inBox.z << ") of the box";
  }
}

}  // namespace

TEST_F(MinerOnShippedLevel, TheViewGoesCloseOnATerrainAndFarAgainOffIt) {
  const auto* brain = scene->FindObjectOfType<Engine::CameraBrain>();
  const auto* changer = scene->FindObjectOfType<Lodestride::MiningCameraChanger>();
  ASSERT_TRUE(brain != nullptr && changer != nullptr);
  auto walkUntil = [&](Engine::Vector2 direction, const Engine::VirtualCamera* wanted) {
    stick->SetDirectFeed(direction);
    // Gives up after 600 frames, ten seconds, without failing; the check after each walk decides.
    // The stick is then released, so the miner is not pushed on.
    for (int frame = 0; frame < 60 * 10 && brain->LiveCamera() != wanted; ++frame) scene->Frame(kFrame);
    stick->SetDirectFeed({});
  };
  scene->Frame(kFrame);
  EXPECT_EQ(brain->LiveCamera(), changer->farCamera.Get()) << "the miner starts beside the first pile";
  walkUntil({-1, 0}, changer->closeCamera.Get());
  EXPECT_EQ(brain->LiveCamera(), changer->closeCamera.Get()) << "walking west onto the pile";
  EXPECT_EQ(Lodestride::MiningCameraChanger::CurrentCamera(), changer->closeCamera.Get());
  for (int frame = 0; frame < 60 * 8; ++frame) {
    // The camera is checked after every one of the 480 frames, so even a brief switch to the far
    // view while blocks vanish around the miner fails the test.
    scene->Frame(kFrame);
    ASSERT_EQ(brain->LiveCamera(), changer->closeCamera.Get())
        << "standing still at the pile, mining, " << frame << " frames after the stick let go";
  }
  walkUntil({1, 0}, changer->farCamera.Get());
  EXPECT_EQ(brain->LiveCamera(), changer->farCamera.Get()) << "and east off it again";
  EXPECT_GT(miner->GetTransform().Position().x, 7.5f) << "past the pile's east edge";
}
