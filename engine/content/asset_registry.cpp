/*
 * Holds one process-wide table of asset types, looked up by name or by C++ type. Add stores an
 * entry once and indexes it under both keys; lookups give nullptr for what is not registered.
 */
#include "engine/content/asset_registry.h"

#include <map>
#include <unordered_map>

#include "engine/core/log.h"

namespace Engine {
namespace {

struct Registry {
  // Owns the entries. Each has its own heap allocation, so the map pointers stay valid as the
  // vector grows.
  std::vector<std::unique_ptr<AssetType>> types;
  std::map<std::string, AssetType*, std::less<>> byName;
  std::unordered_map<std::type_index, AssetType*> byType;
};

Registry& Assets() {
  // Built on first use, so registrations during static initialisation work in whatever order
  // source files start.
  static Registry registry;
  return registry;
}

}  // namespace

void AssetRegistry::Add(AssetType type) {
  Registry& registry = Assets();
  if (auto it = registry.byName.find(type.name); it != registry.byName.end()) {
    // The same name with the same type is a harmless repeat; the first entry stays.
    if (it->second->type != type.type) {
      Log::Error("Asset type name '" + type.name + "' is already taken by another type");
    }
    return;
  }
  if (auto it = registry.byType.find(type.type); it != registry.byType.end()) {
    Log::Error("Asset type '" + it->second->name + "' cannot also be registered as '" + type.name +
               "'");
    return;
  }
  auto owned = std::make_unique<AssetType>(std::move(type));
  registry.byName.emplace(owned->name, owned.get());
  registry.byType.emplace(owned->type, owned.get());
  // Comes last, since the move empties `owned`.
  registry.types.push_back(std::move(owned));
}

const AssetType* AssetRegistry::Find(std::string_view name) {
  const Registry& registry = Assets();
  const auto it = registry.byName.find(name);
  return it != registry.byName.end() ? it->second : nullptr;
}

// Looks up the object's dynamic type exactly; a class derived from a registered one is not found.
const AssetType* AssetRegistry::Of(const Asset& asset) { return OfType(typeid(asset)); }

const AssetType* AssetRegistry::OfType(const std::type_info& type) {
  const Registry& registry = Assets();
  const auto it = registry.byType.find(std::type_index(type));
  return it != registry.byType.end() ? it->second : nullptr;
}

}  // namespace Engine
