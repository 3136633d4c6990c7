// The pickaxe's levels: damage of one hit and the coins to reach each level. Level 0 is the
// starting pickaxe; levels past the last row keep growing from it by the table's multipliers.
#pragma once

#include <vector>

#include "data/table_growth.h"
#include "engine/core/asset.h"

namespace Lodestride {

struct PickaxeUpgradeDefinition {
  double damage = 0;
  double price = 0;
};

class PickaxeTable : public Engine::Asset {
 public:
  float priceInfiniteMultiplier = 1;
  float damageInfiniteMultiplier = 1;
  /// Index = pickaxe level.
  std::vector<PickaxeUpgradeDefinition> upgrades;

  /// Row `currentLevel`'s price as designed; beyond the last row, the last price grown by
  /// `priceInfiniteMultiplier` per level and rounded half-to-even. A negative level reads
  /// level 0; an empty table answers 0 and logs once.
  double GetLevelPrice(int currentLevel) const;
  /// As GetLevelPrice, for damage and `damageInfiniteMultiplier`.
  double GetLevelDamage(int currentLevel) const;
  /// Appends zero rows until row `level` exists, then sets it. A negative level is refused
  /// with a log line.
  void SetData(int level, double price, double damage);

 private:
  double LevelValue(int currentLevel, float multiplier,
                    double PickaxeUpgradeDefinition::*field) const;

  TableGrowth::EmptyTableNotice emptyNotice_{"PickaxeTable"};
};

}  // namespace Lodestride
