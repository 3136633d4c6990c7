// `RowToSavingText`: one position map of a hand-placed pile (made by the developer operation
// SaveTXT) and the grid cell its row 0, column 0 lands on, so an older per-block save can be
// carried over to the grid records.
#pragma once

#include "engine/content/text_asset.h"
#include "engine/core/ref.h"

namespace Engine {
template <class T>
class Describer;
}  // namespace Engine

namespace Lodestride {

struct RowToSavingText {
  int row = 0;
  int column = 0;
  Engine::Ref<Engine::TextAsset> savingText;

  static void Describe(Engine::Describer<RowToSavingText>& d);
};

}  // namespace Lodestride
