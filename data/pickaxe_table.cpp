/*
 * Price and damage share one lookup, LevelValue, which reads a designed row or grows the last one
 * through TableGrowth. The getters choose the multiplier and the field, and these two must belong
 * together.
 */
#include "data/pickaxe_table.h"

#include <algorithm>
#include <string>

#include "engine/core/log.h"

namespace Lodestride {

double PickaxeTable::GetLevelPrice(int currentLevel) const {
  return LevelValue(currentLevel, priceInfiniteMultiplier, &PickaxeUpgradeDefinition::price);
}

double PickaxeTable::GetLevelDamage(int currentLevel) const {
  return LevelValue(currentLevel, damageInfiniteMultiplier, &PickaxeUpgradeDefinition::damage);
}

void PickaxeTable::SetData(int level, double price, double damage) {
  if (level < 0) {
    Engine::Log::Error("PickaxeTable: level " + std::to_string(level) + " refused, levels start at 0");
    return;
  }
  if (upgrades.size() <= static_cast<size_t>(level)) upgrades.resize(static_cast<size_t>(level) + 1);
  // The braces follow the struct's order, damage before price, the reverse of the parameters.
  upgrades[static_cast<size_t>(level)] = PickaxeUpgradeDefinition{damage, price};
}

double PickaxeTable::LevelValue(int currentLevel, float multiplier,
                                double PickaxeUpgradeDefinition::*field) const {
  if (!emptyNotice_.HasRows(upgrades.size())) return 0;
  const int level = std::max(currentLevel, 0);
  if (static_cast<size_t>(level) < upgrades.size()) return upgrades[static_cast<size_t>(level)].*field;
  // With three rows, level 4 is 2 steps beyond, so the last value is multiplied by the multiplier
  // squared.
  return TableGrowth::GrownValue(upgrades.back().*field, multiplier,
                                 TableGrowth::StepsBeyond(level, upgrades.size()));
}

}  // namespace Lodestride
