/*
 * Sorts a reference by its first character and the kind of target the field wants, then looks up
 * an asset by name or walks a path to an object. Follow picks where the walk starts, Step moves
 * along it segment by segment, and AssignOnObject stores the object or one of its components
 * through the field's assignRef. Success is an empty optional; otherwise the returned text is the
 * problem, for the caller to report. The Walk made in Follow travels along, so messages name
 * objects from the same top the path was measured from.
 */
#include "engine/content/reference_resolver.h"

#include <typeinfo>

#include "engine/content/component_registry.h"
#include "engine/content/content_errors.h"
#include "engine/content/content_store.h"

namespace Engine {
namespace {

constexpr const char* kNoObjectsInAssets =
    "asset files cannot refer to scene objects; refer to a template with '#Name'";

std::string WantedName(const FieldType& type) {
  return ComponentRegistry::DisplayName(*type.refType);
}

}  // namespace

std::optional<std::string> ReferenceResolver::Assign(const FieldType& type, void* slot,
                                                     const std::string& text) const {
  if (text.empty()) return "an empty reference; write null for none";
  if (text[0] == '@') {
    if (type.refTarget != RefTarget::Asset) {
      return "'" + text + "' names an asset, but this field refers to " +
             WithArticle(WantedName(type)) + " in the scene";
    }
    return AssignAsset(type, slot, text.substr(1));
  }
  if (type.refTarget == RefTarget::Asset) {
    return "expects an asset reference ('@name') to " + WithArticle(WantedName(type)) + ", not '" +
           text + "'";
  }
  if (text[0] != '#' && text[0] != '/' && text[0] != '.') {
    return "'" + text + "' is not a reference: write '#Template', '/path' or './path'";
  }
  // "./Mesh:Transform" splits into path "./Mesh" and pick "Transform". Without a colon, or with
  // nothing after it, `pick` is empty and the field's own type decides.
  const size_t colon = text.rfind(':');
  const std::string path = colon == std::string::npos ? text : text.substr(0, colon);
  const std::string pick = colon == std::string::npos ? std::string() : text.substr(colon + 1);
  const Reached reached = Follow(path);
  if (reached.object == nullptr) return reached.problem;
  return AssignOnObject(type, slot, *reached.object, pick, reached.walk);
}

std::optional<std::string> ReferenceResolver::AssignAsset(const FieldType& type, void* slot,
                                                          const std::string& name) const {
  const std::vector<Asset*>& candidates = store_.AssetsNamed(name);
  if (candidates.empty()) return "no asset named '" + name + "'";
  std::string kinds;
  for (Asset* candidate : candidates) {
    // Several assets may share a name. assignRef doubles as the type test: false means the
    // candidate does not fit, and the first that fits wins. The kinds passed over are gathered for
    // the message.
    if (type.assignRef(slot, candidate)) return std::nullopt;
    if (!kinds.empty()) kinds += " and ";
    kinds += WithArticle(ComponentRegistry::DisplayName(typeid(*candidate)));
  }
  return "the asset '" + name + "' is " + kinds + ", not " + WithArticle(WantedName(type));
}

std::optional<std::string> ReferenceResolver::AssignOnObject(const FieldType& type, void* slot,
                                                             SceneObject& object,
                                                             const std::string& pick,
                                                             const Walk& walk) const {
  const std::string where = Shown(walk, &object);
  if (type.refTarget == RefTarget::SceneObject) {
    if (!pick.empty()) return "':" + pick + "' picks a component, but this field holds an object";
    type.assignRef(slot, &object);
    return std::nullopt;
  }
  if (pick.empty()) {
    for (const auto& component : object.Components()) {
      if (component->IsAlive() && type.assignRef(slot, component.get())) return std::nullopt;
    }
    return where + " has no " + WantedName(type);
  }
  Component* chosen = nullptr;
  // The transform is taken from the object directly, without a registry lookup.
  if (pick == "Transform") {
    chosen = &object.GetTransform();
  } else {
    const ComponentType* picked = ComponentRegistry::Find(pick);
    if (picked == nullptr) return "no component type named '" + pick + "'";
    for (const auto& owned : object.Components()) {
      Component& component = *owned;
      // The exact type is compared, so a component of a derived class is not found under its
      // base's name.
      if (component.IsAlive() && std::type_index(typeid(component)) == picked->type) {
        chosen = &component;
        break;
      }
    }
  }
  if (chosen == nullptr) return where + " has no " + pick;
  // The picked component exists, but the field may be declared for another type.
  if (!type.assignRef(slot, chosen))
    return "the " + pick + " on " + where + " is not " + WithArticle(WantedName(type));
  return std::nullopt;
}

ReferenceResolver::Reached ReferenceResolver::Follow(const std::string& path) const {
  // "#BaseOre/Mesh" gives the name "BaseOre" and leaves "/Mesh", whose empty first segment Step
  // skips. "#BaseOre" alone leaves an empty path, for which Step answers the root.
  if (path[0] == '#') {
    const size_t slash = path.find('/');
    const std::string name =
        path.substr(1, slash == std::string::npos ? std::string::npos : slash - 1);
    std::string problem;
    SceneObject* root = store_.TemplateForReference(name, problem);
    if (root == nullptr) return {nullptr, problem, {}};
    const Walk walk{ReferenceScope{}, root, "#" + name};
    return Step(
        walk, root,
        slash == std::string::npos ? std::string_view() : std::string_view(path).substr(slash));
  }
  if (scope_.sceneRoots == nullptr && scope_.templateRoot == nullptr)
    return {nullptr, kNoObjectsInAssets, {}};
  // A scene has a null top, the level above its top-level objects, and an empty top name. In a
  // template the top is the root itself, shown as "/".
  const Walk walk = scope_.sceneRoots != nullptr ? Walk{scope_, nullptr, ""}
                                                 : Walk{scope_, scope_.templateRoot, "/"};
  if (path[0] == '/') return Step(walk, walk.top, std::string_view(path).substr(1));
  if (scope_.holder == nullptr) return {nullptr, kNoObjectsInAssets, {}};
  return Step(walk, scope_.holder, path);
}

ReferenceResolver::Reached ReferenceResolver::Step(const Walk& walk, SceneObject* from,
                                                   std::string_view path) {
  SceneObject* at = from;
  // One segment is cut off the front per pass: "../Gate" yields ".." and then "Gate". Empty
  // segments stay in place, so "/Zone0//Gate" reads like "/Zone0/Gate".
  while (!path.empty()) {
    const size_t slash = path.find('/');
    const std::string_view segment = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    if (segment.empty() || segment == ".") continue;
    if (segment == "..") {
      // In a scene, ".." from an object without a parent leads to null, the scene level, and one
      // more ".." is refused here. In a template the climb already stops at the root.
      if (at == nullptr) return {nullptr, "the path goes above the top of the scene", walk};
      if (at == walk.top)
        return {nullptr, "the path goes above " + Shown(walk, at) + ", the template's root", walk};
      at = at->ParentObject();
      continue;
    }
    SceneObject* match = nullptr;
    int matches = 0;
    // Counting goes on after a match, so that duplicates are noticed and the message can give
    // their number.
    ForEachChild(walk, at, [&](SceneObject& child) {
      if (child.Name() != segment) return;
      match = &child;
      ++matches;
    });
    const std::string name(segment);
    if (matches == 0)
      return {nullptr, "no object named '" + name + "' in " + Shown(walk, at), walk};
    if (matches > 1) {
      return {nullptr,
              std::to_string(matches) + " objects named '" + name + "' in " + Shown(walk, at) +
                  "; rename one to refer to it",
              walk};
    }
    at = match;
  }
  // Reached in a scene by "/" or by a ".." from a top-level object that ends the path.
  if (at == nullptr) return {nullptr, "'/' is the scene itself, not an object", walk};
  return {at, {}, walk};
}

void ReferenceResolver::ForEachChild(const Walk& walk, SceneObject* at,
                                     const std::function<void(SceneObject&)>& visit) {
  if (at == nullptr) {
    if (walk.scope.sceneRoots == nullptr) return;
    for (SceneObject* root : *walk.scope.sceneRoots) visit(*root);
    return;
  }
  for (Transform* child : at->GetTransform().Children()) {
    // A child that is no longer alive is passed over, so it neither matches nor makes a living
    // sibling's name ambiguous.
    if (child->Owner().IsAlive()) visit(child->Owner());
  }
}

std::string ReferenceResolver::Shown(const Walk& walk, SceneObject* at) {
  if (at == nullptr) return "the top of the scene";
  std::vector<const std::string*> names;
  // Names are collected from the object upwards and written in reverse: Gem, then Mesh, under
  // "#BaseOre" gives "#BaseOre/Mesh/Gem". A top name of "/" already ends in a slash and gets no
  // second one.
  for (SceneObject* o = at; o != nullptr && o != walk.top; o = o->ParentObject())
    names.push_back(&o->Name());
  std::string shown = walk.topName;
  for (auto it = names.rbegin(); it != names.rend(); ++it) {
    if (shown.empty() || shown.back() != '/') shown += '/';
    shown += **it;
  }
  return shown;
}

}  // namespace Engine
