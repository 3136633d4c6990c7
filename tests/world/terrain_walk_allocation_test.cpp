// A walk event that changes no row allocates nothing: the miner raises one every frame.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "miner/miner.h"
#include "tests/world/world_fixture.h"

namespace {

bool gCounting = false;
long gAllocations = 0;

}  // namespace

// Counts every allocation of this test program while a test asks for it.
void* operator new(std::size_t size) {
  if (gCounting) ++gAllocations;
  if (void* p = std::malloc(size != 0 ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

class TerrainWalkAllocations : public TestSupport::WorldFixture {};

TEST_F(TerrainWalkAllocations, AWalkThatChangesNoRowAllocatesNothing) {
  Lodestride::MiningTerrain& near = MakeTerrain("Near", TestSupport::FilledPicture(6, 200));
  Lodestride::MiningTerrain& far = MakeTerrain("Far", TestSupport::FilledPicture(6, 50), {0, 0, 500});
  near.LoadMiningTerrain();
  far.LoadMiningTerrain();
  WalkTo(20.0f);
  ASSERT_GT(near.LiveBlockCount(), 0u);
  gAllocations = 0;
  gCounting = true;
  for (int i = 0; i < 100; ++i) WalkTo(20.0f);
  gCounting = false;
  EXPECT_EQ(gAllocations, 0);
  EXPECT_EQ(far.LiveBlockCount(), 0u);
}

}  // namespace
