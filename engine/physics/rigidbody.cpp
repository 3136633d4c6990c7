/*
 * Ties a body to its scene's physics world for as long as it is enabled, and answers which of its
 * axes are frozen. A position asked for while it is in a world waits in pendingPosition_;
 * otherwise it goes straight to the transform.
 */
#include "engine/physics/rigidbody.h"

#include "engine/core/scene.h"
#include "engine/physics/physics_world.h"

namespace Engine {

// world_, colliders_ and pendingPosition_ are left at their defaults, so a copy starts outside any
// world.
Rigidbody::Rigidbody(const Rigidbody& other)
    : Behaviour(other),
      velocity(other.velocity),
      useGravity(other.useGravity),
      isKinematic(other.isKinematic),
      drag(other.drag),
      constraints(other.constraints) {}

bool Rigidbody::Has(RigidbodyConstraints flags) const {
  const int wanted = static_cast<int>(flags);
  return (static_cast<int>(constraints) & wanted) == wanted;
}

Vector3 Rigidbody::WithoutFrozenAxes(Vector3 v) const {
  if (Has(RigidbodyConstraints::FreezePositionX)) v.x = 0.0f;
  if (Has(RigidbodyConstraints::FreezePositionY)) v.y = 0.0f;
  if (Has(RigidbodyConstraints::FreezePositionZ)) v.z = 0.0f;
  return v;
}

void Rigidbody::MovePosition(Vector3 position) {
  if (world_ == nullptr) {
    GetTransform().SetPosition(position);
    return;
  }
  pendingPosition_ = position;
}

void Rigidbody::OnEnable() {
  world_ = &Owner().GetScene().System<PhysicsWorld>();
  world_->Register(*this);
}

void Rigidbody::OnDisable() {
  if (world_ == nullptr) return;
  world_->Unregister(*this);
  world_ = nullptr;
  // A move still waiting must not carry over into the next enabling.
  pendingPosition_.reset();
}

}  // namespace Engine
