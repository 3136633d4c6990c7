/*
 * Holds an object's flags and its component list, the transform being the first entry. Switching
 * the object or adding a component is recorded here first and then passed to the scene, which
 * delivers the lifecycle calls. A layer change goes straight to the live components instead.
 */
#include "engine/core/scene_object.h"

#include "engine/core/behaviour.h"
#include "engine/core/scene.h"

namespace Engine {

SceneObject::SceneObject(Scene& scene, std::string name) : scene_(&scene), name_(std::move(name)) {
  // Put in place without Attach, so the cloner, type key and owner are filled in by hand and the
  // scene isn't notified.
  auto transform = std::make_unique<Transform>();
  transform->cloner_ = [](const Component& c) -> std::unique_ptr<Component> {
    return std::make_unique<Transform>(static_cast<const Transform&>(c));
  };
  transform->typeKey_ = ComponentTypeKey<Transform>();
  transform->owner_ = this;
  transform_ = transform.get();
  components_.push_back(std::move(transform));
}

SceneObject::~SceneObject() = default;

void SceneObject::SetLayer(int layer) {
  if (layer < 0 || layer > 31) {
    Log::Error("Layer " + std::to_string(layer) + " of " + name_ + " is outside 0..31");
    return;
  }
  if (layer == layer_) return;
  layer_ = layer;
  for (const auto& component : components_) {
    if (component->IsAlive()) component->OnOwnerLayerChanged();
  }
}

void SceneObject::SetActive(bool active) {
  if (activeSelf_ == active || !IsAlive()) return;
  activeSelf_ = active;
  scene_->OnActiveSelfChanged(*this);
}

SceneObject* SceneObject::ParentObject() const {
  Transform* parent = transform_->Parent();
  return parent != nullptr ? &parent->Owner() : nullptr;
}

void SceneObject::Attach(std::unique_ptr<Component> component) {
  component->owner_ = this;
  // Taken before the move empties the pointer.
  Component& added = *component;
  components_.push_back(std::move(component));
  scene_->OnComponentAdded(*this, added);
}

void SceneObject::RefreshActiveInHierarchy() {
  // Reads only the parent's cached flag, so a parent must be refreshed before its children.
  const SceneObject* parent = ParentObject();
  activeInHierarchy_ = activeSelf_ && (parent == nullptr || parent->activeInHierarchy_);
}

void SceneObject::MarkDestroyed() {
  for (auto& component : components_) component->MarkDestroyed();
  MarkDead();
}

}  // namespace Engine
