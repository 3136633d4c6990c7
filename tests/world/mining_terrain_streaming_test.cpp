// Terrain streaming: which rows have live blocks for a walk, stages carried between live blocks
// and records, hits kept to their own terrain, pool growth, and inactive terrains.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "foundation/save_keys.h"
#include "foundation/save_system.h"
#include "tests/world/world_fixture.h"

namespace {

using Lodestride::BlockState;
using Lodestride::MiningBlock;
using Lodestride::MiningTerrain;
using TestSupport::FilledPicture;

// An infinite hit uses up whatever hit points a block has left, so one call takes it to the mined
// stage.
constexpr double kInfinite = std::numeric_limits<double>::infinity();

class TerrainStreaming : public TestSupport::WorldFixture {
 protected:
  // The comparison is exact, so row places must be values a float holds without rounding, as the
  // whole and half numbers here are.
  static bool IsVisible(const MiningTerrain& terrain, float z) {
    const auto& rows = terrain.VisibleRows();
    return std::find(rows.begin(), rows.end(), z) != rows.end();
  }
  // Rows are indexed from the north: on the 25-row terrain below, row 0 is z = 12, row 2 is z = 10
  // and row 12 is z = 0. The index is unchecked and the result refers into the terrain's own
  // storage.
  static const BlockState& Record(const MiningTerrain& terrain, size_t row, size_t column = 0) {
    return terrain.StatesByZ()[row].states[column];
  }
  // Null when the record has no live block, so tests that dereference it at once must have walked
  // the row into the window first.
  static MiningBlock* LiveBlock(const MiningTerrain& terrain, size_t row, size_t column = 0) {
    return Record(terrain, row, column).blockObj.Get();
  }
  static float RecordStage(const MiningTerrain& terrain, size_t row, size_t column = 0) {
    return Record(terrain, row, column).state;
  }
  /// Loaded with no save: rows 12 north ... -12 south, 3 blocks each.
  MiningTerrain& LoadedTerrain(const std::string& name = "Pile", float diagramZ = -0.5f) {
    // A z of -0.5 puts the 25 rows on whole numbers. A z of 0 moves them all north by half a unit,
    // to places such as 10.5 and 9.5.
    MiningTerrain& terrain = MakeTerrain(name, FilledPicture(3, 25), {1.5f, 0, diagramZ});
    terrain.LoadMiningTerrain();
    return terrain;
  }
};

struct WindowCase {
  float diagramZ;
  float rowZ;
  bool visible;
};

class StreamingWindow : public TerrainStreaming, public testing::WithParamInterface<WindowCase> {};

TEST_P(StreamingWindow, RowsWithinTenUnitsOfTheMinerAreLive) {
  const WindowCase c = GetParam();
  MiningTerrain& terrain = LoadedTerrain("Pile", c.diagramZ);
  WalkTo(0.0f);
  // The list of visible rows and the records' block references are checked separately, because
  // they must agree for every column.
  EXPECT_EQ(IsVisible(terrain, c.rowZ), c.visible) << "row z " << c.rowZ;
  const auto row = std::find_if(terrain.StatesByZ().begin(), terrain.StatesByZ().end(),
                                [&](const auto& r) { return r.z == c.rowZ; });
  // Without this check, a row the terrain doesn't have would count as correctly hidden, and the
  // loop below would dereference the end iterator.
  ASSERT_NE(row, terrain.StatesByZ().end());
  for (const BlockState& record : row->states) EXPECT_EQ(bool(record.blockObj), c.visible);
}

// Whole-number rows test the exact edge: 10 is in and 11 is out. The half-unit rows show that a
// distance isn't rounded: 10.5 is out although 10 is in.
INSTANTIATE_TEST_SUITE_P(Bounds, StreamingWindow,
                         testing::Values(WindowCase{-0.5f, 10.0f, true}, WindowCase{-0.5f, -10.0f, true},
                                         WindowCase{-0.5f, 11.0f, false}, WindowCase{-0.5f, -11.0f, false},
                                         WindowCase{0.0f, 10.5f, false}, WindowCase{0.0f, -10.5f, false},
                                         WindowCase{0.0f, 9.5f, true}, WindowCase{0.0f, -9.5f, true}));

TEST_F(TerrainStreaming, LiveBlocksStandOnTheirRecordsUnderTheContainer) {
  MiningTerrain& terrain = LoadedTerrain();
  WalkTo(0.0f);
  // Both edges count, so z = 10 down to z = -10 is 21 rows of 3 blocks, 63 in all.
  EXPECT_EQ(terrain.LiveBlockCount(), 21u * 3u);
  MiningBlock* block = LiveBlock(terrain, 2, 1);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(block->GetTransform().Position(), Record(terrain, 2, 1).worldPosition);
  EXPECT_EQ(block->GetTransform().Parent(), terrain.blocksContainer.Get());
  EXPECT_EQ(block->OreName(), "Ore01");
  // Addresses are compared: the lookup must return the stored record itself, not an equal copy.
  EXPECT_EQ(terrain.RecordOf(*block), &Record(terrain, 2, 1));
}

TEST_F(TerrainStreaming, WalkingFarAwayHidesEveryRowAndWalkingBackShowsTheSameStages) {
  MiningTerrain& terrain = LoadedTerrain();
  WalkTo(0.0f);
  // A hit of 6 leaves 4 hit points, so the block started with 10. The mined stage is 4, and 6/10
  // of it gives the 2.4 expected below.
  LiveBlock(terrain, 12, 1)->GetHit(6.0, {}, {});
  WalkTo(100.0f);
  EXPECT_EQ(terrain.LiveBlockCount(), 0u);
  EXPECT_TRUE(terrain.VisibleRows().empty());
  // Hiding a damaged block must not release pieces as mining does, so the count stays at the hit's
  // two.
  EXPECT_EQ(LivePieces(), 2) << "only the pieces the hit released";
  WalkTo(0.0f);
  MiningBlock* back = LiveBlock(terrain, 12, 1);
  ASSERT_NE(back, nullptr);
  EXPECT_FLOAT_EQ(back->CurrentState(), 2.4f);
  EXPECT_DOUBLE_EQ(back->CurrentHP(), 4.0);
  EXPECT_EQ(back->currentOres, 1);
  EXPECT_FLOAT_EQ(Record(terrain, 12, 0).state, 0.0f);
}

TEST_F(TerrainStreaming, AStageSurvivesItsRowLeavingAndReturning) {
  MiningTerrain& terrain = LoadedTerrain();
  WalkTo(0.0f);
  LiveBlock(terrain, 2)->GetHit(6.0, {}, {});  // row z = 10
  EXPECT_FLOAT_EQ(RecordStage(terrain, 2), 2.4f) << "the record follows every hit";
  // The window moves to z = 9 ... -11: row 10 leaves and row -11 enters, while the rows between
  // stay live.
  WalkTo(-1.0f);
  EXPECT_FALSE(IsVisible(terrain, 10.0f));
  WalkTo(0.0f);
  EXPECT_FLOAT_EQ(LiveBlock(terrain, 2)->CurrentState(), 2.4f);
}

TEST_F(TerrainStreaming, ABlockTakenBackAtOnceStaysUnderTheContainer) {
  MiningTerrain& terrain = LoadedTerrain();
  WalkTo(0.0f);
  WalkTo(-1.0f);  // row z = 10 goes back to the pool...
  WalkTo(0.0f);   // ...and takes the same blocks again before the pool's delayed re-parent
  // Waits long enough for a pending re-parent to run. Checked earlier, the parent would look right
  // even if that delayed step later moved the block away.
  Seconds(0.3f);
  for (const BlockState& record : terrain.StatesByZ()[2].states) {
    ASSERT_TRUE(record.blockObj);
    EXPECT_EQ(record.blockObj->GetTransform().Parent(), terrain.blocksContainer.Get());
  }
  // Still 63 although row -11 came in on the second walk: the leaving row's blocks must be back in
  // the pool before the entering row asks for any.
  EXPECT_EQ(PoolInstantiations(MiningBlock::kPoolName), 21 * 3);
}

TEST_F(TerrainStreaming, AMinedBlockIsNotMadeAgainWhenItsRowReturns) {
  MiningTerrain& terrain = LoadedTerrain();
  WalkTo(0.0f);
  MiningBlock* block = LiveBlock(terrain, 5);
  block->GetHit(kInfinite, {}, {});
  EXPECT_EQ(RecordStage(terrain, 5), 4.0f);
  EXPECT_FALSE(Record(terrain, 5).blockObj);
  // The block is still read here, after it was mined, so mining has to leave the object in
  // existence and cut only its link to the record.
  EXPECT_EQ(terrain.RecordOf(*block), nullptr);
  WalkTo(100.0f);
  WalkTo(0.0f);
  EXPECT_FALSE(Record(terrain, 5).blockObj);
  // The hole belongs to one cell; its neighbour in the same row is made again.
  EXPECT_TRUE(Record(terrain, 5, 1).blockObj);
}

TEST_F(TerrainStreaming, SavedStagesShowAtTheFirstWalk) {
  // Each entry is column, row index and stage: column 0 of row 12 at stage 1.5, and column 1 of
  // the same row mined at 4. It must be stored under the terrain's name before the terrain loads.
  Lodestride::SaveSystem::SetString(Lodestride::SaveKeys::TerrainStates("Pile"), "[0;12;1.5][1;12;4]");
  MiningTerrain& terrain = LoadedTerrain();
  EXPECT_EQ(terrain.LiveBlockCount(), 0u) << "no row is live before a walk";
  WalkTo(0.0f);
  EXPECT_FLOAT_EQ(LiveBlock(terrain, 12, 0)->CurrentState(), 1.5f);
  EXPECT_EQ(LiveBlock(terrain, 12, 1), nullptr);
}

TEST_F(TerrainStreaming, AHitOnOneTerrainNeverChangesAnother) {
  // Both terrains get the same origin and picture, so their cells coincide. A hit can't be matched
  // to its terrain by place, only by the block's own link.
  MiningTerrain& a = LoadedTerrain("A");
  MiningTerrain& b = LoadedTerrain("B");
  WalkTo(0.0f);
  LiveBlock(a, 12)->GetHit(kInfinite, {}, {});
  LiveBlock(a, 11)->GetHit(3.0, {}, {});
  TakeBlock().GetHit(kInfinite, {}, {});  // a block no terrain streams
  EXPECT_EQ(RecordStage(a, 12), 4.0f);
  for (const auto& row : b.StatesByZ()) {
    for (const BlockState& record : row.states) EXPECT_EQ(record.state, 0.0f);
  }
  EXPECT_TRUE(Record(b, 12).blockObj);
}

TEST_F(TerrainStreaming, ThePoolGrowsOnlyToTheLargestLiveSet) {
  MiningTerrain& terrain = MakeTerrain("Long", FilledPicture(4, 60), {2, 0, 0});
  terrain.LoadMiningTerrain();
  size_t largest = 0;
  // Quarter steps are exact in binary, so the miner lines up exactly with rows. Only then do both
  // edges of the 20-unit window hold a row, giving 21 instead of 20.
  for (float z = -60.0f; z <= 60.0f; z += 0.25f) {
    WalkTo(z);
    largest = std::max(largest, terrain.LiveBlockCount());
  }
  // Walking back makes rows enter from the other side, at a different step, and must need no more
  // blocks.
  for (float z = 60.0f; z >= -60.0f; z -= 0.75f) {
    WalkTo(z);
    largest = std::max(largest, terrain.LiveBlockCount());
  }
  EXPECT_EQ(largest, 21u * 4u);
  EXPECT_EQ(static_cast<size_t>(PoolInstantiations(MiningBlock::kPoolName)), largest);
}

TEST_F(TerrainStreaming, ADeactivatedTerrainGivesItsBlocksBackSavesAndIgnoresWalksAndHits) {
  MiningTerrain& terrain = LoadedTerrain();
  WalkTo(0.0f);
  MiningBlock* block = LiveBlock(terrain, 12);
  block->GetHit(6.0, {}, {});
  terrain.Owner().SetActive(false);
  EXPECT_EQ(terrain.LiveBlockCount(), 0u);
  EXPECT_TRUE(terrain.VisibleRows().empty());
  EXPECT_FALSE(block->Owner().ActiveSelf());
  const std::string saved = Lodestride::SaveSystem::GetString(Lodestride::SaveKeys::TerrainStates("Pile"));
  // Only the start of the entry is matched, since the stage may be written with more digits than
  // 2.4.
  EXPECT_NE(saved.find("[0;12;2.4"), std::string::npos) << saved;
  WalkTo(0.0f);
  EXPECT_EQ(terrain.LiveBlockCount(), 0u);
  terrain.Owner().SetActive(true);
  WalkTo(0.0f);
  EXPECT_EQ(terrain.LiveBlockCount(), 21u * 3u) << "no holes after reactivation";
  EXPECT_FLOAT_EQ(LiveBlock(terrain, 12)->CurrentState(), 2.4f);
}

TEST_F(TerrainStreaming, BlocksAnInactiveTerrainGaveBackServeAnotherWithoutTouchingIt) {
  MiningTerrain& a = LoadedTerrain("A");
  WalkTo(0.0f);
  a.Owner().SetActive(false);
  MiningTerrain& b = LoadedTerrain("B");
  WalkTo(0.0f);
  EXPECT_EQ(PoolInstantiations(MiningBlock::kPoolName), 21 * 3) << "B took A's blocks back from the pool";
  // These blocks served the first terrain before. A link left over from then would write the hits
  // into its records.
  LiveBlock(b, 12)->GetHit(kInfinite, {}, {});
  LiveBlock(b, 11)->GetHit(6.0, {}, {});
  EXPECT_EQ(RecordStage(a, 12), 0.0f);
  EXPECT_EQ(RecordStage(a, 11), 0.0f);
  EXPECT_EQ(RecordStage(b, 12), 4.0f);
  a.Owner().SetActive(true);
  // Both terrains now want the same rows, so the first one must take other blocks and leave those
  // in use alone.
  WalkTo(0.0f);
  EXPECT_TRUE(Record(b, 11).blockObj) << "A never deactivates B's live blocks";
}

TEST_F(TerrainStreaming, DeactivatingARecordWithoutALiveBlockDoesNothing) {
  MiningTerrain& terrain = LoadedTerrain();
  // A copy of a record that has no block yet, as nobody has walked. Changing its stage doesn't
  // touch the terrain.
  BlockState record = Record(terrain, 0);
  record.state = 1.0f;
  terrain.DeactivateBlock(record);
  EXPECT_EQ(record.state, 1.0f);
  WalkTo(0.0f);
  MiningBlock* block = LiveBlock(terrain, 12);
  // The block is destroyed behind the terrain's back, so the walk away meets a record whose
  // reference has gone empty and must keep its stage.
  Engine::Destroy(block->Owner());
  WalkTo(100.0f);
  EXPECT_EQ(RecordStage(terrain, 12), 0.0f);
  EXPECT_EQ(terrain.LiveBlockCount(), 0u);
}

TEST_F(TerrainStreaming, ACellIsFoundByItsWorldPlaceWhetherOrNotItsBlockIsLive) {
  MiningTerrain& terrain = MakeTerrain("Holes", TestSupport::Picture({"R.RR", "RR.R"}), {10, 0, 10});
  // No walk happens in this test, so the lookup has to work from the records alone.
  const BlockState& record = Record(terrain, 1, 1);
  EXPECT_EQ(terrain.RecordAt(record.worldPosition), &record);
  // Height is ignored, and 0.3 to the side is still within the cell's half unit.
  EXPECT_EQ(terrain.RecordAt(record.worldPosition + Engine::Vector3{0.3f, 5.0f, -0.3f}), &record);
  EXPECT_EQ(terrain.RecordAt(Record(terrain, 0, 0).worldPosition + Engine::Vector3{1, 0, 0}), nullptr) << "a hole";
  EXPECT_EQ(terrain.RecordAt({0, 0, 0}), nullptr);
  EXPECT_EQ(terrain.RecordAt({10, 0, 30}), nullptr);
}

TEST_F(TerrainStreaming, ABlockNoTerrainStreamsIsNoTerrainsRecord) {
  MiningTerrain& terrain = LoadedTerrain();
  WalkTo(0.0f);
  MiningBlock& stray = TakeBlock();
  EXPECT_EQ(terrain.RecordOf(stray), nullptr);
  stray.GetHit(kInfinite, {}, {});
  // Mining the stray block must not be counted against the terrain's 63.
  EXPECT_EQ(terrain.LiveBlockCount(), 21u * 3u);
}

}  // namespace
