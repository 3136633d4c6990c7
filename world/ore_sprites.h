// The HUD icons the ore table names ("images/icons/OreIcon_Ore01"), found by that name when a
// counter row takes on an ore. Whoever loads the level's assets adds its sprites here under the
// names the ore table uses; a name not held finds nothing, and the row keeps the picture it has.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/ref.h"
#include "engine/view/render_assets.h"

namespace Lodestride {

class OreSprites {
 public:
  /// Makes `sprite` findable as `name` (replacing what that name found before).
  static void Add(const std::string& name, Engine::Ref<Engine::Sprite> sprite);
  /// The sprite of that name, or nullptr (also when it was destroyed).
  static Engine::Sprite* Find(std::string_view name);
};

}  // namespace Lodestride
