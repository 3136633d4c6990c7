/*
 * Ties a collider's enabling, disabling and destruction to its scene's physics world and finds the
 * body that carries it. OnEnable fetches the world pointer that the other callbacks need, so
 * before the first enable they do nothing.
 */
#include "engine/physics/collider.h"

#include "engine/core/scene.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace Engine {

// The world pointer and slot are not copied: the copy is unregistered until its own OnEnable.
Collider::Collider(const Collider& other)
    : Behaviour(other), isTrigger(other.isTrigger), center(other.center) {}

Rigidbody* Collider::AttachedBody() const {
  for (const SceneObject* o = &Owner(); o != nullptr; o = o->ParentObject()) {
    for (const auto& component : o->Components()) {
      if (!component->IsAlive()) continue;
      Rigidbody* body = component->As<Rigidbody>();
      // A disabled body does not end the search; one higher up can still be found.
      if (body != nullptr && body->IsActiveAndEnabled()) return body;
    }
  }
  return nullptr;
}

void Collider::SyncTransform() {
  // The world pointer stays set after OnDisable, so the slot has to tell whether the collider is
  // registered.
  if (world_ != nullptr && proxy_ >= 0) world_->Sync(*this);
}

void Collider::OnOwnerLayerChanged() {
  if (world_ != nullptr && proxy_ >= 0) world_->Relayer(*this);
}

void Collider::OnEnable() {
  world_ = &Owner().GetScene().System<PhysicsWorld>();
  world_->Register(*this);
}

void Collider::OnDisable() {
  if (world_ != nullptr) world_->Unregister(*this);
}

void Collider::OnDestroy() {
  if (world_ != nullptr) world_->Forget(*this);
}

}  // namespace Engine
