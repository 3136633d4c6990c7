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
// places them, hundreds of small bodies, most of them lying still, a few big volumes. Bodies
// never turn, dynamic bodies do not push each other, there is no friction or bounce (see
// rigidbody.h).
//
// One step, after the behaviours' OnPhysicsStep (physics_world_bodies.cpp):
// 1. Bodies given a MovePosition go there, bodies changed by code while asleep wake, and the
//    colliders with a body whose transform moved, turned or scaled since they were read are
//    read again into the grid (collider_grid.h); the others cost a look at their transform's
//    world stamp. Only the dynamic bodies among them go on to the next part.
// 2. Each awake dynamic body, in registration order: gravity, drag and frozen axes change its
//    velocity; it moves in sub-steps no longer than half its thinnest solid collider, and after
//    each one it is pushed out of every fixed solid collider it overlaps (no body, or a kinematic
//    one; layers that collide), losing the velocity it had into that surface. Each of its solid
//    colliders keeps the fixed colliders around it from one step to the next, gathered again
//    only when it leaves that room or one of them changes. A body slow for long enough sleeps.
// 3. Trigger contacts (trigger_contacts.h) of the pairs that changed (physics_world_pairs.cpp).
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

#include <array>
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
class Transform;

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
  /// A dynamic body slower than this (world units per second) for kTimeToSleep falls asleep.
  static constexpr float kSleepSpeed = 0.05f;
  static constexpr float kTimeToSleep = 0.5f;

  explicit PhysicsWorld(Scene& scene);
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  Vector3 Gravity() const { return gravity_; }
  /// A new gravity wakes every sleeping body.
  void SetGravity(Vector3 gravity);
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
  size_t SleepingBodyCount() const { return sleepingBodies_; }
  /// Trigger pairs touching after the last step.
  size_t TriggerPairCount() const { return triggers_.PairCount(); }

 private:
  friend class Collider;
  friend class Rigidbody;
  friend class TriggerContacts;

  /// Up to this many colliders of the kinds a walk wants, it looks at each rather than walk the
  /// grid's cells.
  static constexpr size_t kFewToLookAt = 16;

  /// Where a collider's transform was, to the bit, when the world read its shape.
  struct Placement {
    Vector3 position;
    Quaternion rotation;
    Vector3 scale;
    bool operator==(const Placement& other) const;
  };
  static Placement PlacementOf(const Transform& transform);

  /// A registered collider as the world last read it.
  struct Proxy {
    Collider* collider = nullptr;
    Rigidbody* body = nullptr;
    /// Registration order; 0 marks a free slot.
    uint64_t order = 0;
    /// Query mark, so a collider listed in several cells is looked at once.
    mutable uint32_t seen = 0;
    /// The layer of the collider's object, kept up to date by the collider.
    int layer = 0;
    /// Its kind in the grid (from `trigger` and the body).
    ColliderGrid::Kind kind = ColliderGrid::kFixedSolid;
    /// isTrigger, read with the shape.
    bool trigger = false;
    /// The trigger search it changed before (see changed_).
    uint64_t changedBefore = 0;
    /// Its place in ofKind_[kind] (-1 while unlisted).
    int kindSlot = -1;
    Shape shape;
    /// The shape's bounds, as listed in the grid.
    Bounds bounds;
  };

  /// What a step looks at for a collider with a body, whether it moved and whether it changed
  /// hands: kept small and side by side, apart from the proxies, as most of them did neither.
  struct Watch {
    const Transform* transform = nullptr;
    const Transform* bodyTransform = nullptr;
    /// `transform`'s world stamp when it was last looked at: while it holds, the collider has
    /// neither moved nor been re-parented, and the step looks no further.
    uint64_t stamp = 0;
    /// Parents from `transform` up to the body's (-1: none, or more than one).
    int bodyDepth = -1;
    /// Joined its body since it was last read: it is read again at the next step, so fields
    /// set right after adding it count.
    bool fresh = false;
  };

  /// The fixed solid colliders near one solid collider of a dynamic body, by registration
  /// order: every one whose bounds touch `bounds`.
  struct Obstacles {
    Bounds bounds;
    bool valid = false;
    std::vector<int> ids;
  };

  /// Where a proxy is in the grid.
  struct Listing {
    Bounds bounds;
    ColliderGrid::Kind kind;
    int layer;
  };

  /// A collider whose pairs are looked for again at the next trigger search.
  struct Changed {
    int proxy;
    uint64_t order;
  };

  // Registration and listing (physics_world.cpp).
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
  static ColliderGrid::Kind KindFor(bool trigger, const Rigidbody* body);
  static Listing ListingOf(const Proxy& proxy) { return {proxy.bounds, proxy.kind, proxy.layer}; }

  void SetBody(int proxy, Rigidbody* body);
  /// Hands `proxy` to `body` in the bodies' books, leaving the grid alone.
  void AttachBody(int proxy, Rigidbody* body);
  void ReadShape(int proxy);
  /// Lists `proxy` in the grid as its shape, trigger flag, body and layer now say, after
  /// `before`: its trigger pairs are looked for again, and when it holds bodies back (before or
  /// now), the bodies near where it was and where it is hear of it.
  void Relist(int proxy, const Listing& before);
  void MarkChanged(int proxy);
  /// Moves `proxy` from ofKind_[from] (none when unlisted) into ofKind_[to] (none when it
  /// leaves).
  void ChangeKind(int proxy, std::optional<ColliderGrid::Kind> from,
                  std::optional<ColliderGrid::Kind> to);

  // The bodies' side of a step (physics_world_bodies.cpp).
  void ReadBodies();
  void ReadBodyColliders();
  bool BodyChangedHands(int proxy) const;
  /// False when the collider's transform has not changed since it was last looked at: it has
  /// then neither moved nor changed hands (re-parenting it or anything above it changes the
  /// stamp, and a body enabled or disabled the world hears of at once).
  bool MayHaveMoved(int proxy) const;
  /// True when the collider is to be read again: fresh, or its transform is no longer where it
  /// was read.
  bool PlacementMoved(int proxy);
  void RelistBody(Rigidbody& body);
  void MoveBody(Rigidbody& body, float step);
  /// Adds to `moved` (how far the body went in this step) what gets it out of fixed colliders.
  void PushOutOfFixedColliders(Rigidbody& body, Vector3& moved);
  const Obstacles& ObstaclesAround(int proxy, const Bounds& bounds);
  void CountRest(Rigidbody& body, float step);
  void FallAsleep(Rigidbody& body);
  void Wake(Rigidbody& body);
  void WakeEveryBody();
  static bool ChangedWhileAsleep(const Rigidbody& body);
  /// Wakes the sleeping bodies whose solid colliders `proxy` (a moving body's) overlaps.
  void WakeTouched(int proxy);
  /// A fixed solid collider on `layer` appeared, moved, changed or went at `bounds`: the bodies
  /// that may rest on it wake, and those that kept it among their obstacles gather them again.
  void Disturb(const Bounds& bounds, int layer);
  void CatchUpWithLayerMatrix();

  // Trigger pairs (physics_world_pairs.cpp).
  void FindTriggerPairs();
  void KeepUnchangedPairs(std::vector<TriggerPair>& pairs) const;
  void FindPairsOf(int proxy, std::vector<TriggerPair>& pairs) const;
  static unsigned PartnerLists(const Proxy& proxy);
  bool ChangedSinceLastSearch(const Proxy& proxy) const;

  // Queries (physics_world.cpp).
  uint32_t NextMark() const;
  /// Wraps `visit` so one query visits each proxy once, however many cells hold it.
  template <class Visit>
  auto OncePerQuery(Visit& visit) const;
  /// Calls visit(id, proxy) once for each collider of the grid's kinds `kinds` on the layers of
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
  /// By proxy slot.
  std::vector<Watch> watches_;
  /// By proxy slot, for colliders with a body: where the transform was, to the bit, when the
  /// shape was read. Looked at only once the stamp says it may have moved, so a transform set
  /// to where it already was is no move.
  std::vector<Placement> placements_;
  /// By proxy slot; kept when a slot is freed, so a pooled collider taken again allocates nothing.
  std::vector<Obstacles> obstacles_;
  /// Proxies of colliders with a body, by registration order.
  std::vector<int> bodyProxies_;
  /// Proxies of each kind, in no order: a walk over kinds that hold few colliders (the miner
  /// and a few falling pieces, the volumes the bodies carry) looks at each instead of the grid.
  std::array<std::vector<int>, ColliderGrid::kKindCount> ofKind_;
  std::vector<Rigidbody*> bodies_;
  /// This step's dynamic bodies, in registration order: the only ones a step may move. Nothing
  /// between reading the bodies and moving them turns a body kinematic or dynamic.
  std::vector<Rigidbody*> dynamicBodies_;
  /// Bodies of bodies_ asleep, counted as they fall asleep and wake.
  size_t sleepingBodies_ = 0;
  ColliderGrid grid_{kDefaultCellSize};
  TriggerContacts triggers_{*this};
  uint64_t nextOrder_ = 1;
  mutable uint32_t mark_ = 0;
  std::vector<int> rebodied_;
  /// Colliders that appeared, moved or changed since the last trigger search, each once.
  std::vector<Changed> changed_;
  /// Counts trigger searches; a proxy's changedBefore equal to it is in changed_.
  uint64_t nextSearch_ = 1;
  /// Physics::LayerMatrixVersion() as the bodies and pairs last saw it.
  uint64_t layerMatrixSeen_ = 0;
};

}  // namespace Engine
