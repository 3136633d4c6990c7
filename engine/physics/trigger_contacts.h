// Trigger contacts: enter, stay and exit, worked out once per physics step.
//
// Requirements: a trigger volume learns which colliders enter it, stay in it and leave it, in
// the same order in every run; a collider that is disabled, deactivated or destroyed leaves
// every volume it was in; callbacks may destroy or deactivate anything, the volume included.
//
// Algorithm: the world hands over this step's overlapping pairs (at least one side with a body,
// at least one a trigger), in any order; they are sorted by the two colliders' registration
// order. Merging them with
// last step's sorted pairs gives, delivered in this order: exits (pairs gone), enters (new
// pairs), then stays (every pair of this step, new ones included, so a volume that counts what
// stays inside never misses a step). Each event goes to both colliders, the lower registration
// first: to every active and enabled behaviour on the collider's object and, when different, on
// the object of its body.
//
// A pair whose collider vanished (disabled, deactivated, destroyed) is gone at the next step: the
// other side gets its exit, the vanished side nothing. A destroyed collider's memory goes at the
// next frame end, so when no step comes before it, its exits are delivered at this world's
// FrameEnd, just before the memory goes. (A system that destroyed colliders in its own FrameEnd,
// after this world's, would leave such exits without their collider: none may.) Receivers are
// listed before any is called and checked again before each call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/ref.h"

namespace Engine {

class Behaviour;
class Collider;
class PhysicsWorld;
class SceneObject;

struct TriggerPair {
  uint64_t orderA = 0;
  uint64_t orderB = 0;
  int proxyA = -1;
  int proxyB = -1;
  Ref<Collider> a;
  Ref<Collider> b;

  bool operator<(const TriggerPair& o) const {
    return orderA != o.orderA ? orderA < o.orderA : orderB < o.orderB;
  }
  bool SameAs(const TriggerPair& o) const { return orderA == o.orderA && orderB == o.orderB; }
};

class TriggerContacts {
 public:
  explicit TriggerContacts(PhysicsWorld& world) : world_(world) {}

  /// This step's pairs, filled by the world (any order) before Deliver.
  std::vector<TriggerPair>& Current() { return current_; }
  /// Sorts this step's pairs, delivers exits, enters and stays, and keeps the pairs for the
  /// next step.
  void Deliver();
  /// Exits of pairs with a collider destroyed since the last frame end, while its memory is
  /// still there.
  void FrameEnd();
  void ColliderDestroyed(Collider& collider);
  /// Pairs touching after the last step, sorted.
  const std::vector<TriggerPair>& Touching() const { return previous_; }
  size_t PairCount() const { return previous_.size(); }

 private:
  enum class Kind { Enter, Stay, Exit };
  struct Event {
    Kind kind;
    const TriggerPair* pair;
  };

  void DeliverPair(Kind kind, const TriggerPair& pair);
  void DeliverSide(Kind kind, int proxy, uint64_t order, Collider& other);
  /// The collider to hand to the other side, or nullptr: enters and stays name only colliders
  /// still in the world, exits also vanished ones whose memory is still there.
  Collider* Reachable(const Ref<Collider>& collider, int proxy, uint64_t order, Kind kind) const;
  bool RecentlyDestroyed(const Collider* collider) const;
  void CollectReceivers(const SceneObject& object);
  static void Call(Behaviour& receiver, Kind kind, Collider& other);

  PhysicsWorld& world_;
  std::vector<TriggerPair> current_;
  std::vector<TriggerPair> previous_;
  std::vector<Event> events_;
  std::vector<Ref<Behaviour>> receivers_;
  /// Destroyed since the last frame end: their memory is still there.
  std::vector<const Collider*> destroyed_;
};

}  // namespace Engine
