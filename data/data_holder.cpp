/*
 * Gives a new holder the default worksheet and column names, from which the sheet reader builds
 * its CSV paths and finds its columns; table contents come later.
 */
#include "data/data_holder.h"

namespace Lodestride {

DataHolder::DataHolder()
    : oreTableName("Ore Table"),
      pickaxeTableName("Pickaxe Upgrade"),
      idleMinerTableName("Idle Miner Upgrade"),
      stackTableName("Stack Upgrade"),
      blockHpField("Health"),
      oreWorthField("Ore Worth"),
      levelField("Level"),
      priceField("Price"),
      damageField("Damage"),
      miningOreField("Mining Ore"),
      maxCapacityField("Max Capacity"),
      timeToFillUpField("Time to Fill Up"),
      stackCapacityField("Capacity") {}

}  // namespace Lodestride
