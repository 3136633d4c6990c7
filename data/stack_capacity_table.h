// The backpack's levels: how many ore pieces the stack holds and the coins to reach each level.
// Levels past the last row grow from it by the table's multipliers; the first stack building
// may replace the designed start with its own two rows (SetABInitialCapacity).
#pragma once

#include <vector>

#include "data/table_growth.h"
#include "engine/core/asset.h"

namespace Lodestride {

struct StackUpgradeDefinition {
  StackUpgradeDefinition() = default;
  StackUpgradeDefinition(int capacity, double price) : capacity(capacity), price(price) {}

  int capacity = 0;
  double price = 0;
};

class StackCapacityTable : public Engine::Asset {
 public:
  float priceInfiniteMultiplier = 1;
  float capacityInfiniteMultiplier = 1;
  /// From this capacity on the stack building's prices carry `inflationMultiplier`.
  int stackThresholdForInflation = 0;
  float inflationMultiplier = 1;
  /// Index = stack level.
  std::vector<StackUpgradeDefinition> upgrades;

  /// Row `currentLevel`'s price as designed; beyond the last row, the last price grown by
  /// `priceInfiniteMultiplier` per level and rounded half-to-even. A negative level reads
  /// level 0; an empty table answers 0 and logs once.
  double GetLevelPrice(int currentLevel) const;
  /// Row `currentLevel`'s capacity; beyond the last row, the last capacity grown by
  /// `capacityInfiniteMultiplier` in single precision, rounded half-to-even, kept within
  /// 0..INT_MAX. Negative levels and empty tables as GetLevelPrice.
  int GetLevelCapacity(int currentLevel) const;
  /// Appends zero rows until row `level` exists, then sets it. A negative level is refused
  /// with a log line.
  void SetData(int level, double price, int capacity);
  /// Replaces every row by two: `capacity` for free, then capacity x
  /// `capacityInfiniteMultiplier` (single precision, rounded half-to-even) for `price`.
  void SetABInitialCapacity(double price, int capacity);

 private:
  TableGrowth::EmptyTableNotice emptyNotice_{"StackCapacityTable"};
};

}  // namespace Lodestride
