// A building's level and prices: its own, or bound to its kind's static. A copied building (a
// template instantiation) must keep its own value apart from the original's, or share the same
// static; assigning one value to another passes the number, never the binding.
#include <gtest/gtest.h>

#include "economy/upgrade_value.h"
#include "engine/core/statics.h"

namespace {

using Lodestride::UpgradeValue;

/// A kind's price, as a class static holds it (reset before every test).
Engine::StaticValue<double> kindPrice{100.0};

TEST(UpgradeValue, AnOwnValueIsCopiedApartFromTheOriginal) {
  UpgradeValue<int> original;
  original = 3;
  UpgradeValue<int> copy(original);
  original += 2;
  EXPECT_EQ(copy, 3);
  EXPECT_EQ(original, 5);
}

TEST(UpgradeValue, ASharedValueIsTheKindsStaticInEveryCopy) {
  UpgradeValue<double> first(kindPrice);
  UpgradeValue<double> copy(first);
  copy -= 40.0;
  EXPECT_EQ(first, 60.0);
  EXPECT_EQ(kindPrice, 60.0);
}

TEST(UpgradeValue, AssigningOneValueToAnotherPassesTheNumberNotTheBinding) {
  UpgradeValue<double> shared(kindPrice);
  UpgradeValue<double> own;
  shared = own = 500.0;
  own = 7.0;
  EXPECT_EQ(kindPrice, 500.0) << "the shared value took the number and stays bound";
  own = shared;
  kindPrice = 1.0;
  EXPECT_EQ(own, 500.0) << "the own value took the number, not the binding";
}

}  // namespace
