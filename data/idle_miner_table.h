// The idle-miner generator's levels: which ore it produces, how many pieces it holds when full,
// how long it takes to fill and the coins to reach each level. Levels past the last row read the
// last row; there is no growth beyond it.
#pragma once

#include <string>
#include <vector>

#include "data/table_growth.h"
#include "engine/core/asset.h"

namespace Lodestride {

struct IdleMinerDefinition {
  double price = 0;
  /// Ore name the generator produces ("Ore03").
  std::string miningOre;
  int maxCapacity = 0;
  /// Seconds from empty to full.
  float timeToFillUp = 0;
};

class IdleMinerTable : public Engine::Asset {
 public:
  /// Index = generator level.
  std::vector<IdleMinerDefinition> idleMinerDefinitions;

  /// True when `level` is at or past the number of rows (the lookups then read the last row).
  bool IsMaxLevel(int level) const;
  /// The lookups read row `level`, the last row past the end, row 0 for a negative level; an
  /// empty table answers 0 (or "") and logs once.
  double GetLevelPrice(int level) const;
  std::string GetLevelMiningOre(int level) const;
  int GetLevelMaxCapacity(int level) const;
  float GetLevelTimeToFillUp(int level) const;
  /// Appends empty rows until row `level` exists, then sets it. A negative level is refused
  /// with a log line.
  void SetData(int level, double price, std::string miningOre, int maxCapacity,
               float timeToFillUp);

 private:
  /// The row a lookup at `level` reads; null for an empty table.
  const IdleMinerDefinition* RowFor(int level) const;

  TableGrowth::EmptyTableNotice emptyNotice_{"IdleMinerTable"};
};

}  // namespace Lodestride
