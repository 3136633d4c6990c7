// The engine's invariant check: it stops a checking build at a broken invariant, naming it,
// and leaves no trace, not even the condition's work, in the other builds.
#include <gtest/gtest.h>

#include "engine/core/assert.h"

namespace {

TEST(Assert, ABrokenInvariantStopsACheckingBuildAndCostsNothingElsewhere) {
#ifdef LODESTRIDE_ASSERTIONS
  EXPECT_DEATH(LODESTRIDE_ASSERT(1 + 1 == 3, "arithmetic"), "invariant broken: arithmetic");
  LODESTRIDE_ASSERT(1 + 1 == 2, "arithmetic");
#else
  int evaluated = 0;
  LODESTRIDE_ASSERT(++evaluated > 0, "never evaluated");
  EXPECT_EQ(evaluated, 0) << "the condition compiles away";
#endif
}

}  // namespace
