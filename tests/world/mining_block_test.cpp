// Mining blocks: hits, the ores they release, the damage stage and its look, restoring a saved
// stage, preloaded pieces, configuration as an ore, and what a pooled block lets go of.
#include "world/mining_block.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/log.h"
#include "engine/core/number_text.h"
#include "tests/world/world_fixture.h"
#include "world/collectable_ore.h"
#include "world/ore_materials.h"
#include "world/terrain_save_text.h"

namespace {

using Engine::Vector3;
using Lodestride::CollectableOre;
using Lodestride::MiningBlock;

constexpr double kInfinite = std::numeric_limits<double>::infinity();
// Away from the origin, so a piece moved to the hit point cannot be confused with one waiting
// above its block at (0, 1, 0).
const Vector3 kPoint{1.0f, 0.5f, 2.0f};
const Vector3 kNormal{0.0f, 0.0f, -1.0f};

// Expected stages and ore counts follow from two ratios. The stage is 4 times the share of hit
// points lost, and the ores left are the ore worth times the share of hit points remaining,
// rounded. Ore01 comes with 10 hit points and 3 ores; BlockWith replaces both when a test needs
// other figures.
class MiningBlockTest : public TestSupport::WorldFixture {
 protected:
  std::vector<std::string> events;

  void RecordEvents() {
    MiningBlock::OnBlockMined.Subscribe([this](MiningBlock&) { events.push_back("mined"); });
    MiningBlock::OnBlockHit.Subscribe([this](MiningBlock&) { events.push_back("hit"); });
  }

  // Only active children count, so a deactivated piece still hanging in the container is left out.
  static int PiecesInContainer() {
    Engine::Transform* container = MiningBlock::OresContainer();
    int count = 0;
    for (Engine::Transform* child : container->Children()) count += child->Owner().ActiveSelf() ? 1 : 0;
    return count;
  }

  // Starting and current values are set together because both ratios compare them; changing one
  // alone would make a fresh block look damaged.
  MiningBlock& BlockWith(double hp, int worth) {
    MiningBlock& block = TakeBlock();
    block.startingHP = block.currentHP = hp;
    block.oreWorth = block.currentOres = worth;
    return block;
  }
};

// ---- Hits ------------------------------------------------------------------------------------

TEST_F(MiningBlockTest, HitsOfFourOnTenHitPointsReleaseOnePieceEachAndMineOnTheThird) {
  struct Step {
    double hp;
    int released;
    float stage;
  };
  // With 6 of 10 hit points left the stage is 4 x 0.4 = 1.6, and 3 x 0.6 = 1.8 rounds to 2 ores
  // kept, so 1 is released. With 2 left the stage is 3.2, and 0.6 rounds to 1 kept. The third hit
  // takes 4 from 2 and stops at 0.
  const Step steps[] = {{6.0, 1, 1.6f}, {2.0, 2, 3.2f}, {0.0, 3, 4.0f}};
  MiningBlock& block = TakeBlock();
  ASSERT_EQ(block.startingHP, 10.0);
  ASSERT_EQ(block.OreWorth(), 3);
  for (const Step& step : steps) {
    block.GetHit(4.0, kPoint, kNormal);
    EXPECT_DOUBLE_EQ(block.CurrentHP(), step.hp);
    EXPECT_EQ(LivePieces(), step.released);
    EXPECT_FLOAT_EQ(block.CurrentState(), step.stage);
  }
  EXPECT_TRUE(block.IsMined());
  EXPECT_FALSE(block.Owner().ActiveSelf()) << "a mined block goes back to the pool";
  EXPECT_EQ(PiecesInContainer(), 3);
}

TEST_F(MiningBlockTest, ABlockWithoutOresLosesHitPointsAndStageButReleasesNothing) {
  MiningBlock& block = BlockWith(10.0, 0);
  block.GetHit(4.0, kPoint, kNormal);
  EXPECT_DOUBLE_EQ(block.CurrentHP(), 6.0);
  EXPECT_FLOAT_EQ(block.CurrentState(), 1.6f);
  EXPECT_EQ(LivePieces(), 0);
}

TEST_F(MiningBlockTest, InfiniteDamageReleasesEveryPieceAndIsMinedBeforeTheHitIsAnnounced) {
  RecordEvents();
  MiningBlock& block = TakeBlock();
  block.GetHit(kInfinite, kPoint, kNormal);
  EXPECT_EQ(LivePieces(), 3);
  EXPECT_EQ(block.CurrentHP(), 0.0);
  EXPECT_EQ(events, (std::vector<std::string>{"mined", "hit"}));
  EXPECT_FALSE(block.Owner().ActiveSelf());
}

TEST_F(MiningBlockTest, HitsOnAMinedBlockAreIgnored) {
  MiningBlock& block = TakeBlock();
  block.GetHit(kInfinite, kPoint, kNormal);
  // Recording starts after the fatal hit, so an empty list means the two later ones raised
  // nothing. Not-a-number damage is tried too, because comparisons with it are false and could
  // slip past a check.
  RecordEvents();
  block.GetHit(4.0, kPoint, kNormal);
  block.GetHit(std::nan(""), kPoint, kNormal);
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(LivePieces(), 3);
}

TEST_F(MiningBlockTest, DoubleOresGiveTwoPiecesPerOreAllInTheOreContainer) {
  MiningBlock::DoubleOres = true;
  TakeBlock().GetHit(kInfinite, kPoint, kNormal);
  EXPECT_EQ(LivePieces(), 6);
  // The extras too, so leaving the zone clears them with the others.
  EXPECT_EQ(PiecesInContainer(), 6);
  MiningBlock::ClearContainer();
  EXPECT_EQ(LivePieces(), 0);
}

TEST_F(MiningBlockTest, TheNextHitAfterSetIgnoreHitEffectShowsNoEffectAndTheOneAfterDoes) {
  MiningBlock& block = TakeBlock();
  // The request covers one hit. Damage of 1 leaves 9 and then 8 hit points, so both hits land on a
  // standing block.
  block.SetIgnoreHitEffect();
  block.GetHit(1.0, kPoint, kNormal);
  EXPECT_EQ(ActiveHitEffects(), 0);
  block.GetHit(1.0, kPoint, kNormal);
  EXPECT_EQ(ActiveHitEffects(), 1);
}

TEST_F(MiningBlockTest, AHitEffectTheLevelDoesNotHaveIsSkipped) {
  MiningBlock& block = TakeBlock("Ore02");  // its effect is not in the pool
  block.GetHit(5.0, kPoint, kNormal);
  EXPECT_EQ(ActiveHitEffects(), 0);
  EXPECT_DOUBLE_EQ(block.CurrentHP(), 15.0) << "the hit itself still counts";
}

TEST_F(MiningBlockTest, AHugeBlockWithHitPointsLeftIsNeverAtTheMinedStage) {
  MiningBlock& block = BlockWith(1e8, 3);
  // The true stage is 4 x (1 - 1e-8) = 3.99999996, but floats just under 4 are about 2.4e-7 apart,
  // so plain conversion gives 4.0 and the block would read as mined with 1 hit point left.
  block.GetHit(1e8 - 1.0, kPoint, kNormal);
  EXPECT_DOUBLE_EQ(block.CurrentHP(), 1.0);
  EXPECT_LT(block.CurrentState(), MiningBlock::kMinedStage);
  EXPECT_FALSE(block.IsMined());
  EXPECT_TRUE(block.Owner().ActiveSelf());
}

// ---- Restoring a stage -----------------------------------------------------------------------

TEST_F(MiningBlockTest, SetStateGivesHitPointsAndOresFromTheStage) {
  MiningBlock& block = TakeBlock();
  // The reverse of a hit: 10 x (1 - 1.6 / 4) = 6 hit points, and 3 x 0.6 = 1.8 rounds to 2 ores.
  block.SetState(1.6f);
  EXPECT_DOUBLE_EQ(block.CurrentHP(), 6.0);
  EXPECT_EQ(block.currentOres, 2);
  EXPECT_FLOAT_EQ(block.CurrentState(), 1.6f);
}

TEST_F(MiningBlockTest, StageFourLeavesNoHitPointsNoOresAndTheBlockShowing) {
  MiningBlock& block = TakeBlock();
  block.SetState(4.0f);
  EXPECT_EQ(block.CurrentHP(), 0.0);
  EXPECT_EQ(block.currentOres, 0);
  // Unlike a fatal GetHit, restoring stage 4 does not deactivate the block, so a caller that wants
  // it gone must do that itself.
  EXPECT_TRUE(block.Owner().ActiveSelf());
  EXPECT_TRUE(block.IsMined());
}

// One hit brings a block from startingHP down to hpLeft; oresLeft is what both that block and its
// restored twin must hold.
struct RestoreCase {
  double startingHP;
  int oreWorth;
  double hpLeft;
  int oresLeft;
};

class RestoredOres : public MiningBlockTest, public testing::WithParamInterface<RestoreCase> {};

// Saving a stage and restoring it leaves the ores a hit left, at every .5 boundary.
TEST_P(RestoredOres, AgreeWithTheOresTheHitLeft) {
  const RestoreCase c = GetParam();
  MiningBlock& hit = BlockWith(c.startingHP, c.oreWorth);
  hit.GetHit(c.startingHP - c.hpLeft, kPoint, kNormal);
  EXPECT_EQ(hit.currentOres, c.oresLeft);
  // Goes through the saved text and back, so the stage's formatting and parsing are part of what
  // must not shift an ore.
  const auto saved = Lodestride::ReadSavedStage(Engine::NumberText::FormatPersisted(hit.CurrentState()));
  ASSERT_TRUE(saved.has_value());
  MiningBlock& restored = BlockWith(c.startingHP, c.oreWorth);
  restored.SetState(*saved);
  // In the first case stage 3.6 is slightly low as a float, so plain scaling gives about 1.0000002
  // hit points instead of 1. Times 5 / 10 that is just over 0.5 and would round to 1 ore where the
  // hit left 0.
  EXPECT_DOUBLE_EQ(restored.CurrentHP(), c.hpLeft);
  EXPECT_EQ(restored.currentOres, c.oresLeft);
}

// The unrounded ores are 0.5, 1.5, 3.5 and 1.8, kept as 0, 2, 4 and 2: the halves go to the even
// neighbour, where rounding halves up would give 1 in the first case.
INSTANTIATE_TEST_SUITE_P(Boundaries, RestoredOres,
                         testing::Values(RestoreCase{10, 5, 1, 0}, RestoreCase{20, 10, 3, 2},
                                         RestoreCase{12, 6, 7, 4}, RestoreCase{10, 3, 6, 2}));

TEST_F(MiningBlockTest, ARestoredBlockShortOfStageFourKeepsHitPointsAndCanStillBeMined) {
  MiningBlock& hit = BlockWith(2.5, 3);
  hit.GetHit(2.0, kPoint, kNormal);
  ASSERT_FLOAT_EQ(hit.CurrentState(), 3.2f);
  MiningBlock& restored = BlockWith(2.5, 3);
  restored.SetState(hit.CurrentState());
  // Rounding hit points to whole numbers could turn this 0.5 into 0 while the stage is still short
  // of 4.
  EXPECT_GT(restored.CurrentHP(), 0.0);
  EXPECT_NEAR(restored.CurrentHP(), 0.5, 1e-6);
  RecordEvents();
  restored.GetHit(1.0, kPoint, kNormal);
  EXPECT_EQ(events, (std::vector<std::string>{"mined", "hit"}));
}

// ---- Look ------------------------------------------------------------------------------------

TEST_F(MiningBlockTest, DamageLowersTheBodyAndTopAndShowsABrokenTop) {
  MiningBlock& block = TakeBlock();
  // Height is 1 - stage / 4, so stage 1 gives 0.75. The top moves to the same height to keep
  // resting on the body.
  block.SetVisualBasedOnState(1.0f);
  EXPECT_FLOAT_EQ(block.blockObject->LocalScale().y, 0.75f);
  EXPECT_FLOAT_EQ(block.blockObject->LocalScale().x, 1.0f);
  EXPECT_FLOAT_EQ(block.topObject->LocalPosition().y, 0.75f);
  const Engine::Mesh* top = block.topObjMeshFilter->mesh.Get();
  ASSERT_NE(top, nullptr);
  const bool broken = top == block.randomTopObjs[1].mesh.Get() || top == block.randomTopObjs[2].mesh.Get();
  EXPECT_TRUE(broken);
  // Entry 0 is the intact top and either later entry may be chosen, so the test finds out which
  // one it got before comparing both of that entry's materials.
  const size_t variant = top == block.randomTopObjs[1].mesh.Get() ? 1 : 2;
  ASSERT_EQ(block.TopObjRenderer()->materials.size(), 2u);
  EXPECT_EQ(block.TopObjRenderer()->materials[0].Get(), block.randomTopObjs[variant].material0.Get());
  EXPECT_EQ(block.TopObjRenderer()->materials[1].Get(), block.randomTopObjs[variant].material1.Get());
  EXPECT_EQ(block.randomTopObjs[variant].material0.Get(), &MaterialNamed("RockInside_Ore01"));
  // Going back to 0 must undo mesh, material and scale, as a reused block would otherwise keep its
  // broken look.
  block.SetVisualBasedOnState(0.0f);
  EXPECT_EQ(block.topObjMeshFilter->mesh.Get(), block.randomTopObjs[0].mesh.Get());
  EXPECT_EQ(block.TopObjRenderer()->SharedMaterial(), &MaterialNamed("Block_Ore01"));
  EXPECT_FLOAT_EQ(block.blockObject->LocalScale().y, 1.0f);
}

TEST_F(MiningBlockTest, ATemplateWithOneTopCannotShowDamageButStillScales) {
  MiningBlock& block = TakeBlock();
  // Only the intact entry remains, so there is no index 1 or 2 to pick from, yet the height still
  // falls to 1 - 2 / 4.
  block.randomTopObjs.resize(1);
  block.SetVisualBasedOnState(2.0f);
  EXPECT_EQ(block.topObjMeshFilter->mesh.Get(), block.randomTopObjs[0].mesh.Get());
  EXPECT_FLOAT_EQ(block.blockObject->LocalScale().y, 0.5f);
}

// ---- Configuration ---------------------------------------------------------------------------

TEST_F(MiningBlockTest, SetAsBlockTakesTheOreOfTheTable) {
  MiningBlock& block = TakeBlock("Ore02");
  EXPECT_EQ(block.id, "Ore02");
  EXPECT_EQ(block.OreName(), "Ore02");
  EXPECT_EQ(block.startingHP, 20.0);
  EXPECT_EQ(block.CurrentHP(), 20.0);
  EXPECT_EQ(block.OreWorth(), 5);
  EXPECT_EQ(block.currentOres, 5);
  EXPECT_EQ(block.hitEffectName, "HitEffect_Ore02");
  EXPECT_EQ(block.BlockRenderer()->SharedMaterial(), &MaterialNamed("Block_Ore02"));
  EXPECT_EQ(block.TopObjRenderer()->SharedMaterial(), &MaterialNamed("Block_Ore02"));
  EXPECT_EQ(block.randomTopObjs[2].material0.Get(), &MaterialNamed("RockInside_Ore02"));
}

TEST_F(MiningBlockTest, AnOreMissingFromTheTableIsReportedAndChangesNothing) {
  struct Case {
    std::string name;
    std::string logged;
  };
  const Case cases[] = {{"Ore77", "[MiningBlock] There is not a definition for block with name: Ore77"},
                        {"", "[MiningBlock] There is not a definition for block with name: <blank>"}};
  for (const Case& c : cases) {
    MiningBlock& block = TakeBlock("Ore02");
    // Damaged first (20 - 5 = 15), so a configuration that refilled hit points before failing
    // would be noticed.
    block.GetHit(5.0, kPoint, kNormal);
    block.SetAsBlock(c.name);
    EXPECT_TRUE(Engine::Log::Contains(c.logged)) << c.logged;
    EXPECT_EQ(block.OreName(), "Ore02");
    EXPECT_EQ(block.id, "Ore02");
    EXPECT_DOUBLE_EQ(block.CurrentHP(), 15.0);
  }
}

TEST_F(MiningBlockTest, AMaterialTheLevelDoesNotHaveLeavesTheRendererAsItIs) {
  oreTable.definitionsDictionary["Ore01"].blockMaterial = "NoSuchMaterial";
  MiningBlock& block = TakeBlock("Ore01");
  EXPECT_EQ(block.BlockRenderer()->SharedMaterial(), nullptr);
  EXPECT_EQ(block.OreName(), "Ore01");
}

TEST_F(MiningBlockTest, WithoutAPoolNoBlockIsMade) {
  Engine::Destroy(pool->Owner());
  EXPECT_EQ(MiningBlock::GetMiningBlock("Ore01", {}, 0.0f), nullptr);
}

TEST_F(MiningBlockTest, ToStringGivesTheLocalPlaceAndTheState) {
  MiningBlock& block = TakeBlock();
  block.GetTransform().SetLocalPosition({2.0f, 0.0f, -3.0f});
  block.GetHit(kInfinite, kPoint, kNormal);
  EXPECT_EQ(block.ToString(), "(2.0, 0.0, -3.0);4;0;0");
  MiningBlock& damaged = TakeBlock();
  damaged.GetTransform().SetLocalPosition({0.25f, 1.0f, 0.0f});
  // Stage 2.5 leaves 3.75 hit points and 1.125 ores, written as the whole numbers 4 and 1. The
  // place has one decimal, so 0.25 becomes 0.2.
  damaged.SetState(2.5f);
  EXPECT_EQ(damaged.ToString(), "(0.2, 1.0, 0.0);2.5;4;1");
}

// ---- Preloaded pieces ------------------------------------------------------------------------

TEST_F(MiningBlockTest, PreloadedPiecesAreReleasedFirstAtTheHitPoint) {
  MiningBlock& block = TakeBlock();
  for (int i = 0; i < 4; ++i) block.PreloadOre();
  ASSERT_EQ(block.preloadedOres.size(), 3u) << "no more than the ores inside";
  EXPECT_TRUE(block.IsFullOfOres());
  // Copied out before the hit, which empties preloadedOres.
  std::vector<CollectableOre*> preloaded;
  for (const auto& piece : block.preloadedOres) preloaded.push_back(piece.Get());
  EXPECT_EQ(preloaded[0]->GetTransform().Position(), (Vector3{0.0f, 1.0f, 0.0f})) << "one unit above";
  block.GetHit(kInfinite, kPoint, kNormal);
  EXPECT_EQ(LivePieces(), 3) << "no new piece beside the preloaded ones";
  for (CollectableOre* piece : preloaded) {
    EXPECT_TRUE(piece->Owner().ActiveSelf());
    EXPECT_EQ(piece->GetTransform().Position(), kPoint);
  }
  EXPECT_TRUE(block.preloadedOres.empty());
}

TEST_F(MiningBlockTest, ABlockDeactivatedUnminedLetsGoOfItsPreloadedPiecesAndItsSkippedEffect) {
  MiningBlock& block = TakeBlock("Ore01");
  block.PreloadOre();
  block.PreloadOre();
  block.SetIgnoreHitEffect();
  block.Owner().SetActive(false);  // its row left the window
  EXPECT_EQ(LivePieces(), 0);
  EXPECT_TRUE(block.preloadedOres.empty());
  MiningBlock& reused = TakeBlock("Ore02");
  ASSERT_EQ(&reused, &block) << "the pool hands the same object out again";
  CollectableOre* piece = reused.SpitOre(kPoint);
  ASSERT_NE(piece, nullptr);
  EXPECT_EQ(piece->id, "Ore02") << "never a stale piece of the block's earlier ore";
  // Ore02's own effect is not in the pool, so an effect that exists is named here; otherwise a
  // count of 0 could not tell a leftover skip request from a missing effect.
  reused.hitEffectName = "HitEffect_Ore01";
  reused.GetHit(1.0, kPoint, kNormal);
  EXPECT_EQ(ActiveHitEffects(), 1);
}

TEST_F(MiningBlockTest, SetAsBlockLetsGoOfPreloadedPieces) {
  MiningBlock& block = TakeBlock("Ore01");
  block.PreloadOre();
  // The waiting pieces are Ore01; if kept, they would come out of an Ore02 block.
  block.SetAsBlock("Ore02");
  EXPECT_TRUE(block.preloadedOres.empty());
  EXPECT_EQ(LivePieces(), 0);
}

TEST_F(MiningBlockTest, AnEmptyBlockSpitsNothing) {
  MiningBlock& block = BlockWith(10.0, 0);
  EXPECT_EQ(block.SpitOre(kPoint), nullptr);
  EXPECT_EQ(block.currentOres, 0);
}

TEST_F(MiningBlockTest, ClearContainerDeactivatesEveryLoosePiece) {
  TakeBlock().GetHit(kInfinite, kPoint, kNormal);
  ASSERT_EQ(LivePieces(), 3);
  MiningBlock::ClearContainer();
  EXPECT_EQ(LivePieces(), 0);
  EXPECT_EQ(pool->IdleCount(CollectableOre::kPoolName), 3u);
}

}  // namespace
