// The materials the ore table names ("Block_Ore01", "OrePiece_Ore01"), found by that name when a
// block or an ore piece takes on an ore. Whoever loads the level's assets adds its materials
// here under the names the ore table uses; a name not held finds nothing, and the block or piece
// keeps the material it has.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/ref.h"
#include "engine/view/render_assets.h"

namespace Lodestride {

class OreMaterials {
 public:
  /// Makes `material` findable as `name` (replacing what that name found before).
  static void Add(const std::string& name, Engine::Ref<Engine::Material> material);
  /// The material of that name, or nullptr (also when it was destroyed).
  static Engine::Material* Find(std::string_view name);
};

}  // namespace Lodestride
