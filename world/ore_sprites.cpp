/*
 * Keeps one name-to-sprite map that adding and finding both reach through Sprites().
 */
#include "world/ore_sprites.h"

#include <functional>
#include <map>

#include "engine/core/statics.h"

namespace Lodestride {
namespace {

using Catalogue = std::map<std::string, Engine::Ref<Engine::Sprite>, std::less<>>;

// The map is a function-local static, so it is built on first use, even if that comes during
// another file's static initialisation.
Engine::StaticValue<Catalogue>& Sprites() {
  static Engine::StaticValue<Catalogue> sprites{Catalogue()};
  return sprites;
}

}  // namespace

void OreSprites::Add(const std::string& name, Engine::Ref<Engine::Sprite> sprite) {
  Sprites().Get()[name] = std::move(sprite);
}

Engine::Sprite* OreSprites::Find(std::string_view name) {
  const Catalogue& catalogue = Sprites().Get();
  // std::less<> in the map type lets a string_view be looked up without building a std::string.
  const auto found = catalogue.find(name);
  return found != catalogue.end() ? found->second.Get() : nullptr;
}

}  // namespace Lodestride
