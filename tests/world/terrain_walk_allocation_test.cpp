// A walk event that changes no row allocates nothing: the miner raises one every frame.
#include <gtest/gtest.h>

#include "miner/miner.h"
#include "tests/support/allocation_counter.h"
#include "tests/world/world_fixture.h"

namespace {

class TerrainWalkAllocations : public TestSupport::WorldFixture {};

TEST_F(TerrainWalkAllocations, AWalkThatChangesNoRowAllocatesNothing) {
  Lodestride::MiningTerrain& near = MakeTerrain("Near", TestSupport::FilledPicture(6, 200));
  Lodestride::MiningTerrain& far = MakeTerrain("Far", TestSupport::FilledPicture(6, 50), {0, 0, 500});
  near.LoadMiningTerrain();
  far.LoadMiningTerrain();
  // This first walk brings in the rows around z = 20 and may allocate. Only the repeats at the
  // same place are measured.
  WalkTo(20.0f);
  ASSERT_GT(near.LiveBlockCount(), 0u);
  long allocations = 0;
  {
    // The count is copied out before the counter's scope ends, which keeps allocations made by the
    // assertions out of it.
    const TestSupport::AllocationCounter counting;
    for (int i = 0; i < 100; ++i) WalkTo(20.0f);
    allocations = counting.Count();
  }
  EXPECT_EQ(allocations, 0);
  EXPECT_EQ(far.LiveBlockCount(), 0u);
}

}  // namespace
