// Collectable fossils: bound to the terrain record over their cell, they pop out only when that
// record's own block is mined (a pooled block object that served the record before does not
// count), jump next to the miner, and are picked up once they have landed; found fossils are
// counted once per fossil, and the third of a three-piece collection completes it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/view/outline_effect.h"
#include "foundation/save_keys.h"
#include "foundation/save_system.h"
#include "museum/collectable_fossil.h"
#include "tests/museum/fossil_fixture.h"

namespace {

using Engine::Vector3;
using Lodestride::CollectableFossil;
using Lodestride::FossilDefinition;
using Lodestride::MiningBlock;
using Lodestride::MiningTerrain;
using Lodestride::SaveSystem;
namespace SaveKeys = Lodestride::SaveKeys;

/// Under column 1 of the row z = 10 (grid cell 1, 2).
constexpr Vector3 kBuried{1.0f, -0.5f, 10.0f};
/// East of the column, on open ground: every landing spot around it is ground.
constexpr Vector3 kPlayerAt{10.0f, 0.0f, 10.0f};

class CollectableFossilTest : public TestSupport::FossilFixture {
 protected:
  CollectableFossilTest() {
    CollectableFossil::OnFossilFound.Subscribe([this](const FossilDefinition& f) { found.push_back(f.id); });
    CollectableFossil::OnFossilCollectionCompleted.Subscribe(
        [this](const FossilDefinition& f) { completed.push_back(f.id); });
    CollectableFossil::OnFossilCollected.Subscribe([this](const FossilDefinition& f, Engine::Transform* visual) {
      collected.push_back(f.id);
      collectedVisual = visual;
    });
  }

  /// The column with the miner near the fossil's row, a player east of it and the fossil
  /// bound to its cover.
  CollectableFossil& BuriedFossil(const std::string& id = "shell_1") {
    terrain = &Column();
    player = &AddPlayer(kPlayerAt);
    CollectableFossil& fossil = AddCollectableFossil(kBuried, Definition(id, "Shells"));
    WalkTo(0.0f);
    Frames(1);
    return fossil;
  }
  MiningBlock& Cover() const {
    MiningBlock* block = LiveBlockAt(*terrain, kBuried);
    EXPECT_NE(block, nullptr);
    return *block;
  }
  /// Plays frames with the player standing on the fossil.
  void TouchFor(const CollectableFossil& fossil, int frames) {
    for (int i = 0; i < frames; ++i) {
      player->GetTransform().SetPosition(fossil.GetTransform().Position() - Vector3{0.0f, 0.5f, 0.0f});
      Frames(1);
    }
  }

  MiningTerrain* terrain = nullptr;
  Engine::SceneObject* player = nullptr;
  std::vector<std::string> found;
  std::vector<std::string> completed;
  std::vector<std::string> collected;
  Engine::Transform* collectedVisual = nullptr;
};

// ---- Its cover -------------------------------------------------------------------------------

struct MinedCase {
  const char* name;
  Vector3 mined;
  bool pops;
};

class MiningNearAFossil : public CollectableFossilTest, public testing::WithParamInterface<MinedCase> {};

TEST_P(MiningNearAFossil, PopsItOutOnlyForItsOwnCover) {
  const MinedCase c = GetParam();
  CollectableFossil& fossil = BuriedFossil();
  Mine(*LiveBlockAt(*terrain, c.mined));
  EXPECT_EQ(fossil.minedWhenInactive, c.pops);
  EXPECT_EQ(found.size(), c.pops ? 1u : 0u);
  EXPECT_EQ(SaveSystem::HasKey(SaveKeys::FossilCollected("shell_1")), c.pops);
  Frames(60);
  EXPECT_EQ(fossil.reachedDestination, c.pops);
  EXPECT_EQ(fossil.GetTransform().Position() == kBuried, !c.pops);
}

INSTANTIATE_TEST_SUITE_P(Blocks, MiningNearAFossil,
                         testing::Values(MinedCase{"ItsCover", {1.0f, 0.0f, 10.0f}, true},
                                         MinedCase{"TheBlockBesideIt", {0.0f, 0.0f, 10.0f}, false},
                                         MinedCase{"TheBlockInTheNextRow", {1.0f, 0.0f, 9.0f}, false}),
                         [](const testing::TestParamInfo<MinedCase>& info) { return std::string(info.param.name); });

TEST_F(CollectableFossilTest, AfterItsRowStreamedOutAndBackTheBlockObjectItHadIsNotItsCover) {
  CollectableFossil& fossil = BuriedFossil();
  MiningBlock& formerCover = Cover();
  WalkTo(-1.0f);  // row z 10 goes back to the pool as row z -11 takes blocks
  ASSERT_EQ(LiveBlockAt(*terrain, kBuried), nullptr);
  const Lodestride::BlockState* nowServing = terrain->RecordOf(formerCover);
  ASSERT_NE(nowServing, nullptr) << "the pool hands the same block object to another row";
  ASSERT_NE(nowServing, fossil.CoverRecord());
  Mine(formerCover);
  EXPECT_FALSE(fossil.minedWhenInactive) << "that object stands for another block now";

  WalkTo(0.0f);
  const size_t listeners = MiningBlock::OnBlockMined.Count();
  Mine(Cover());
  EXPECT_TRUE(fossil.minedWhenInactive);
  EXPECT_EQ(found, (std::vector<std::string>{"shell_1"}));
  EXPECT_EQ(MiningBlock::OnBlockMined.Count(), listeners - 1) << "a popped fossil stops listening";
}

struct StartCase {
  const char* name;
  Vector3 buriedAt;
  /// The terrain's save when it loads.
  const char* saved;
  /// The terrain loads only after the fossil started.
  bool loadsLater;
  bool staysInTheWorld;
};

class FossilAtStart : public CollectableFossilTest, public testing::WithParamInterface<StartCase> {};

TEST_P(FossilAtStart, StaysOnlyUnderAStandingBlock) {
  const StartCase c = GetParam();
  if (*c.saved != '\0') SaveSystem::SetString(SaveKeys::TerrainStates("Column"), c.saved);
  MiningTerrain& column = MakeTerrain("Column", TestSupport::FilledPicture(3, 25), {1.5f, 0.0f, -0.5f});
  if (!c.loadsLater) column.LoadMiningTerrain();
  CollectableFossil& fossil = AddCollectableFossil(c.buriedAt, Definition("shell_1", "Shells"));
  Frames(1);
  if (c.loadsLater) column.LoadMiningTerrain();
  EXPECT_EQ(fossil.Owner().ActiveSelf(), c.staysInTheWorld);
  EXPECT_EQ(fossil.CurrentHP(), 1.0) << "in the world until picked up";
  EXPECT_FALSE(SaveSystem::HasKey(SaveKeys::FossilCollected("shell_1"))) << "nothing was found";
}

INSTANTIATE_TEST_SUITE_P(
    Cells, FossilAtStart,
    testing::Values(StartCase{"UnderAnIntactBlock", kBuried, "", false, true},
                    StartCase{"UnderABlockMinedBefore", kBuried, "[1;2;4]", false, false},
                    StartCase{"UnderABlockMinedBeforeItsTerrainLoaded", kBuried, "[1;2;4]", true, false},
                    StartCase{"UnderADamagedBlockItsTerrainLoadsLater", kBuried, "[1;2;2.5]", true, true},
                    StartCase{"WithNoBlockAboveIt", {6.0f, -0.5f, 10.0f}, "", false, false}),
    [](const testing::TestParamInfo<StartCase>& info) { return std::string(info.param.name); });

// ---- Jump and pick-up ------------------------------------------------------------------------

TEST_F(CollectableFossilTest, IsNotPickedUpMidJumpAndOnceAfterLanding) {
  CollectableFossil& fossil = BuriedFossil();
  Mine(Cover());
  TouchFor(fossil, 40);  // the jump lasts a second: 50 frames
  EXPECT_FALSE(fossil.reachedDestination);
  EXPECT_FALSE(fossil.collected);
  EXPECT_FALSE(fossil.outline->enabled) << "no rim while it flies";
  EXPECT_FALSE(fossil.animCollectable->Enabled());
  EXPECT_TRUE(collected.empty());

  player->GetTransform().SetPosition(kPlayerAt);
  Frames(15);
  ASSERT_TRUE(fossil.reachedDestination);
  EXPECT_TRUE(fossil.outline->enabled);
  EXPECT_TRUE(fossil.animCollectable->Enabled());
  const Vector3 landed = fossil.GetTransform().Position();
  EXPECT_NEAR(Vector3::Distance({landed.x, 0.0f, landed.z}, {kPlayerAt.x, 0.0f, kPlayerAt.z}), fossil.spawnDistance,
              1e-4f);
  EXPECT_FLOAT_EQ(landed.y, kPlayerAt.y + fossil.height);

  TouchFor(fossil, 5);
  EXPECT_EQ(collected, (std::vector<std::string>{"shell_1"}));
  EXPECT_EQ(collectedVisual, fossil.fossilVisual.Get());
  EXPECT_TRUE(fossil.collected);
  EXPECT_EQ(fossil.CurrentHP(), 0.0);
  EXPECT_FALSE(fossil.Owner().ActiveSelf());
  fossil.PickUp();
  EXPECT_EQ(collected.size(), 1u) << "picked up once";
  EXPECT_EQ(found.size(), 1u) << "found when it popped, not again when picked up";
}

TEST_F(CollectableFossilTest, PickaxeHitsLeaveItAlone) {
  CollectableFossil& fossil = BuriedFossil();
  fossil.GetHit(1000.0, fossil.GetTransform().Position(), Vector3::Up());
  EXPECT_EQ(fossil.CurrentHP(), 1.0);
  EXPECT_TRUE(fossil.Owner().ActiveSelf());
  EXPECT_TRUE(found.empty());
}

// ---- Counting --------------------------------------------------------------------------------

// A terrain's save lost (a crash before it was written) brings the block back intact over a
// fossil already found: it pops out again, but the collection gains nothing.
TEST_F(CollectableFossilTest, IsCountedOnceWhenItsBlockReturnsIntact) {
  CollectableFossil& first = BuriedFossil();
  FossilDefinition& definition = *first.fossilDefinition;
  Mine(Cover());
  ASSERT_EQ(SaveSystem::GetInt(SaveKeys::FossilCollection("Shells"), 0), 1);

  Engine::Destroy(first.Owner());
  terrain->Owner().SetActive(false);  // its live blocks go back to the pool, its save is written
  Engine::Destroy(terrain->Owner());
  SaveSystem::DeleteKey(SaveKeys::TerrainStates("Column"));
  Frames(1);
  terrain = &Column();
  CollectableFossil& again = AddCollectableFossil(kBuried, definition);
  WalkTo(0.0f);
  Frames(1);
  ASSERT_TRUE(again.Owner().ActiveSelf());
  Mine(Cover());
  EXPECT_TRUE(again.minedWhenInactive) << "it pops out again";
  EXPECT_EQ(SaveSystem::GetInt(SaveKeys::FossilCollection("Shells"), 0), 1);
  EXPECT_EQ(found, (std::vector<std::string>{"shell_1"}));
}

TEST_F(CollectableFossilTest, TheThirdOfAThreePieceCollectionCompletesItAndAFourthDoesNot) {
  std::vector<CollectableFossil*> fossils;
  for (const char* id : {"bone_1", "bone_2", "bone_3", "bone_4"}) {
    fossils.push_back(&AddCollectableFossil({50.0f, -0.5f, 0.0f}, Definition(id, "Bones", 3)));
  }
  for (CollectableFossil* fossil : fossils) fossil->SaveFossil();
  EXPECT_EQ(found, (std::vector<std::string>{"bone_1", "bone_2", "bone_3", "bone_4"}));
  EXPECT_EQ(completed, (std::vector<std::string>{"bone_3"}));
  EXPECT_EQ(SaveSystem::GetInt(SaveKeys::FossilCollection("Bones"), 0), 4);
  for (const char* id : {"bone_1", "bone_2", "bone_3", "bone_4"}) {
    EXPECT_EQ(SaveSystem::GetInt(SaveKeys::FossilCollected(id), 0), 1) << id;
  }
}

}  // namespace
