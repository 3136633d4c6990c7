// `AssetRegistry`: the data-asset types content files name in {"type": "OreTable", ...}, each
// with a factory and its field description. Registration follows the component pattern
// (component_registry.h): LODESTRIDE_REGISTER_ASSET(OreTable) in the type's .cpp, and an explicit
// Engine::AssetRegistry::Register<OreTable>("OreTable") in the folder's
// Register<Folder>Components(). Types made only from other files (Texture from PNG, TextAsset from
// text) register as file-only, so a JSON asset claiming to be one is refused with a clear message.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "engine/content/component_registry.h"
#include "engine/content/describe.h"
#include "engine/core/asset.h"

namespace Engine {

struct AssetType {
  std::string name;
  std::type_index type;
  std::shared_ptr<const FieldType> fields;
  std::unique_ptr<Asset> (*make)(std::string name);
  void* (*holder)(Asset& asset);
  /// False for types that come from images or text files, never from a JSON asset.
  bool readFromJson = true;
};

class AssetRegistry {
 public:
  template <class T>
  static void Register(std::string name) {
    std::vector<FieldDescription> fields;
    DescribeDetail::DescribeInto<T>(fields);
    Add(Make<T>(std::move(name), std::move(fields), true));
  }

  template <class T>
  static void Register(std::string name, void (*describe)(Describer<T>&)) {
    std::vector<FieldDescription> fields;
    Describer<T> d(fields);
    describe(d);
    Add(Make<T>(std::move(name), std::move(fields), true));
  }

  /// A type content reaches by reference but never writes as a JSON asset.
  template <class T>
  static void RegisterFileOnly(std::string name) {
    Add(Make<T>(std::move(name), {}, false));
  }

  static const AssetType* Find(std::string_view name);
  static const AssetType* Of(const Asset& asset);
  static const AssetType* OfType(const std::type_info& type);

 private:
  template <class T>
  static AssetType Make(std::string name, std::vector<FieldDescription> fields, bool readFromJson) {
    static_assert(std::is_base_of_v<Asset, T>);
    auto record = DescribeDetail::Scalar(FieldKind::Record);
    record->fields = std::move(fields);
    return AssetType{std::move(name),
                     std::type_index(typeid(T)),
                     DescribeDetail::Finish(record),
                     [](std::string assetName) -> std::unique_ptr<Asset> {
                       auto asset = std::make_unique<T>();
                       asset->SetName(std::move(assetName));
                       return asset;
                     },
                     [](Asset& asset) -> void* { return static_cast<T*>(&asset); },
                     readFromJson};
  }

  static void Add(AssetType type);
};

}  // namespace Engine

/// Registers a data-asset type under its class name at static-init time.
#define LODESTRIDE_REGISTER_ASSET(Type)                                                           \
  [[maybe_unused]] static const bool LODESTRIDE_REGISTRY_CONCAT_(lodestrideAsset_, __LINE__) =    \
      (::Engine::AssetRegistry::Register<Type>(::Engine::RegistryDetail::UnqualifiedName(#Type)), \
       true)
