// `ComponentRegistry`: the component types content can name, each with a factory and its field
// description (see describe.h), under the class name content writes ("MiningBlock").
//
// Registering, in the component's .cpp:
//   LODESTRIDE_REGISTER_COMPONENT(MiningBlock);        // at static-init time
// Static libraries drop object files nothing refers to, and with them such registrations, so
// each game folder also offers one `Register<Folder>Components()` that calls
//   Engine::ComponentRegistry::Register<MiningBlock>("MiningBlock");
// for every type of the folder, and the app calls them all before loading content (engine types:
// RegisterEngineComponents() in engine_components.h). Registering again is harmless.
// A type without a Describe has no fields; a type whose Describe cannot be a member (a type of
// another folder) passes one: Register<T>("Name", &DescribeT).
//
// The registry is type information, like a vtable, not game state: Statics::ResetAll leaves it.
// The first registration installs the reference remapper, so instantiating a template points
// every described reference into the copied tree at the copy.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "engine/content/describe.h"
#include "engine/core/scene_object.h"

namespace Engine {

struct ComponentType {
  std::string name;
  std::type_index type;
  /// Kind Record: the described fields of the type.
  std::shared_ptr<const FieldType> fields;
  Component& (*add)(SceneObject& object);
  /// The component as the holder its field accessors expect.
  void* (*holder)(Component& component);
};

class ComponentRegistry {
 public:
  template <class T>
  static void Register(std::string name) {
    std::vector<FieldDescription> fields;
    DescribeDetail::DescribeInto<T>(fields);
    Add(Make<T>(std::move(name), std::move(fields)));
  }

  template <class T>
  static void Register(std::string name, void (*describe)(Describer<T>&)) {
    std::vector<FieldDescription> fields;
    Describer<T> d(fields);
    describe(d);
    Add(Make<T>(std::move(name), std::move(fields)));
  }

  static const ComponentType* Find(std::string_view name);
  /// The registration of the component's exact type, or nullptr.
  static const ComponentType* Of(const Component& component);
  static const ComponentType* OfType(const std::type_info& type);
  /// Every registered name, sorted.
  static std::vector<std::string> Names();

  /// A name for messages: the registered name of a component or asset type, "SceneObject",
  /// "Transform", else the C++ name without namespaces.
  static std::string DisplayName(const std::type_info& type);

 private:
  template <class T>
  static ComponentType Make(std::string name, std::vector<FieldDescription> fields) {
    static_assert(std::is_base_of_v<Component, T> && std::is_default_constructible_v<T>);
    auto record = DescribeDetail::Scalar(FieldKind::Record);
    record->fields = std::move(fields);
    return ComponentType{std::move(name), std::type_index(typeid(T)),
                         DescribeDetail::Finish(record),
                         [](SceneObject& object) -> Component& { return object.AddComponent<T>(); },
                         [](Component& component) -> void* { return static_cast<T*>(&component); }};
  }

  static void Add(ComponentType type);
};

namespace RegistryDetail {

/// "QuilResources::QuilUtils::ObjectPool" -> "ObjectPool".
std::string UnqualifiedName(std::string_view spelled);

}  // namespace RegistryDetail

}  // namespace Engine

#define LODESTRIDE_REGISTRY_CONCAT_INNER_(a, b) a##b
#define LODESTRIDE_REGISTRY_CONCAT_(a, b) LODESTRIDE_REGISTRY_CONCAT_INNER_(a, b)

/// Registers a component type under its class name at static-init time (see the header note).
#define LODESTRIDE_REGISTER_COMPONENT(Type)                                                        \
  [[maybe_unused]] static const bool LODESTRIDE_REGISTRY_CONCAT_(lodestrideComponent_, __LINE__) = \
      (::Engine::ComponentRegistry::Register<Type>(                                                \
           ::Engine::RegistryDetail::UnqualifiedName(#Type)),                                      \
       true)
