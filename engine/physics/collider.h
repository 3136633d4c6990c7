// `Collider`: the base of the shapes physics sees, solid (bodies rest on it and walk against it)
// or a trigger volume (reports what enters, stays and leaves). A collider takes part while it is
// enabled on an active object: it joins its scene's PhysicsWorld in OnEnable and leaves it in
// OnDisable, which ends its trigger contacts.
//
// When the world reads where a collider is: when it becomes enabled, when SyncTransform() is
// called, and for one with a body (a Rigidbody on its object or a parent) also at the first
// physics step after it joined that body and at every step after its transform moved, turned or
// scaled (the world looks at the transform's world stamp, and only when that changed compares
// where the transform is with where it was read). So thousands of blocks cost nothing while they
// stand still, and a lying piece costs a stamp comparison. The pool places blocks while they are
// inactive and then activates them, which needs no call; code that moves, turns or scales a
// collider without body, or resizes any collider or switches its `isTrigger` once it has been
// read, afterwards calls SyncTransform().
#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/physics/shape.h"

namespace Engine {

class PhysicsWorld;
class Rigidbody;

class Collider : public Behaviour {
 public:
  /// A trigger reports contacts and stops nothing.
  bool isTrigger = false;
  /// Centre of the shape in the object's local space.
  Vector3 center;

  Collider() = default;
  Collider(const Collider& other);

  /// The nearest active and enabled Rigidbody on this object or its parents, or nullptr.
  Rigidbody* AttachedBody() const;
  /// The shape in world space, from the transform as it is now.
  virtual Shape WorldShape() const = 0;
  /// World bounds, from the transform as it is now.
  Bounds WorldBounds() const { return WorldShape().WorldBounds(); }
  /// Makes the world read this collider's place, size and body again.
  void SyncTransform();

  void OnEnable() final;
  void OnDisable() final;
  void OnDestroy() final;

 protected:
  void OnOwnerLayerChanged() final;

 private:
  friend class PhysicsWorld;

  PhysicsWorld* world_ = nullptr;
  /// Slot in the world while registered, else -1.
  int proxy_ = -1;
};

}  // namespace Engine
