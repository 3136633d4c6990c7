// `Rigidbody`: puts its object (and the colliders on it and below it) under physics.
//
// A dynamic body falls with the world's gravity, slows with `drag`, and is pushed out of solid
// colliders that belong to no dynamic body (the ground, blocks, gates, kinematic bodies), losing
// the speed it had into them: ore pieces come to rest on the ground and on blocks, and the miner
// walks against a wall and slides along it. Dynamic bodies do not push each other, and there is
// no friction or bounce. A kinematic body moves only where code puts it, yet counts as a body
// for trigger contacts and holds dynamic bodies back. Bodies never turn on their own, so the
// rotation flags of `constraints` change nothing; the position flags keep an axis still.
//
// A dynamic body that stays slower than PhysicsWorld::kSleepSpeed (5 cm a second) for
// kTimeToSleep (half a second) falls asleep: it keeps its place to the bit and is neither moved
// nor pushed out until something wakes it. It wakes when code changes it (a velocity other than
// zero, a MovePosition, its transform moved or turned, isKinematic, useGravity or constraints
// changed), when a collider it may rest on appears, moves, changes or goes (the block under a
// piece is mined), when a body moving faster than that touches it, and when the world's gravity
// or layer matrix changes. A sleeping body's colliders keep their trigger contacts: the miner
// walking into a sleeping piece meets it as it would meet an awake one.
#pragma once

#include <optional>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/math.h"

namespace Engine {

class PhysicsWorld;

enum class RigidbodyConstraints : int {
  None = 0,
  FreezePositionX = 1 << 1,
  FreezePositionY = 1 << 2,
  FreezePositionZ = 1 << 3,
  FreezeRotationX = 1 << 4,
  FreezeRotationY = 1 << 5,
  FreezeRotationZ = 1 << 6,
  FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
  FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
  FreezeAll = FreezePosition | FreezeRotation,
};

constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
  return static_cast<RigidbodyConstraints>(static_cast<int>(a) | static_cast<int>(b));
}

class Rigidbody final : public Behaviour {
 public:
  /// World units per second.
  Vector3 velocity;
  bool useGravity = true;
  bool isKinematic = false;
  /// Slowing per second: each step divides the velocity by (1 + drag × step).
  float drag = 0.0f;
  RigidbodyConstraints constraints = RigidbodyConstraints::None;

  Rigidbody() = default;
  Rigidbody(const Rigidbody& other);

  /// True when every flag of `flags` is set in `constraints`.
  bool Has(RigidbodyConstraints flags) const;
  /// `v` with the frozen axes of position set to 0.
  Vector3 WithoutFrozenAxes(Vector3 v) const;
  /// Puts the body at `position` at the start of the next physics step (at once when it is not
  /// in a running world).
  void MovePosition(Vector3 position);
  /// True while a dynamic body rests asleep (see above); never for a kinematic one.
  bool IsSleeping() const { return sleeping_; }

  void OnEnable() final;
  void OnDisable() final;

 private:
  friend class PhysicsWorld;

  // What every step looks at comes first, beside the fields above.
  std::optional<Vector3> pendingPosition_;
  /// isKinematic as the world last listed this body's colliders.
  bool listedKinematic_ = false;
  bool sleeping_ = false;
  /// useGravity and constraints when it fell asleep: a change wakes it.
  bool sleptWithGravity_ = false;
  RigidbodyConstraints sleptWithConstraints_ = RigidbodyConstraints::None;
  /// Seconds in a row this body has ended a step slower than the sleeping speed.
  float restTime_ = 0.0f;
  PhysicsWorld* world_ = nullptr;
  /// World slots of the colliders that this body carries.
  std::vector<int> colliders_;
};

}  // namespace Engine
