// Internal to the content loader: turns the reference texts of content into targets.
//   "@materials/Ore01"   an asset, by name
//   "#BaseOre"           a template's root ("#BaseOre/Mesh" one of its objects)
//   "/Zone0/Terrain A"   an object, from the top of the same file (a template's root is "/")
//   "./Mesh", "../Gate"  an object, from the object holding the field ("." and ".." alone too)
// For a component or transform field the first component of the field's type on the named
// object is taken; "/Zone0/Terrain A:MiningTerrain" picks by registered type name. A path step
// that matches two siblings is refused: rename one to refer to it.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/describe.h"
#include "engine/core/scene_object.h"

namespace Engine {

class ContentStore;

/// Where a reference was written.
struct ReferenceScope {
  /// The top-level objects of a scene file, or nullptr.
  const std::vector<SceneObject*>* sceneRoots = nullptr;
  /// The root of a template file, or nullptr.
  SceneObject* templateRoot = nullptr;
  /// The object holding the field; nullptr in asset files, which reach templates only.
  SceneObject* holder = nullptr;
};

class ReferenceResolver {
 public:
  ReferenceResolver(ContentStore& store, ReferenceScope scope) : store_(store), scope_(scope) {}

  /// Points the Ref at `slot`, described by `type`, at what `text` names; else the problem.
  std::optional<std::string> Assign(const FieldType& type, void* slot,
                                    const std::string& text) const;

 private:
  /// Where a path walk stands: an object, or the scene above its top-level objects (nullptr).
  struct Walk {
    ReferenceScope scope;
    /// What ".." cannot leave: a template's root, or nullptr for a scene.
    SceneObject* top = nullptr;
    std::string topName;
  };
  struct Reached {
    SceneObject* object = nullptr;
    std::string problem;
    Walk walk;
  };

  std::optional<std::string> AssignAsset(const FieldType& type, void* slot,
                                         const std::string& name) const;
  std::optional<std::string> AssignOnObject(const FieldType& type, void* slot, SceneObject& object,
                                            const std::string& pick, const Walk& walk) const;
  Reached Follow(const std::string& path) const;
  static Reached Step(const Walk& walk, SceneObject* from, std::string_view path);
  /// The children of `at`, or the scene's top-level objects when `at` is nullptr.
  static void ForEachChild(const Walk& walk, SceneObject* at,
                           const std::function<void(SceneObject&)>& visit);
  static std::string Shown(const Walk& walk, SceneObject* at);

  ContentStore& store_;
  ReferenceScope scope_;
};

}  // namespace Engine
