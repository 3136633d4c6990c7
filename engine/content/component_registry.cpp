/*
 * Holds the process-wide table of component types and uses their field descriptions to redirect
 * references when objects are copied. Add fills an owning list and two indexes; Find, Of and
 * OfType read them, and DisplayName falls back through components, assets, two fixed types and
 * finally the C++ name. The remapper finds a component's fields through the same table, so
 * unregistered types are left alone.
 */
#include "engine/content/component_registry.h"

#include <cxxabi.h>

#include <cstdlib>
#include <map>
#include <set>
#include <unordered_map>

#include "engine/content/asset_registry.h"
#include "engine/core/log.h"

namespace Engine {
namespace {

struct Registry {
  // Owns the entries; both maps hold plain pointers into them, and nothing is ever removed.
  std::vector<std::unique_ptr<ComponentType>> types;
  std::map<std::string, ComponentType*, std::less<>> byName;
  std::unordered_map<std::type_index, ComponentType*> byType;
};

Registry& Components() {
  // Created by the first caller, which may be a static initialiser in another source file.
  static Registry registry;
  return registry;
}

// Visits each described reference of a copied component and swaps targets that were copied along
// with it.
void RemapDescribedReferences(Component& component, const ObjectRemap& remap) {
  const ComponentType* type = ComponentRegistry::Of(component);
  // Types whose description holds no references skip the walk.
  if (type == nullptr || !type->fields->holdsRefs) return;
  ForEachRef(*type->fields, type->holder(component), [&remap](const FieldType& ref, void* slot) {
    Object* target = ref.readRef(slot);
    if (target == nullptr) return;
    // A target with no counterpart in the remap keeps its reference, so the copy shares it with
    // the original.
    if (Object* copy = remap.Find(target)) ref.assignRef(slot, copy);
  });
}

// Only reports; the type is still registered with both fields.
void ReportDuplicateFields(const std::string& typeName, const FieldType& record) {
  std::set<std::string> seen;
  for (const FieldDescription& field : record.fields) {
    if (!seen.insert(field.name).second) {
      Log::Error(typeName + " describes the field '" + field.name + "' twice");
    }
  }
}

std::string Demangled(const std::type_info& type) {
  int status = 0;
  // The result is allocated with malloc and needs free, which also accepts the null returned on
  // failure; the raw type name then stands in.
  char* readable = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string name = status == 0 && readable != nullptr ? readable : type.name();
  std::free(readable);
  return RegistryDetail::UnqualifiedName(name);
}

}  // namespace

void ComponentRegistry::Add(ComponentType type) {
  Registry& registry = Components();
  // Runs ahead of the early returns, so even a rejected registration installs it; repeating it
  // sets the same function.
  Component::SetReferenceRemapper(&RemapDescribedReferences);
  if (auto it = registry.byName.find(type.name); it != registry.byName.end()) {
    if (it->second->type != type.type) {
      Log::Error("Component type name '" + type.name + "' is already taken by another type");
    }
    return;
  }
  // One C++ type has one name: a second name is refused, because OfType could answer only one of
  // them.
  if (auto it = registry.byType.find(type.type); it != registry.byType.end()) {
    Log::Error("Component type '" + it->second->name + "' cannot also be registered as '" +
               type.name + "'");
    return;
  }
  // Must precede the move of `type` below.
  ReportDuplicateFields(type.name, *type.fields);
  auto owned = std::make_unique<ComponentType>(std::move(type));
  // The keys are copied from the stored entry, as `type` has been moved from.
  registry.byName.emplace(owned->name, owned.get());
  registry.byType.emplace(owned->type, owned.get());
  registry.types.push_back(std::move(owned));
}

const ComponentType* ComponentRegistry::Find(std::string_view name) {
  const Registry& registry = Components();
  const auto it = registry.byName.find(name);
  return it != registry.byName.end() ? it->second : nullptr;
}

const ComponentType* ComponentRegistry::Of(const Component& component) {
  return OfType(typeid(component));
}

const ComponentType* ComponentRegistry::OfType(const std::type_info& type) {
  const Registry& registry = Components();
  const auto it = registry.byType.find(std::type_index(type));
  return it != registry.byType.end() ? it->second : nullptr;
}

std::vector<std::string> ComponentRegistry::Names() {
  std::vector<std::string> names;
  // The map iterates in key order, which gives the sorted result.
  for (const auto& [name, type] : Components().byName) names.push_back(name);
  return names;
}

std::string ComponentRegistry::DisplayName(const std::type_info& type) {
  if (const ComponentType* component = OfType(type)) return component->name;
  if (const AssetType* asset = AssetRegistry::OfType(type)) return asset->name;
  if (type == typeid(SceneObject)) return "SceneObject";
  if (type == typeid(Transform)) return "Transform";
  return Demangled(type);
}

namespace RegistryDetail {

std::string UnqualifiedName(std::string_view spelled) {
  // Cuts after the last "::"; a name without one is returned whole.
  const size_t colons = spelled.rfind("::");
  return std::string(colons == std::string_view::npos ? spelled : spelled.substr(colons + 2));
}

}  // namespace RegistryDetail
}  // namespace Engine
