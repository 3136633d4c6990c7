/*
 * Every lookup goes through RowFor, which turns a level into a row pointer or null, so the getters
 * differ only in the field they read and in the zero or empty string they give for null. SetData
 * may fill the rows in any order, and nothing is cached, so a changed row shows at the next
 * lookup.
 */
#include "data/idle_miner_table.h"

#include <algorithm>
#include <utility>

#include "engine/core/log.h"

namespace Lodestride {

bool IdleMinerTable::IsMaxLevel(int level) const {
  // With three rows, level 3 answers true and level 2, the last row, still false; an empty table
  // answers true for any level.
  return static_cast<size_t>(std::max(level, 0)) >= idleMinerDefinitions.size();
}

double IdleMinerTable::GetLevelPrice(int level) const {
  const IdleMinerDefinition* row = RowFor(level);
  return row ? row->price : 0;
}

std::string IdleMinerTable::GetLevelMiningOre(int level) const {
  const IdleMinerDefinition* row = RowFor(level);
  return row ? row->miningOre : std::string();
}

int IdleMinerTable::GetLevelMaxCapacity(int level) const {
  const IdleMinerDefinition* row = RowFor(level);
  return row ? row->maxCapacity : 0;
}

float IdleMinerTable::GetLevelTimeToFillUp(int level) const {
  const IdleMinerDefinition* row = RowFor(level);
  return row ? row->timeToFillUp : 0;
}

void IdleMinerTable::SetData(int level, double price, std::string miningOre, int maxCapacity,
                             float timeToFillUp) {
  if (level < 0) {
    Engine::Log::Error("IdleMinerTable: level " + std::to_string(level) +
                       " refused, levels start at 0");
    return;
  }
  if (idleMinerDefinitions.size() <= static_cast<size_t>(level)) {
    idleMinerDefinitions.resize(static_cast<size_t>(level) + 1);
  }
  idleMinerDefinitions[static_cast<size_t>(level)] =
      IdleMinerDefinition{price, std::move(miningOre), maxCapacity, timeToFillUp};
}

const IdleMinerDefinition* IdleMinerTable::RowFor(int level) const {
  // The empty check must come first, since back() on an empty vector is undefined.
  if (!emptyNotice_.HasRows(idleMinerDefinitions.size())) return nullptr;
  if (IsMaxLevel(level)) return &idleMinerDefinitions.back();
  return &idleMinerDefinitions[static_cast<size_t>(std::max(level, 0))];
}

}  // namespace Lodestride
