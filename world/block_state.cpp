/*
 * Turns a block record's numbers into text: an ore name from the palette index, and a line of grid
 * position and damage stage.
 */
#include "world/block_state.h"

#include <cstdio>

#include "engine/core/number_text.h"

namespace Lodestride {

std::string OreNameOfPaletteIndex(uint32_t paletteIndex) {
  // A 32-bit index has at most ten digits, so it fits with its terminator.
  char digits[16];
  std::snprintf(digits, sizeof digits, "%02u", static_cast<unsigned>(paletteIndex));
  std::string name = "Ore";
  name += digits;
  return name;
}

std::string BlockState::ToString() const {
  std::string text = std::to_string(gridPositionX);
  text += ';';
  text += std::to_string(gridPositionY);
  text += ';';
  text += Engine::NumberText::FormatPersisted(state);
  return text;
}

}  // namespace Lodestride
