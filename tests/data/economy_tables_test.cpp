// The economy tables: designed rows read as written, growth beyond the last row in single
// precision with half-to-even rounding, the stack's starting override, the idle miner's clamp
// to its last row, row filling by SetData, and growth so far out that a float overflows.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <vector>

#include "data/idle_miner_table.h"
#include "data/ore_table.h"
#include "data/pickaxe_table.h"
#include "data/stack_capacity_table.h"
#include "engine/core/log.h"

namespace {

using Lodestride::IdleMinerTable;
using Lodestride::OreDefinition;
using Lodestride::OreTable;
using Lodestride::PickaxeTable;
using Lodestride::StackCapacityTable;

// Builds each table row by row, mostly through SetData, and reads it back through its getters.
// Inside the designed rows a getter answers the row itself. Past them the pickaxe and stack tables
// multiply the last row by a multiplier raised to the number of levels beyond it, then round once,
// while the idle miner table repeats its last row. Tables are made fresh for each test; the log,
// which two tests read, is the only state outside them. The last tests go as far as level INT_MAX,
// where this bound is the ceiling for prices and damage.
constexpr double kLargestDouble = std::numeric_limits<double>::max();

// Prices as given; damage rows are the prices doubled, so a mix-up of the two shows.
PickaxeTable Pickaxe(const std::vector<double>& prices, float priceMultiplier,
                     float damageMultiplier = 1.0f) {
  PickaxeTable table;
  table.priceInfiniteMultiplier = priceMultiplier;
  table.damageInfiniteMultiplier = damageMultiplier;
  for (size_t level = 0; level < prices.size(); ++level) {
    table.SetData(static_cast<int>(level), prices[level], prices[level] * 2);
  }
  return table;
}

StackCapacityTable Stack(const std::vector<int>& capacities, float capacityMultiplier,
                         float priceMultiplier = 1.0f) {
  StackCapacityTable table;
  table.capacityInfiniteMultiplier = capacityMultiplier;
  table.priceInfiniteMultiplier = priceMultiplier;
  for (size_t level = 0; level < capacities.size(); ++level) {
    // The price rows are 100 x level, so level 0 is free: three capacities give prices 0, 100 and
    // 200, and growth past them starts from 200. A single capacity leaves a price row of 0, whose
    // growth stays 0.
    table.SetData(static_cast<int>(level), 100.0 * static_cast<double>(level), capacities[level]);
  }
  return table;
}

struct PriceCase {
  const char* what;
  std::vector<double> prices;
  float multiplier;
  int level;
  double expected;
};

TEST(PickaxeTableTest, PricesWithinAndBeyondTheRows) {
  // The last row leaves the step of ten, so only growth from row 9 gives the expected numbers:
  // level 10 is one step past it, 1000 x 1.5, and level 11 is two.
  const std::vector<double> tenRows{0, 10, 20, 30, 40, 50, 60, 70, 80, 1000};
  const PriceCase cases[] = {
      {"a designed row is answered as written, not rounded", {0, 7, 2.5}, 1.5f, 2, 2.5},
      {"one past the last row grows once and rounds", {0, 7, 2.5}, 1.5f, 3, 4},
      {"first level past ten rows", tenRows, 1.5f, 10, 1500},
      {"1000 x 1.5^2", tenRows, 1.5f, 11, 2250},
      {"4.5 rounds down to the even 4", {0, 3}, 1.5f, 2, 4},
      {"7.5 rounds up to the even 8", {0, 5}, 1.5f, 2, 8},
      {"the power is single precision: 1.5^16 loses its last unit",
       {65536}, 1.5f, 16, 43046720},
  };
  // EXPECT_EQ compares doubles exactly, which the precision case needs: 3^16 is 43046721, too long
  // for a float's 24 bits, so the nearest float is 43046720 and a power taken in double precision
  // would miss by one.
  for (const PriceCase& c : cases) {
    EXPECT_EQ(Pickaxe(c.prices, c.multiplier).GetLevelPrice(c.level), c.expected) << c.what;
  }
}

TEST(PickaxeTableTest, DamageGrowsByItsOwnMultiplier) {
  const PickaxeTable table = Pickaxe({5, 10, 20}, 3.0f, 1.25f);
  EXPECT_EQ(table.GetLevelDamage(1), 20);
  EXPECT_EQ(table.GetLevelDamage(2), 40);
  EXPECT_EQ(table.GetLevelDamage(3), 50);        // 40 x 1.25
  EXPECT_EQ(table.GetLevelDamage(4), 62);        // 62.5 to the even 62
  EXPECT_EQ(table.GetLevelPrice(3), 60);         // 20 x 3, the price multiplier
}

TEST(PickaxeTableTest, SetDataFillsEveryRowUpToTheLevel) {
  PickaxeTable table;
  table.SetData(7, 900, 45);
  ASSERT_EQ(table.upgrades.size(), 8u);
  for (size_t level = 0; level < 7; ++level) {
    EXPECT_EQ(table.upgrades[level].price, 0) << "row " << level;
    EXPECT_EQ(table.upgrades[level].damage, 0) << "row " << level;
  }
  EXPECT_EQ(table.upgrades[7].price, 900);
  EXPECT_EQ(table.upgrades[7].damage, 45);

  // Writing a lower level replaces that row in place: the size stays 8, so the rows above it are
  // not cut off.
  table.SetData(3, 40, 12);
  EXPECT_EQ(table.upgrades.size(), 8u);
  EXPECT_EQ(table.GetLevelPrice(3), 40);
  EXPECT_EQ(table.GetLevelDamage(3), 12);
}

TEST(PickaxeTableTest, NegativeLevelsReadLevelZeroAndAreNeverWritten) {
  PickaxeTable table = Pickaxe({4, 8}, 2.0f);
  // Levels below 0 are clamped to row 0, price 4 and damage 8. Writing is stricter than reading: a
  // negative level changes no row, adds none, and is reported in the log.
  EXPECT_EQ(table.GetLevelPrice(-3), 4);
  EXPECT_EQ(table.GetLevelDamage(-1), 8);
  table.SetData(-1, 99, 99);
  EXPECT_EQ(table.upgrades.size(), 2u);
  EXPECT_EQ(table.upgrades[0].price, 4);
  EXPECT_TRUE(Engine::Log::Contains("PickaxeTable: level -1 refused"));
}

struct CapacityCase {
  const char* what;
  std::vector<int> capacities;
  float multiplier;
  int level;
  int expected;
};

TEST(StackCapacityTableTest, CapacitiesWithinAndBeyondTheRows) {
  // The product, too, is rounded to single precision before it becomes an integer. The float
  // nearest 1.1 is slightly above it, so 15 x 1.1 in double precision would be just over 16.5 and
  // give 17; as a float product it lands on 16.5 and gives 16.
  const CapacityCase cases[] = {
      {"a designed row", {12, 25}, 1.1f, 1, 25},
      {"25 x 1.1 is 27.5 in single precision, to the even 28", {12, 25}, 1.1f, 2, 28},
      {"10 x 1.25 is 12.5, to the even 12", {10}, 1.25f, 1, 12},
      {"15 x 1.1 is exactly 16.5 in single precision, to the even 16", {15}, 1.1f, 1, 16},
      {"two levels past: 10 x 1.25^2 = 15.625", {10}, 1.25f, 2, 16},
  };
  for (const CapacityCase& c : cases) {
    EXPECT_EQ(Stack(c.capacities, c.multiplier).GetLevelCapacity(c.level), c.expected) << c.what;
  }
}

TEST(StackCapacityTableTest, PriceGrowsLikeThePickaxePrice) {
  const StackCapacityTable table = Stack({10, 12, 15}, 1.1f, 1.25f);
  EXPECT_EQ(table.GetLevelPrice(2), 200);
  EXPECT_EQ(table.GetLevelPrice(3), 250);
  // Rounding happens once, at the end. Rounding at each level would give 250, then 312 from 312.5,
  // then 390, one short of the expected 391.
  EXPECT_EQ(table.GetLevelPrice(5), 391);  // 200 x 1.25^3 = 390.625
}

TEST(StackCapacityTableTest, InitialCapacityOverrideReplacesEveryRow) {
  StackCapacityTable table = Stack({12, 15, 18, 22, 27}, 1.25f, 1.25f);
  table.SetABInitialCapacity(500, 20);
  // Five rows give way to two: row 0 holds the given capacity at price 0, row 1 holds 20 x 1.25 =
  // 25 at the given price. Later levels grow from row 1, so the old rows have no say in them.
  ASSERT_EQ(table.upgrades.size(), 2u);
  EXPECT_EQ(table.GetLevelCapacity(0), 20);
  EXPECT_EQ(table.GetLevelPrice(0), 0);
  EXPECT_EQ(table.GetLevelCapacity(1), 25);
  EXPECT_EQ(table.GetLevelPrice(1), 500);
  EXPECT_EQ(table.GetLevelCapacity(2), 31);  // 31.25
  EXPECT_EQ(table.GetLevelPrice(2), 625);
}

TEST(StackCapacityTableTest, InitialCapacityRoundsItsSecondRowHalfToEven) {
  // The override needs no earlier rows, but capacityInfiniteMultiplier must be set before the
  // call, since row 1 is computed from it there.
  StackCapacityTable table;
  table.capacityInfiniteMultiplier = 1.25f;
  table.SetABInitialCapacity(80, 10);
  EXPECT_EQ(table.GetLevelCapacity(1), 12);  // 12.5
}

TEST(StackCapacityTableTest, SetDataFillsEveryRowUpToTheLevel) {
  StackCapacityTable table;
  table.SetData(4, 300, 40);
  ASSERT_EQ(table.upgrades.size(), 5u);
  EXPECT_EQ(table.upgrades[2].capacity, 0);
  EXPECT_EQ(table.upgrades[2].price, 0);
  EXPECT_EQ(table.GetLevelCapacity(4), 40);
  EXPECT_EQ(table.GetLevelPrice(4), 300);
}

// Five rows for levels 0 to 4, rebuilt before each test. Each field differs from row to row, so a
// read from a neighbouring row shows.
class IdleMinerTableTest : public testing::Test {
 protected:
  IdleMinerTable table;

  void SetUp() override {
    for (int level = 0; level < 5; ++level) {
      table.SetData(level, 1000.0 * level, "Ore0" + std::to_string(level + 1), 10 * (level + 1),
                    30.0f + level);
    }
  }
};

TEST_F(IdleMinerTableTest, LevelsPastTheLastRowReadTheLastRow) {
  EXPECT_EQ(table.GetLevelPrice(9), 4000);
  EXPECT_EQ(table.GetLevelMiningOre(9), "Ore05");
  EXPECT_EQ(table.GetLevelMaxCapacity(9), 50);
  EXPECT_EQ(table.GetLevelTimeToFillUp(9), 34.0f);
}

TEST_F(IdleMinerTableTest, LevelsWithinTheTableReadTheirRow) {
  EXPECT_EQ(table.GetLevelPrice(2), 2000);
  EXPECT_EQ(table.GetLevelMiningOre(2), "Ore03");
  EXPECT_EQ(table.GetLevelMaxCapacity(4), 50);
  EXPECT_EQ(table.GetLevelTimeToFillUp(0), 30.0f);
  EXPECT_EQ(table.GetLevelMiningOre(-2), "Ore01");
}

TEST_F(IdleMinerTableTest, MaxLevelIsTheRowCount) {
  // Levels count from 0 but the limit is the row count: with five rows, level 4 reads the last row
  // and is not yet the maximum, while level 5 is, though it reads that same row.
  EXPECT_TRUE(table.IsMaxLevel(5));
  EXPECT_TRUE(table.IsMaxLevel(9));
  EXPECT_FALSE(table.IsMaxLevel(4));
  EXPECT_FALSE(table.IsMaxLevel(0));
}

TEST(IdleMinerTableSetDataTest, FillsEmptyRowsBeforeTheLevel) {
  IdleMinerTable table;
  table.SetData(2, 50, "Ore02", 20, 45.5f);
  ASSERT_EQ(table.idleMinerDefinitions.size(), 3u);
  EXPECT_EQ(table.idleMinerDefinitions[1].miningOre, "");
  EXPECT_EQ(table.idleMinerDefinitions[1].maxCapacity, 0);
  EXPECT_EQ(table.GetLevelMiningOre(2), "Ore02");
  EXPECT_EQ(table.GetLevelTimeToFillUp(2), 45.5f);
}

TEST(EmptyTablesTest, AnswerZeroAndLogOncePerTable) {
  // Seven calls but three errors: each table reports its emptiness once and stays quiet
  // afterwards. With a row count of 0, an empty table is at its maximum level from level 0 on.
  const PickaxeTable pickaxe;
  const StackCapacityTable stack;
  const IdleMinerTable idle;
  EXPECT_EQ(pickaxe.GetLevelPrice(3), 0);
  EXPECT_EQ(pickaxe.GetLevelDamage(0), 0);
  EXPECT_EQ(stack.GetLevelCapacity(1), 0);
  EXPECT_EQ(stack.GetLevelPrice(1), 0);
  EXPECT_EQ(idle.GetLevelMiningOre(0), "");
  EXPECT_EQ(idle.GetLevelMaxCapacity(0), 0);
  EXPECT_TRUE(idle.IsMaxLevel(0));
  EXPECT_EQ(Engine::Log::Count(Engine::LogLevel::Error), 3);
  EXPECT_TRUE(Engine::Log::Contains("PickaxeTable has no rows"));
  EXPECT_TRUE(Engine::Log::Contains("StackCapacityTable has no rows"));
  EXPECT_TRUE(Engine::Log::Contains("IdleMinerTable has no rows"));
}

TEST(OreTableTest, SetDataOverwritesKnownOresOnly) {
  OreTable table;
  OreDefinition gold;
  gold.hudSprite = "OreIcon_Ore03";
  gold.hitEffectName = "HitEffect_Ore03";
  table.definitionsDictionary["Ore03"] = gold;

  table.SetData("Ore03", 120, 3, 6.5);
  // An unknown name adds no entry. For a known one only the three numbers are written, so the
  // sprite and effect names set beforehand survive.
  table.SetData("Ore09", 999, 9, 99);

  ASSERT_EQ(table.definitionsDictionary.size(), 1u);
  const OreDefinition& ore = table.definitionsDictionary.at("Ore03");
  EXPECT_EQ(ore.blockHp, 120);
  EXPECT_EQ(ore.blockOreWorth, 3);
  EXPECT_EQ(ore.price, 6.5);
  EXPECT_EQ(ore.hudSprite, "OreIcon_Ore03");
  EXPECT_EQ(ore.hitEffectName, "HitEffect_Ore03");
}

// 1.5^218 still fits a float, 1.5^219 does not: the answer must go on growing, stay finite, and
// stay what the single-precision rule gives while the power fits.
TEST(TableGrowthOverflowTest, PricesKeepGrowingPastTheFloatRangeAndStayFinite) {
  const PickaxeTable table = Pickaxe({1}, 1.5f, 1.5f);
  const double lastFloatPower =
      static_cast<float>(std::pow(1.5, 218.0));  // the single-precision power, rounded
  EXPECT_EQ(table.GetLevelPrice(218), std::nearbyint(lastFloatPower));
  const double beyond = table.GetLevelPrice(219);
  EXPECT_TRUE(std::isfinite(beyond));
  EXPECT_GT(beyond, table.GetLevelPrice(218));
  // Past the float range the power must come from double precision: the ratio has to hold to
  // 1e-12, far finer than a float's seven or so digits.
  EXPECT_NEAR(beyond / std::pow(1.5, 219.0), 1.0, 1e-12);
  EXPECT_EQ(table.GetLevelPrice(INT_MAX), kLargestDouble);
  EXPECT_EQ(table.GetLevelDamage(INT_MAX), kLargestDouble);
}

TEST(TableGrowthOverflowTest, ZeroRowsStayZeroFarOut) {
  const PickaxeTable table = Pickaxe({0}, 1.5f, 1.5f);
  // Zero times an infinite power would be NaN, which equals nothing, so a zero row must answer 0
  // even where the power overflows.
  EXPECT_EQ(table.GetLevelPrice(INT_MAX), 0);
  const StackCapacityTable stack = Stack({0}, 1.5f);
  EXPECT_EQ(stack.GetLevelCapacity(INT_MAX), 0);
}

TEST(TableGrowthOverflowTest, CapacitySaturatesAtTheLargestInt) {
  const StackCapacityTable table = Stack({25}, 1.1f, 1.1f);
  // 25 x 1.1^150 is about 40 million, well inside an int. By level 193 the product is about 2.4
  // billion, and converting that to int without a clamp would be undefined.
  EXPECT_LT(table.GetLevelCapacity(150), INT_MAX);
  EXPECT_GT(table.GetLevelCapacity(150), 0);
  EXPECT_EQ(table.GetLevelCapacity(193), INT_MAX);   // past 2^31, the float power still finite
  EXPECT_EQ(table.GetLevelCapacity(2000), INT_MAX);  // the float power overflowed
  EXPECT_EQ(table.GetLevelCapacity(INT_MAX), INT_MAX);
  EXPECT_TRUE(std::isfinite(table.GetLevelPrice(INT_MAX)));
}

}  // namespace
