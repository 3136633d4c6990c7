// `BlockState`: the record of one terrain block, kept for every block of a terrain whether or
// not it has a live object. Terrains hold up to millions of these, so a record stays small: the
// ore is kept as its palette index and its name is made on request.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace Lodestride {

class MiningBlock;

/// Ore name of a palette index: "Ore" and the index padded to two digits (1 -> "Ore01",
/// 12 -> "Ore12", 100 -> "Ore100").
std::string OreNameOfPaletteIndex(uint32_t paletteIndex);

struct BlockState {
  /// Column in the diagram, 0 = leftmost.
  int gridPositionX = 0;
  /// Row in the diagram, 0 = top row.
  int gridPositionY = 0;
  Engine::Vector3 worldPosition;
  /// Damage stage: 0 intact, 4 or more mined away.
  float state = 0.0f;
  /// Palette entry of the block's colour (1 and up).
  uint32_t orePaletteIndex = 0;
  /// The live block while the row is visible; absent once the pooled object serves another.
  Engine::SerialRef<MiningBlock> blockObj;

  /// Ore name, key of the ore table.
  std::string OreType() const { return OreNameOfPaletteIndex(orePaletteIndex); }
  /// "x;y;stage", the stage in its persisted form (the same text under every phone language).
  std::string ToString() const;
};

}  // namespace Lodestride
