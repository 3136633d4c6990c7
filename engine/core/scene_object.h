// `SceneObject`: a named thing in a scene with a tag, a layer, an active flag, a transform and
// components. Objects are made and destroyed through their scene; destruction takes effect at
// once (handles turn absent, callbacks stop) and memory is freed at frame end.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"

namespace Engine {

class Scene;

class SceneObject : public Object {
 public:
  SceneObject(Scene& scene, std::string name);
  SceneObject(const SceneObject&) = delete;
  ~SceneObject() override;

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& Tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(const std::string& tag) const { return tag_ == tag; }
  /// Physics layer 0..31.
  int Layer() const { return layer_; }
  void SetLayer(int layer);

  bool ActiveSelf() const { return activeSelf_; }
  bool ActiveInHierarchy() const { return activeInHierarchy_; }
  /// Runs OnEnable/OnDisable of every behaviour whose state changes, parent before children.
  void SetActive(bool active);

  Transform& GetTransform() const { return *transform_; }
  Scene& GetScene() const { return *scene_; }

  /// Pooled identity: a new serial each time the pool hands this object out.
  uint64_t Serial() const { return serial_; }
  /// Scene::StructureStamp() when this object or one below it was last switched on or off, or
  /// when an object last left or joined its branch.
  uint64_t TreeStamp() const { return treeStamp_; }
  void NextSerial() { ++serial_; }

  /// Kept when the next scene loads.
  bool KeepAcrossLoads() const { return keepAcrossLoads_; }
  void SetKeepAcrossLoads(bool keep) { keepAcrossLoads_ = keep; }
  /// True from the start of this object's destruction; behaviours see it during OnDisable.
  bool IsBeingDestroyed() const { return beingDestroyed_; }

  /// Adds a component; on an active object of a running scene a behaviour gets OnCreate and
  /// OnEnable before this returns.
  template <class T, class... A>
  T& AddComponent(A&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto component = std::make_unique<T>(std::forward<A>(args)...);
    if constexpr (std::is_copy_constructible_v<T>) {
      component->cloner_ = [](const Component& c) -> std::unique_ptr<Component> {
        return std::make_unique<T>(static_cast<const T&>(c));
      };
    }
    component->typeKey_ = ComponentTypeKey<T>();
    T& added = *component;
    Attach(std::move(component));
    return added;
  }

  // The type is tested before the life: a component's kind is at hand, its life is not.
  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_) {
      auto* match = c->template As<T>();
      if (match != nullptr && c->IsAlive()) return match;
    }
    return nullptr;
  }

  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> found;
    for (const auto& c : components_) {
      auto* match = c->template As<T>();
      if (match != nullptr && c->IsAlive()) found.push_back(match);
    }
    return found;
  }

  /// Depth first, this object first; inactive objects only with `includeInactive`.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* own = GetComponent<T>()) return own;
    for (Transform* child : transform_->Children()) {
      if (T* found = child->Owner().GetComponentInChildren<T>(includeInactive)) return found;
    }
    return nullptr;
  }

  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> found;
    CollectInChildren(found, includeInactive);
    return found;
  }

  template <class T>
  T* GetComponentInParent() const {
    for (const SceneObject* o = this; o != nullptr; o = o->ParentObject()) {
      if (T* found = o->GetComponent<T>()) return found;
    }
    return nullptr;
  }

  const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }
  SceneObject* ParentObject() const;

 private:
  friend class Scene;
  friend class Transform;

  void Attach(std::unique_ptr<Component> component);
  void RefreshActiveInHierarchy();
  void MarkDestroyed();

  template <class T>
  void CollectInChildren(std::vector<T*>& found, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (T* c : GetComponents<T>()) found.push_back(c);
    for (Transform* child : transform_->Children()) {
      child->Owner().CollectInChildren(found, includeInactive);
    }
  }

  Scene* scene_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool keepAcrossLoads_ = false;
  bool beingDestroyed_ = false;
  uint64_t serial_ = 0;
  uint64_t treeStamp_ = 0;
  /// The parent it was last put under, for telling the branch it leaves when it moves.
  SceneObject* knownParent_ = nullptr;
  Transform* transform_ = nullptr;
  std::vector<std::unique_ptr<Component>> components_;
};

template <class T>
T* Component::GetComponent() const {
  return owner_ != nullptr ? owner_->GetComponent<T>() : nullptr;
}

}  // namespace Engine
