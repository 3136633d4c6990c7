/*
 * Turns the JSON nodes of one file into objects recursively: CreateNode makes an object, and
 * FillNode sets its properties, queues its components and descends into its children, or into
 * ApplyOverride for parts of a template copy. Components are made at once, but their fields wait
 * in pending_ until SetFields, so CreateSceneObjects or CreateTemplate has to run first. The queue
 * holds pointers into the parsed JSON, which must therefore stay alive and unchanged until
 * SetFields is done. templateRoot_ tells a template build from a scene build and decides what
 * references can reach.
 */
#include "engine/content/tree_builder.h"

#include <algorithm>
#include <map>
#include <string_view>
#include <typeindex>

#include "engine/content/content_store.h"
#include "engine/content/field_writer.h"
#include "engine/content/reference_resolver.h"

namespace Engine {
namespace {

// "child" is not among these because CreateNode turns such a node away before its keys are
// checked.
constexpr std::string_view kObjectKeys[] = {"name",     "tag",      "layer", "active",
                                            "position", "rotation", "scale", "components",
                                            "children", "template"};
// An override names an existing part with "child", so it has no "template" key.
constexpr std::string_view kOverrideKeys[] = {"child",      "name",     "tag",      "layer",
                                              "active",     "position", "rotation", "scale",
                                              "components", "children"};

// The root's "/" is dropped, so its child is "/Mesh" and not "//Mesh"; "/Mesh" and "Gem" give
// "/Mesh/Gem". An empty parent path gives "/Zone0" for a top-level object.
std::string ChildPath(const std::string& parentPath, const std::string& name) {
  return (parentPath == "/" ? std::string() : parentPath) + "/" + name;
}

std::string Got(const Json& value) { return ", got " + JsonFile::Shown(value); }

template <size_t N>
std::string KeyList(const std::string_view (&keys)[N]) {
  std::string list;
  for (std::string_view key : keys) list += (list.empty() ? "" : ", ") + std::string(key);
  return list;
}

// `n` counts from 0 over living components of exactly this type, and others do not lower it: n = 1
// passes over the first match and answers the second. Fewer matches give nullptr.
Component* NthOfType(SceneObject& object, const ComponentType& type, size_t n) {
  for (const auto& owned : object.Components()) {
    Component& component = *owned;
    if (!component.IsAlive() || std::type_index(typeid(component)) != type.type) continue;
    if (n-- == 0) return &component;
  }
  return nullptr;
}

/// The object at `relative` ("Mesh/Gem", names only) below `from`; else nullptr and `problem`.
SceneObject* Descendant(SceneObject& from, const std::string& relative, const std::string& fromPath,
                        std::string& problem) {
  SceneObject* at = &from;
  std::string atPath = fromPath;
  std::string_view rest = relative;
  // An empty `relative` skips the loop and answers `from` itself.
  while (!rest.empty()) {
    const size_t slash = rest.find('/');
    const std::string name(rest.substr(0, slash));
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    SceneObject* match = nullptr;
    int matches = 0;
    for (Transform* child : at->GetTransform().Children()) {
      if (child->Owner().Name() != name) continue;
      match = &child->Owner();
      ++matches;
    }
    // `atPath` still names the object just searched: for "Mesh/Gem" below "/Ore", a missing Gem is
    // reported in "/Ore/Mesh".
    if (matches != 1) {
      problem = matches == 0 ? "no object named '" + name + "' in " + atPath
                             : std::to_string(matches) + " objects named '" + name + "' in " +
                                   atPath + "; rename one to refer to it";
      return nullptr;
    }
    at = match;
    atPath = ChildPath(atPath, name);
  }
  return at;
}

}  // namespace

void TreeBuilder::CreateSceneObjects(const Json& objects) {
  if (!objects.is_array()) {
    Problem("", "objects", "expects a list of objects" + Got(objects));
    return;
  }
  for (const Json& node : objects) {
    // A node that could not be made is left out of roots_, and the loop goes on to the next.
    if (SceneObject* object = CreateNode(node, nullptr, "", false)) roots_.push_back(object);
  }
}

SceneObject* TreeBuilder::CreateTemplate(const Json& tree, const std::string& defaultName) {
  // Set before CreateNode, because MakeObject starts from this name for the root.
  rootName_ = defaultName;
  SceneObject* root = CreateNode(tree, nullptr, "", true);
  if (root != nullptr) roots_ = {root};
  return root;
}

void TreeBuilder::SetFields() {
  for (const PendingComponent& pending : pending_) {
    // One of the two roots is passed: the template's, or the list of top-level objects, which is
    // complete by now. The scope is made anew per component because "./" and "../" start from its
    // holder.
    const ReferenceScope scope{templateRoot_ != nullptr ? nullptr : &roots_, templateRoot_,
                               pending.holder};
    const ReferenceResolver resolver(store_, scope);
    const FieldWriter writer(resolver, errors_, file_, pending.path);
    void* holder = pending.type->holder(*pending.component);
    // A type that describes a field called "enabled" has it written like its other fields. For
    // other types the key switches the behaviour, and is passed to the writer beside "type" as a
    // key that is not a field.
    if (pending.type->fields->Find("enabled") != nullptr) {
      writer.WriteFields(*pending.type->fields, holder, *pending.entry, pending.type->name,
                         {"type"});
    } else {
      SetBehaviourEnabled(pending);
      writer.WriteFields(*pending.type->fields, holder, *pending.entry, pending.type->name,
                         {"type", "enabled"});
    }
  }
  pending_.clear();
}

SceneObject* TreeBuilder::CreateNode(const Json& node, Transform* parent,
                                     const std::string& parentPath, bool root) {
  if (!node.is_object()) {
    // An empty parent path means the node has no parent, so the problem is put under "objects".
    Problem(parentPath, parentPath.empty() ? "objects" : "children",
            "each object is written as {\"name\": ...}" + Got(node));
    return nullptr;
  }
  // FillNode sends the overrides inside a copy to ApplyOverride, so one that arrives here stands
  // outside a copy.
  if (node.contains("child")) {
    Problem(
        parentPath, "children",
        "a {\"child\": ...} entry changes a part of a template copy, and this object is not one");
    return nullptr;
  }
  std::string path;
  SceneObject* object = MakeObject(node, parent, parentPath, root, path);
  if (object == nullptr) return nullptr;
  // Keys are checked after the object is made because `path` has its final form only then.
  CheckKeys(node, path, false);
  // This node's own "template" key decides. A new object added inside a copy gets false, so its
  // component entries add components instead of being matched with existing ones.
  FillNode(node, *object, path, node.contains("template"));
  return object;
}

SceneObject* TreeBuilder::MakeObject(const Json& node, Transform* parent,
                                     const std::string& parentPath, bool root, std::string& path) {
  std::string name = root ? rootName_ : std::string();
  if (const auto it = node.find("name"); it != node.end()) {
    if (!it->is_string()) {
      Problem(root ? "/" : ChildPath(parentPath, "?"), "name", "expects a text" + Got(*it));
      return nullptr;
    }
    name = it->get<std::string>();
  }
  const auto templateName = node.find("template");
  const bool instance = templateName != node.end();
  // A copy keeps its template's name unless it is given one.
  const std::string shownName = !name.empty() ? name
                                : instance && templateName->is_string()
                                    ? templateName->get<std::string>()
                                    : "?";
  // A provisional path, for problems found before the object exists: {"template": "BaseOre"} under
  // "/Zone0" is shown as "/Zone0/BaseOre". It is rebuilt below from the object's real name.
  path = root ? "/" : ChildPath(parentPath, shownName);
  // An instance may go without a name; a plain object may not.
  if ((name.empty() && !instance) || name.find_first_of("/:") != std::string::npos) {
    Problem(path, "name",
            name.empty() ? "every object needs a name"
                         : "a name cannot hold '/' or ':', which separate reference paths");
    return nullptr;
  }
  SceneObject* object =
      instance ? Instance(*templateName, parent, path) : &scene_.CreateObject(name, parent);
  if (object == nullptr) return nullptr;
  // Needed for copies; a new object was already created with this name.
  if (!name.empty()) object->SetName(name);
  if (!root) path = ChildPath(parentPath, object->Name());
  if (root) templateRoot_ = object;
  return object;
}

SceneObject* TreeBuilder::Instance(const Json& templateName, Transform* parent,
                                   const std::string& path) {
  if (!templateName.is_string()) {
    Problem(path, "template", "expects a template name" + Got(templateName));
    return nullptr;
  }
  std::string problem;
  SceneObject* original = store_.TemplateForInstance(templateName.get<std::string>(), problem);
  if (original == nullptr) {
    Problem(path, "template", problem);
    return nullptr;
  }
  return &scene_.Instantiate(*original, parent);
}

void TreeBuilder::ApplyOverride(const Json& node, SceneObject& instance,
                                const std::string& instancePath) {
  // `at` throws on a missing key, so callers must have checked for "child", as FillNode does.
  const Json& child = node.at("child");
  if (!child.is_string()) {
    Problem(instancePath, "child", "expects the path of a part of the template copy" + Got(child));
    return;
  }
  std::string problem;
  // The lookup starts at the part the enclosing entry stands for: {"child": "Gem"} among the
  // children of {"child": "Mesh"} reaches the same object as "Mesh/Gem".
  SceneObject* target = Descendant(instance, child.get<std::string>(), instancePath, problem);
  if (target == nullptr) {
    Problem(instancePath, "child", problem);
    return;
  }
  // The path keeps the name written in "child" even when the part is renamed below, so problems
  // point to the text in the file.
  const std::string path = ChildPath(instancePath, child.get<std::string>());
  CheckKeys(node, path, true);
  if (const auto it = node.find("name"); it != node.end()) {
    if (it->is_string()) {
      target->SetName(it->get<std::string>());
    } else {
      Problem(path, "name", "expects a text" + Got(*it));
    }
  }
  // The part belongs to a copy, so its component entries are matched with the components it
  // already has.
  FillNode(node, *target, path, true);
}

void TreeBuilder::FillNode(const Json& node, SceneObject& object, const std::string& path,
                           bool inInstance) {
  SetProperties(node, object, path);
  // This object's components are queued before those of its children, so pass two writes their
  // fields in that order.
  if (const auto it = node.find("components"); it != node.end())
    AddComponents(*it, object, path, inInstance);
  const auto children = node.find("children");
  if (children == node.end()) return;
  if (!children->is_array()) {
    Problem(path, "children", "expects a list of objects" + Got(*children));
    return;
  }
  for (const Json& child : *children) {
    // Elements that are not objects go to CreateNode too, which reports them.
    if (inInstance && child.is_object() && child.contains("child")) {
      ApplyOverride(child, object, path);
    } else {
      CreateNode(child, &object.GetTransform(), path, false);
    }
  }
}

void TreeBuilder::SetProperties(const Json& node, SceneObject& object, const std::string& path) {
  // An absent key leaves the property alone, which in a copy keeps the template's value. The
  // setters below run after a successful conversion, so a bad value is reported and changes
  // nothing.
  const auto set = [&](const char* key, const auto& apply) {
    const auto it = node.find(key);
    if (it == node.end()) return;
    if (std::optional<std::string> problem = apply(*it)) Problem(path, key, *problem);
  };
  set("tag", [&](const Json& v) -> std::optional<std::string> {
    if (!v.is_string()) return "expects a text" + Got(v);
    object.SetTag(v.get<std::string>());
    return std::nullopt;
  });
  set("layer", [&](const Json& v) {
    int layer = 0;
    auto problem = JsonValues::ToLayer(v, layer);
    if (!problem) object.SetLayer(layer);
    return problem;
  });
  set("active", [&](const Json& v) {
    bool active = true;
    auto problem = JsonValues::ToBool(v, active);
    if (!problem) object.SetActive(active);
    return problem;
  });
  // Position, rotation and scale are local, relative to the parent.
  Transform& transform = object.GetTransform();
  set("position", [&](const Json& v) {
    Vector3 position;
    auto problem = JsonValues::ToVector3(v, position);
    if (!problem) transform.SetLocalPosition(position);
    return problem;
  });
  set("rotation", [&](const Json& v) {
    Quaternion rotation;
    auto problem = JsonValues::ToRotation(v, rotation);
    if (!problem) transform.SetLocalRotation(rotation);
    return problem;
  });
  set("scale", [&](const Json& v) {
    Vector3 scale;
    auto problem = JsonValues::ToVector3(v, scale);
    if (!problem) transform.SetLocalScale(scale);
    return problem;
  });
}

void TreeBuilder::AddComponents(const Json& entries, SceneObject& object, const std::string& path,
                                bool inInstance) {
  if (!entries.is_array()) {
    Problem(path, "components", "expects a list of components" + Got(entries));
    return;
  }
  // How many valid entries of a type have been seen, starting at 0. If a copy has two components
  // of a type, its first three entries ask for numbers 0, 1 and 2; the third finds none and adds
  // one. A fourth asks for 3, past the one just added, and adds another.
  std::map<const ComponentType*, size_t> overridden;
  for (const Json& entry : entries) {
    const auto typeName = entry.is_object() ? entry.find("type") : entry.end();
    if (!entry.is_object() || typeName == entry.end() || !typeName->is_string()) {
      Problem(path, "components",
              "each component is written as {\"type\": \"Name\", fields...}" + Got(entry));
      continue;
    }
    const std::string name = typeName->get<std::string>();
    if (name == "Transform") {
      Problem(path, "Transform",
              "the transform is set with the object's position, rotation and scale");
      continue;
    }
    const ComponentType* type = ComponentRegistry::Find(name);
    if (type == nullptr) {
      Problem(path, "", "unknown component type '" + name + "'");
      continue;
    }
    // Outside a copy nothing is looked up, so two entries of one type make two components.
    Component* component = inInstance ? NthOfType(object, *type, overridden[type]++) : nullptr;
    if (component == nullptr) component = &type->add(object);
    pending_.push_back({component, type, &entry, &object, path});
  }
}

void TreeBuilder::SetBehaviourEnabled(const PendingComponent& pending) {
  const auto it = pending.entry->find("enabled");
  if (it == pending.entry->end()) return;
  const std::string field = pending.type->name + ".enabled";
  // The switch belongs to Behaviour, so a component of another class gets a problem instead.
  auto* behaviour = dynamic_cast<Behaviour*>(pending.component);
  if (behaviour == nullptr) {
    Problem(pending.path, field,
            "only scripts can be switched off, and " + pending.type->name + " is not one");
    return;
  }
  bool enabled = true;
  // A value that is not accepted leaves the behaviour as it was.
  if (auto problem = JsonValues::ToBool(*it, enabled)) {
    Problem(pending.path, field, *problem);
    return;
  }
  behaviour->SetEnabled(enabled);
}

void TreeBuilder::CheckKeys(const Json& node, const std::string& path, bool isOverride) {
  for (const auto& item : node.items()) {
    const std::string& key = item.key();
    const auto known = [&key](const auto& keys) {
      return std::find(std::begin(keys), std::end(keys), key) != std::end(keys);
    };
    // An unknown key does not stop the build: a misspelt "postion" is reported with the list of
    // accepted keys, and the caller still fills the object from the others.
    if (isOverride ? known(kOverrideKeys) : known(kObjectKeys)) continue;
    Problem(path, key,
            "unknown key; an object has " +
                (isOverride ? KeyList(kOverrideKeys) : KeyList(kObjectKeys)));
  }
}

// Adds the file's name, so callers give just the place in it. They pass "" as `path` when no
// object is concerned, and "" as `field` when no single key is.
void TreeBuilder::Problem(const std::string& path, const std::string& field,
                          const std::string& problem) {
  errors_.Add(file_, path, field, problem);
}

}  // namespace Engine
