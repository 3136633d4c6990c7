// The ore types of the game by name ("Ore01" for the first palette colour of a terrain layout):
// how hard a block of each ore is, how many pieces it releases, what a piece sells for and the
// assets that show it. Callers test for a name before using it and fall back when it is missing.
// A data asset: the terrains, blocks and ore pieces of a level share the one table.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "engine/core/asset.h"

namespace Lodestride {

struct OreDefinition {
  /// Coins paid for one ore piece at the ore buyer.
  double price = 0;
  // The sprite and material fields name content assets by path ("materials/Block_Ore01").
  std::string hudSprite;
  std::string oreMaterial;
  /// Hit points of one block of this ore.
  double blockHp = 0;
  /// Ore pieces released by one broken block.
  int blockOreWorth = 0;
  std::string blockMaterial;
  std::string rockInsideMaterial;
  /// Pool name of the effect shown when a block of this ore is hit.
  std::string hitEffectName;
};

class OreTable : public Engine::Asset {
 public:
  /// Ore name to its definition, in name order.
  std::map<std::string, OreDefinition, std::less<>> definitionsDictionary;

  /// Overwrites the three sheet values of `ore`; a name that is not in the table is ignored.
  void SetData(const std::string& ore, double blockHp, int blockOreWorth, double price);
};

}  // namespace Lodestride
