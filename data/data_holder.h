// The game's economy in one asset: the four level and ore tables, and the worksheet and column
// names under which the designers' spreadsheet holds them (the sheet loader reads by these).
// The holder and its tables are data assets; the holder owns the tables.
#pragma once

#include <string>

#include "data/idle_miner_table.h"
#include "data/ore_table.h"
#include "data/pickaxe_table.h"
#include "data/stack_capacity_table.h"
#include "engine/core/asset.h"

namespace Lodestride {

class DataHolder : public Engine::Asset {
 public:
  DataHolder();

  OreTable oreTable;
  PickaxeTable pickaxeTable;
  IdleMinerTable idleMinerTable;
  StackCapacityTable stackCapacityTable;

  /// Identifier of the designers' spreadsheet; set by the build configuration.
  std::string dataSheetAddress;

  std::string oreTableName;
  std::string pickaxeTableName;
  std::string idleMinerTableName;
  std::string stackTableName;

  std::string blockHpField;
  std::string oreWorthField;
  std::string levelField;
  std::string priceField;
  std::string damageField;
  std::string miningOreField;
  std::string maxCapacityField;
  std::string timeToFillUpField;
  std::string stackCapacityField;
};

}  // namespace Lodestride
