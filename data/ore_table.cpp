/*
 * Overwrites the three numbers of an ore already in the table; looking it up with find, not
 * operator[], keeps an unknown name from adding a blank entry.
 */
#include "data/ore_table.h"

namespace Lodestride {

void OreTable::SetData(const std::string& ore, double blockHp, int blockOreWorth, double price) {
  const auto found = definitionsDictionary.find(ore);
  if (found == definitionsDictionary.end()) return;
  found->second.blockHp = blockHp;
  found->second.blockOreWorth = blockOreWorth;
  found->second.price = price;
}

}  // namespace Lodestride
