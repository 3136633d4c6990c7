// Statics registered with the reset registry start fresh in every test.
#include <gtest/gtest.h>

#include "engine/core/statics.h"

namespace {

// Checks that registered statics return to their first values and that a reset runs its registered
// steps. The first two tests are a pair: one changes the values, the next expects them restored,
// which proves something only if both run in that order in one process.
struct Flags {
  static inline Engine::StaticValue<bool> DoubleOres{false};
  static inline Engine::StaticValue<int> SharedLevel{3};
};

TEST(Statics, ChangedInOneTest) {
  Flags::DoubleOres = true;
  Flags::SharedLevel = 9;
  EXPECT_TRUE(Flags::DoubleOres);
}

TEST(Statics, AreBackToTheirFirstValueInTheNext) {
  EXPECT_FALSE(Flags::DoubleOres);
  EXPECT_EQ(Flags::SharedLevel.Get(), 3);
}

int gResets = 0;

TEST(Statics, ResetRunsEveryRegisteredStep) {
  Engine::Statics::Register([] { ++gResets; });
  // Counting from here leaves out resets that ran earlier.
  const int before = gResets;
  Engine::Statics::ResetAll();
  Engine::Statics::ResetAll();
  EXPECT_EQ(gResets, before + 2);
}

}  // namespace
