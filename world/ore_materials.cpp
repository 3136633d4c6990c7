/*
 * Keeps a single name-to-material map for the whole program, which Add fills and Find searches.
 */
#include "world/ore_materials.h"

#include <functional>
#include <map>

#include "engine/core/statics.h"

namespace Lodestride {
namespace {

using Catalogue = std::map<std::string, Engine::Ref<Engine::Material>, std::less<>>;

// Built on the first call, so it is ready even for a caller running during static initialisation.
Engine::StaticValue<Catalogue>& Materials() {
  static Engine::StaticValue<Catalogue> materials{Catalogue()};
  return materials;
}

}  // namespace

void OreMaterials::Add(const std::string& name, Engine::Ref<Engine::Material> material) {
  Materials().Get()[name] = std::move(material);
}

Engine::Material* OreMaterials::Find(std::string_view name) {
  const Catalogue& catalogue = Materials().Get();
  // The transparent comparator lets a string_view be searched without building a string.
  const auto found = catalogue.find(name);
  return found != catalogue.end() ? found->second.Get() : nullptr;
}

}  // namespace Lodestride
