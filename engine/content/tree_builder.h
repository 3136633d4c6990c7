// Internal to the content loader: builds the object tree of one content file in two passes.
// Pass one makes every object and component (template instances included) and sets the
// objects' own properties; pass two sets the components' fields, so a reference may name an
// object written further down the file. Problems are collected, never thrown; whatever could
// not be made is skipped and the rest still checked, so one load lists every problem.
//
// Object JSON: {"name", "tag", "layer" (name or 0..31), "active", "position", "rotation" (Euler
// degrees), "scale", "components": [{"type": "X", field: value, ...}], "children": [...]}.
// {"template": "BaseOre", ...} instead copies a template; its "components" entries override
// the fields of the copy's components of that type (the n-th entry of a type the n-th such
// component; entries beyond them add components), and a child entry {"child": "Mesh/Gem", ...}
// overrides a part of the copy in the same way instead of adding an object.
#pragma once

#include <string>
#include <vector>

#include "engine/content/component_registry.h"
#include "engine/content/content_errors.h"
#include "engine/content/json_file.h"
#include "engine/core/scene.h"

namespace Engine {

class ContentStore;

class TreeBuilder {
 public:
  /// `file` names the file in problems ("scenes/Mine.json").
  TreeBuilder(ContentStore& store, Scene& scene, std::string file, ContentErrors& errors)
      : store_(store), scene_(scene), file_(std::move(file)), errors_(errors) {}

  /// Pass one of a scene file: the top-level objects of the JSON array `objects`.
  void CreateSceneObjects(const Json& objects);
  /// Pass one of a template file: its one tree, whose root is named `defaultName` unless it
  /// names itself. Answers the root, or nullptr when none could be made.
  SceneObject* CreateTemplate(const Json& tree, const std::string& defaultName);
  /// Pass two.
  void SetFields();

  const std::vector<SceneObject*>& Roots() const { return roots_; }
  /// The template's root as soon as pass one made it (nullptr for scenes).
  SceneObject* TemplateRoot() const { return templateRoot_; }

 private:
  struct PendingComponent {
    Component* component;
    const ComponentType* type;
    const Json* entry;
    SceneObject* holder;
    std::string path;
  };

  SceneObject* CreateNode(const Json& node, Transform* parent, const std::string& parentPath,
                          bool root);
  SceneObject* MakeObject(const Json& node, Transform* parent, const std::string& parentPath,
                          bool root, std::string& path);
  SceneObject* Instance(const Json& templateName, Transform* parent, const std::string& path);
  void ApplyOverride(const Json& node, SceneObject& instance, const std::string& instancePath);
  void FillNode(const Json& node, SceneObject& object, const std::string& path, bool inInstance);
  void SetProperties(const Json& node, SceneObject& object, const std::string& path);
  void AddComponents(const Json& entries, SceneObject& object, const std::string& path,
                     bool inInstance);
  void SetBehaviourEnabled(const PendingComponent& pending);
  void CheckKeys(const Json& node, const std::string& path, bool isOverride);
  void Problem(const std::string& path, const std::string& field, const std::string& problem);

  ContentStore& store_;
  Scene& scene_;
  std::string file_;
  ContentErrors& errors_;
  std::vector<SceneObject*> roots_;
  SceneObject* templateRoot_ = nullptr;
  std::string rootName_;
  std::vector<PendingComponent> pending_;
};

}  // namespace Engine
