/*
 * Answers price and capacity by level, from a designed row or by growing the last one. Price is a
 * double that GrownValue caps at the largest finite one, while capacity is an int that
 * GrownCapacity saturates, so each getter has its own path. SetData edits a single row;
 * SetABInitialCapacity discards them all.
 */
#include "data/stack_capacity_table.h"

#include <algorithm>
#include <string>

#include "engine/core/log.h"

namespace Lodestride {

double StackCapacityTable::GetLevelPrice(int currentLevel) const {
  // Past this check the vector has a last row, which the growth below reads with back().
  if (!emptyNotice_.HasRows(upgrades.size())) return 0;
  const int level = std::max(currentLevel, 0);
  if (static_cast<size_t>(level) < upgrades.size()) return upgrades[static_cast<size_t>(level)].price;
  return TableGrowth::GrownValue(upgrades.back().price, priceInfiniteMultiplier,
                                 TableGrowth::StepsBeyond(level, upgrades.size()));
}

int StackCapacityTable::GetLevelCapacity(int currentLevel) const {
  if (!emptyNotice_.HasRows(upgrades.size())) return 0;
  const int level = std::max(currentLevel, 0);
  if (static_cast<size_t>(level) < upgrades.size()) return upgrades[static_cast<size_t>(level)].capacity;
  return TableGrowth::GrownCapacity(upgrades.back().capacity, capacityInfiniteMultiplier,
                                    TableGrowth::StepsBeyond(level, upgrades.size()));
}

void StackCapacityTable::SetData(int level, double price, int capacity) {
  if (level < 0) {
    Engine::Log::Error("StackCapacityTable: level " + std::to_string(level) +
                       " refused, levels start at 0");
    return;
  }
  if (upgrades.size() <= static_cast<size_t>(level)) upgrades.resize(static_cast<size_t>(level) + 1);
  upgrades[static_cast<size_t>(level)] = StackUpgradeDefinition(capacity, price);
}

void StackCapacityTable::SetABInitialCapacity(double price, int capacity) {
  // Uses the multiplier as it stands now, so that must be set first: 10 at 1.25 gives 12.5,
  // rounded to 12.
  const int nextCapacity = TableGrowth::GrownCapacity(capacity, capacityInfiniteMultiplier, 1);
  upgrades = {StackUpgradeDefinition(capacity, 0), StackUpgradeDefinition(nextCapacity, price)};
}

}  // namespace Lodestride
