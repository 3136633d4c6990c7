// `Component`: a piece of data or behaviour attached to a scene object. Plain components (a
// transform, a collider, a renderer) have no lifecycle of their own; scripts derive from
// `Behaviour`. A component copied from a template gets a new identity and no owner until
// attached; references into the copied tree are remapped through `RemapReferences`.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/ref.h"

namespace Engine {

class SceneObject;
class Transform;
class Component;
class Behaviour;

/// Old object -> its copy, for one instantiation of a template tree.
class ObjectRemap {
 public:
  void Add(const Object* original, Object* copy) { map_[original] = copy; }
  Object* Find(const Object* original) const;

  /// Points `ref` at the copy of its target when the target was part of the copied tree.
  template <class T>
  void Apply(Ref<T>& ref) const {
    T* target = ref.Get();
    if (target == nullptr) return;
    if (Object* copy = Find(target)) ref = static_cast<T*>(copy);
  }

 private:
  std::unordered_map<const Object*, Object*> map_;
};

/// One concrete component type: its unique address, and which other types it was found to be.
/// The answers are facts of the program's types, learnt on the first question (a dynamic cast
/// is slow to say no), so they never need resetting.
class ComponentKind {
 public:
  /// Whether this kind is the type whose key is `target`; `ask` answers the first time.
  template <class Ask>
  bool Is(const void* target, Ask&& ask) const {
    for (const auto& [key, is] : verdicts_) {
      if (key == target) return is;
    }
    const bool is = ask();
    verdicts_.emplace_back(target, is);
    return is;
  }

 private:
  mutable std::vector<std::pair<const void*, bool>> verdicts_;
};

template <class T>
const ComponentKind* ComponentKindOf() {
  static const ComponentKind kind;
  return &kind;
}

/// A unique address per component type, for exact-type checks without RTTI walks.
template <class T>
const void* ComponentTypeKey() {
  return ComponentKindOf<T>();
}

class Component : public Object {
 public:
  Component() = default;
  Component(const Component& other);
  ~Component() override;

  SceneObject& Owner() const { return *owner_; }
  bool HasOwner() const { return owner_ != nullptr; }
  Transform& GetTransform() const;
  const std::string& Name() const;
  /// Pooled serial of the owner: changes every time the pool hands the object out.
  uint64_t Serial() const;

  template <class T>
  T* GetComponent() const;

  /// Cheap test of the component against a type: exact for final classes, answered from the
  /// component's kind for the others.
  template <class T>
  T* As() {
    if constexpr (std::is_same_v<T, Behaviour>) {
      return AsBehaviour();
    } else if constexpr (std::is_final_v<T>) {
      return typeKey_ == ComponentTypeKey<T>() ? static_cast<T*>(this) : nullptr;
    } else {
      if (typeKey_ == nullptr) return dynamic_cast<T*>(this);
      const bool is = static_cast<const ComponentKind*>(typeKey_)->Is(
          ComponentTypeKey<T>(), [this] { return dynamic_cast<T*>(this) != nullptr; });
      if (!is) return nullptr;
      // Interfaces beside Component need the cross cast.
      if constexpr (std::is_base_of_v<Component, T>) {
        return static_cast<T*>(this);
      } else {
        return dynamic_cast<T*>(this);
      }
    }
  }

  /// What is wrong with the component's settings for content checks, each as "Type.field: why";
  /// empty when they are sound. The game copes with each of them at run time (a logged skip).
  virtual std::vector<std::string> Problems() const { return {}; }

  /// Called on each component of a fresh copy after the whole tree was copied. By default the
  /// component registry remaps every reference field it describes (see SetReferenceRemapper).
  virtual void RemapReferences(const ObjectRemap& remap);

  /// Installed by the content layer: remaps the described reference fields of a component.
  using ReferenceRemapper = void (*)(Component& component, const ObjectRemap& remap);
  static void SetReferenceRemapper(ReferenceRemapper remapper);

 protected:
  friend class SceneObject;
  friend class Scene;

  /// Copy of this component for a template instantiation (set by AddComponent).
  using Cloner = std::unique_ptr<Component> (*)(const Component&);
  Cloner cloner_ = nullptr;
  /// ComponentTypeKey (the ComponentKind) of the most derived type (set by AddComponent).
  const void* typeKey_ = nullptr;

  /// Called when the owner's layer changes (colliders keep their world listing in step).
  virtual void OnOwnerLayerChanged() {}
  /// True for behaviours; lets the scene skip plain components cheaply.
  virtual bool IsBehaviour() const { return false; }
  /// This component as a behaviour without a dynamic cast (trigger delivery asks per contact).
  virtual Behaviour* AsBehaviour() { return nullptr; }
  void MarkDestroyed() { MarkDead(); }

 private:
  SceneObject* owner_ = nullptr;
};

}  // namespace Engine
