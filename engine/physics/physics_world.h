// `PhysicsWorld`: the physics of one scene (bodies, solid contacts, trigger contacts and the
// queries), made on first use through scene.System<PhysicsWorld>() and stepped by the scene.
//
// Requirements: ore pieces fall and come to rest on the ground and on blocks; the miner's capsule
// walks against blocks and closed gates without passing through; trigger volumes report bodies
// entering, staying and leaving; sphere casts, ray casts and overlap queries filtered by layer.
// All of it deterministic, free of allocation in steady state, and costing what is near rather
// than the size of the world.
//
// Assumptions: thousands of colliders without a body (blocks) that move only when the pool
// places them, hundreds of small bodies, a few big volumes. Bodies never turn, dynamic bodies
// do not push each other, there is no friction or bounce (see rigidbody.h).
//
// One step, after the behaviours' OnPhysicsStep:
// 1. Bodies given a MovePosition go there; colliders with a body are read again into the grid
//    (collider_grid.h), and so is the body each of them belongs to.
// 2. Each dynamic body, in registration order: gravity, drag and frozen axes change its velocity;
//    it moves in sub-steps no longer than half its thinnest solid collider, and after each one it
//    is pushed out of every fixed solid collider it overlaps (no body, or a kinematic one; layers
//    that collide), losing the velocity it had into that surface.
// 3. Trigger contacts (trigger_contacts.h).
//
// Queries see colliders where the last step, their enabling or SyncTransform() left them (see
// collider.h). Each takes its geometry and a QueryFilter (query_filter.h). They include trigger
// colliders unless told QueryTriggerInteraction::Ignore: the game's casts are written to find
// volumes too, and filter by layer. Casts skip the "Ignore Raycast" layer unless the mask names
// it; overlaps take every layer by default. Hits come by
// distance, then by registration order (the order in which colliders were last enabled);
// overlaps by registration order. Every query that lists results also fills a caller-owned
// vector, which allocates nothing once it is big enough.
#pragma once

#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/scene.h"
#include "engine/physics/collider_grid.h"
#include "engine/physics/layer_mask.h"
#include "engine/physics/query_filter.h"
#include "engine/physics/shape.h"
#include "engine/physics/trigger_contacts.h"

namespace Engine {

class Collider;
class Rigidbody;

struct RaycastHit {
  Collider* collider = nullptr;
  /// Where the ray or sphere touched the collider; the cast's origin for a sphere that
  /// overlapped the collider at the start.
  Vector3 point;
  /// Surface normal at `point`; the reverse of the cast's direction for an overlap at the start.
  Vector3 normal;
  /// How far the ray or the sphere's centre went; 0 for an overlap at the start.
  float distance = 0.0f;
};

inline constexpr float kUnlimitedDistance = INFINITY;

class PhysicsWorld final : public SceneSystem {
 public:
  static constexpr float kDefaultCellSize = 2.0f;
  static constexpr Vector3 kDefaultGravity{0.0f, -9.81f, 0.0f};

  explicit PhysicsWorld(Scene& scene);
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  Vector3 Gravity() const { return gravity_; }
  void SetGravity(Vector3 gravity) { gravity_ = gravity; }
  float CellSize() const { return grid_.CellSize(); }
  /// Rebuilds the grid; a size that is not a positive number is refused with a log error.
  void SetCellSize(float size);

  void PhysicsStep(float step) override;
  void FrameEnd() override;

  /// The nearest hit along the ray. A collider that holds the origin is not hit.
  std::optional<RaycastHit> Raycast(Vector3 origin, Vector3 direction,
                                    float maxDistance = kUnlimitedDistance,
                                    QueryFilter filter = {}) const;
  /// Every hit along the ray, nearest first.
  std::vector<RaycastHit> RaycastAll(Vector3 origin, Vector3 direction,
                                     float maxDistance = kUnlimitedDistance,
                                     QueryFilter filter = {}) const;
  void RaycastAll(std::vector<RaycastHit>& hits, Vector3 origin, Vector3 direction,
                  float maxDistance = kUnlimitedDistance, QueryFilter filter = {}) const;
  /// Every collider touched by a sphere swept from `origin` along `direction`, nearest first;
  /// colliders the sphere overlaps at the start come first, at distance 0.
  std::vector<RaycastHit> SphereCastAll(Vector3 origin, float radius, Vector3 direction,
                                        float maxDistance = kUnlimitedDistance,
                                        QueryFilter filter = {}) const;
  void SphereCastAll(std::vector<RaycastHit>& hits, Vector3 origin, float radius, Vector3 direction,
                     float maxDistance = kUnlimitedDistance, QueryFilter filter = {}) const;
  /// Colliders touching the sphere.
  std::vector<Collider*> OverlapSphere(Vector3 center, float radius, QueryFilter filter = {}) const;
  void OverlapSphere(std::vector<Collider*>& found, Vector3 center, float radius,
                     QueryFilter filter = {}) const;
  /// Colliders touching the box of `halfExtents` turned by `rotation`.
  std::vector<Collider*> OverlapBox(Vector3 center, Vector3 halfExtents,
                                    Quaternion rotation = Quaternion::Identity(),
                                    QueryFilter filter = {}) const;
  void OverlapBox(std::vector<Collider*>& found, Vector3 center, Vector3 halfExtents,
                  Quaternion rotation = Quaternion::Identity(), QueryFilter filter = {}) const;
  /// True when some collider touches the sphere.
  bool CheckSphere(Vector3 center, float radius, QueryFilter filter = {}) const;

  /// Enabled colliders and bodies (diagnostics, benchmarks).
  size_t ColliderCount() const { return proxies_.size() - freeProxies_.size(); }
  size_t BodyCount() const { return bodies_.size(); }
  /// Trigger pairs touching after the last step.
  size_t TriggerPairCount() const { return triggers_.PairCount(); }

 private:
  friend class Collider;
  friend class Rigidbody;
  friend class TriggerContacts;

  /// A registered collider as the world last read it.
  struct Proxy {
    Collider* collider = nullptr;
    Rigidbody* body = nullptr;
    /// Registration order; 0 marks a free slot.
    uint64_t order = 0;
    Shape shape;
    Bounds bounds;
    /// isTrigger, read with the shape.
    bool trigger = false;
    /// The layer of the collider's object, kept up to date by the collider.
    int layer = 0;
    /// Query mark, so a collider listed in several cells is looked at once.
    mutable uint32_t seen = 0;
  };

  void Register(Collider& collider);
  void Unregister(Collider& collider);
  void Sync(Collider& collider);
  void Relayer(Collider& collider);
  void Forget(Collider& collider);
  void Register(Rigidbody& body);
  void Unregister(Rigidbody& body);
  void AdoptColliders(const SceneObject& object);

  bool IsRegistered(int proxy, uint64_t order) const;
  Collider& ColliderAt(int proxy) const { return *proxies_[static_cast<size_t>(proxy)].collider; }
  Rigidbody* BodyAt(int proxy) const { return proxies_[static_cast<size_t>(proxy)].body; }
  /// True when `filter` (its layer mask set, see Resolved) lets the query hit `proxy`.
  static bool Accepts(const Proxy& proxy, const QueryFilter& filter);

  void SetBody(int proxy, Rigidbody* body);
  void ReadShape(int proxy);
  void ReadBodyColliders();
  void MoveBody(Rigidbody& body, float step);
  /// Adds to `moved` (how far the body went in this step) what gets it out of fixed colliders.
  void PushOutOfFixedColliders(Rigidbody& body, Vector3& moved);
  /// Fixed solid colliders within `bounds` that `proxy` (a dynamic body's) may touch, by
  /// registration order, into obstacles_.
  void GatherObstacles(int proxy, const Bounds& bounds);
  void FindTriggerPairs();

  uint32_t NextMark() const;
  /// Wraps `visit` so one query visits each proxy once, however many cells hold it.
  template <class Visit>
  auto OncePerQuery(Visit& visit) const;
  /// Calls visit(id, proxy) once for each collider of the grid lists `kinds` on the layers of
  /// `layers` (a mask) whose cells `bounds` touches.
  template <class Visit>
  void VisitNear(const Bounds& bounds, unsigned kinds, int layers, Visit&& visit) const;
  static unsigned KindsFor(QueryTriggerInteraction triggers);
  /// `filter` with its layer mask set: the one it names, or the query's `usual` one.
  static QueryFilter Resolved(QueryFilter filter, int usual);
  void CollectSweep(std::vector<RaycastHit>& hits, Vector3 origin, float radius, Vector3 direction,
                    float maxDistance, bool withStartOverlaps, const QueryFilter& filter) const;
  void CollectOverlaps(std::vector<Collider*>& found, const Shape& probe,
                       const QueryFilter& filter) const;
  void SortByDistance(std::vector<RaycastHit>& hits) const;
  uint64_t OrderOf(const Collider& collider) const;

  Vector3 gravity_ = kDefaultGravity;
  std::vector<Proxy> proxies_;
  std::vector<int> freeProxies_;
  /// Proxies of colliders with a body, by registration order.
  std::vector<int> bodyProxies_;
  std::vector<Rigidbody*> bodies_;
  ColliderGrid grid_{kDefaultCellSize};
  TriggerContacts triggers_{*this};
  uint64_t nextOrder_ = 1;
  mutable uint32_t mark_ = 0;
  std::vector<int> obstacles_;
  /// Whose obstacles_ are gathered, and within which bounds (-1: none valid).
  int obstaclesFor_ = -1;
  Bounds obstaclesBounds_;
  std::vector<int> rebodied_;
};

}  // namespace Engine
