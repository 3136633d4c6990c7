/*
 * Keeps the books on a scene's enabled colliders and bodies, sets the order of a physics step and
 * answers ray, sweep and overlap queries. A collider's slot number, held in its proxy_, indexes
 * proxies_, watches_, placements_ and obstacles_ alike and is also its id in the grid and in
 * ofKind_, so these must change together. Later changes of body, shape or layer take a Listing of
 * the old state, alter the proxy and end in Relist(), which updates the grid and tells whoever
 * depended on the old state. Queries check their input, settle the layer mask, walk nearby cells,
 * test exact shapes and sort what they list.
 */
#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world_visits.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/shape_cast.h"
#include "engine/physics/shape_contact.h"

namespace Engine {
namespace {

// A sweep whose bounds cover more cells than this walks the grid along its ray instead, unless
// its sphere is so big that the cells around the ray would cost more.
constexpr int64_t kMaxSweepCells = 64;
constexpr int kMaxCellsAroundRay = 2;

bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

float Component(Vector3 v, int i) { return i == 0 ? v.x : (i == 1 ? v.y : v.z); }

/// The distances [enter, exit] at which the ray is inside `bounds`, within [0, maxDistance].
std::optional<std::pair<float, float>> ClipToBounds(Vector3 origin, Vector3 direction,
                                                    float maxDistance, const Bounds& bounds) {
  // Narrows the interval one axis at a time. With o = 0, d = 1 and a box from 4 to 6 on that axis,
  // t1 = 4 and t2 = 6, so enter becomes 4 and exit 6; a negative d swaps the two, hence the min
  // and max. An origin inside the box keeps enter at 0.
  float enter = 0.0f;
  float exit = maxDistance;
  for (int i = 0; i < 3; ++i) {
    const float o = Component(origin, i);
    const float d = Component(direction, i);
    const float low = Component(bounds.min, i);
    const float high = Component(bounds.max, i);
    // Along an axis the ray hardly moves on, dividing would blow up, so the origin itself must lie
    // between the two faces. A zero direction passes this way on all three axes and keeps the
    // whole [0, maxDistance].
    if (std::fabs(d) <= 1e-12f) {
      if (o < low || o > high) return std::nullopt;
      continue;
    }
    const float t1 = (low - o) / d;
    const float t2 = (high - o) / d;
    enter = std::fmax(enter, std::fmin(t1, t2));
    exit = std::fmin(exit, std::fmax(t1, t2));
  }
  if (enter > exit) return std::nullopt;
  return std::make_pair(enter, exit);
}

// The sphere moves in a straight line, so the box around its two end positions also holds every
// position between them. Both distances must be finite, which is why callers clip the ray to the
// grid first.
Bounds SweepBounds(Vector3 origin, Vector3 direction, float radius, float from, float to) {
  const Vector3 r{radius, radius, radius};
  return Bounds::Around(origin + direction * from, r)
      .Union(Bounds::Around(origin + direction * to, r));
}

}  // namespace

// Starting from the current version keeps a new world from treating matrix changes made before it
// existed as news.
PhysicsWorld::PhysicsWorld(Scene&) : layerMatrixSeen_(Physics::LayerMatrixVersion()) {}

PhysicsWorld::Placement PhysicsWorld::PlacementOf(const Transform& transform) {
  return {transform.Position(), transform.Rotation(), transform.LossyScale()};
}

bool PhysicsWorld::Placement::operator==(const Placement& other) const {
  static_assert(sizeof(Placement) == 10 * sizeof(float), "compared as bits: no padding");
  // Comparing bits means a NaN equals the same NaN, so a broken transform does not look moved for
  // ever, while 0.0 and -0.0 count as different. Padding would hold arbitrary bytes, hence the
  // assertion of 3 + 4 + 3 floats.
  return std::memcmp(this, &other, sizeof(Placement)) == 0;
}

uint32_t PhysicsWorld::NextMark() const {
  // A proxy counts as seen when its mark equals the current one. When the 32-bit counter wraps to
  // 0, old marks could match new queries by chance, so all are cleared and counting restarts at 1,
  // leaving 0 to mean not seen.
  if (++mark_ == 0) {
    for (const Proxy& proxy : proxies_) proxy.seen = 0;
    mark_ = 1;
  }
  return mark_;
}

unsigned PhysicsWorld::KindsFor(QueryTriggerInteraction triggers) {
  return triggers == QueryTriggerInteraction::Ignore ? ColliderGrid::kSolids : ColliderGrid::kAll;
}

void PhysicsWorld::SetCellSize(float size) {
  // Written as a negated comparison so that NaN is refused too.
  if (!(size > 0.0f) || !std::isfinite(size)) {
    Log::Error("Physics cell size must be a positive number, not " + std::to_string(size));
    return;
  }
  grid_.Reset(size);
  for (size_t id = 0; id < proxies_.size(); ++id) {
    const Proxy& proxy = proxies_[id];
    // Freed slots have order 0 and no shape to list; the live ones go back under the same ids, so
    // everything that refers to a slot stays valid.
    if (proxy.order != 0) {
      grid_.Insert(static_cast<int>(id), proxy.bounds, proxy.kind, proxy.layer);
    }
  }
}

// ---- Registration and listing ---------------------------------------------------------------

void PhysicsWorld::Register(Collider& collider) {
  int id;
  // The four vectors grow together so that one id fits them all. A reused slot keeps its place,
  // but the collider in it gets a new order.
  if (freeProxies_.empty()) {
    id = static_cast<int>(proxies_.size());
    proxies_.emplace_back();
    watches_.emplace_back();
    placements_.emplace_back();
    obstacles_.emplace_back();
  } else {
    id = freeProxies_.back();
    freeProxies_.pop_back();
  }
  Proxy& proxy = proxies_[static_cast<size_t>(id)];
  proxy.collider = &collider;
  Watch& watch = watches_[static_cast<size_t>(id)];
  watch.transform = &collider.GetTransform();
  // The transform, order and slot must be set before AttachBody(), which uses the transform to
  // find the body's depth and the order to place the collider in bodyProxies_. The order only
  // grows, so a collider that is enabled again sorts after those already registered.
  proxy.order = nextOrder_++;
  proxy.layer = collider.Owner().Layer();
  collider.proxy_ = id;
  // The slot may still list the obstacles of the collider that held it before.
  obstacles_[static_cast<size_t>(id)].valid = false;
  AttachBody(id, collider.AttachedBody());
  placements_[static_cast<size_t>(id)] = PlacementOf(*watch.transform);
  watch.stamp = watch.transform->WorldStamp();
  proxy.shape = collider.WorldShape();
  proxy.bounds = proxy.shape.WorldBounds();
  proxy.trigger = collider.isTrigger;
  // The kind depends on the body, so it is worked out after AttachBody() and before the grid and
  // ofKind_ are told.
  proxy.kind = KindFor(proxy.trigger, proxy.body);
  grid_.Insert(id, proxy.bounds, proxy.kind, proxy.layer);
  ChangeKind(id, std::nullopt, proxy.kind);
  MarkChanged(id);
  if ((ColliderGrid::Bit(proxy.kind) & ColliderGrid::kObstacles) != 0) {
    Disturb(proxy.bounds, proxy.layer);
  }
}

void PhysicsWorld::Unregister(Collider& collider) {
  const int id = collider.proxy_;
  // A collider that holds no slot is left alone, so a second call does nothing.
  if (id < 0) return;
  Proxy& proxy = proxies_[static_cast<size_t>(id)];
  // AttachBody() rather than SetBody(), as there is no point in relisting a collider that is
  // leaving. It leaves proxy.kind as it was, and ChangeKind() and Disturb() below still need that
  // kind, the bounds and the layer, so the proxy is wiped only after them.
  AttachBody(id, nullptr);
  grid_.Remove(id);
  ChangeKind(id, proxy.kind, std::nullopt);
  if ((ColliderGrid::Bit(proxy.kind) & ColliderGrid::kObstacles) != 0) {
    Disturb(proxy.bounds, proxy.layer);
  }
  proxies_[static_cast<size_t>(id)] = Proxy{};
  watches_[static_cast<size_t>(id)] = Watch{};
  freeProxies_.push_back(id);
  collider.proxy_ = -1;
}

void PhysicsWorld::Sync(Collider& collider) {
  // The body comes first: joining one marks the collider fresh, and ReadShape() then clears that
  // mark because the shape is read here and now.
  SetBody(collider.proxy_, collider.AttachedBody());
  ReadShape(collider.proxy_);
  if (Rigidbody* body = BodyAt(collider.proxy_)) Wake(*body);
}

void PhysicsWorld::Relayer(Collider& collider) {
  Proxy& proxy = proxies_[static_cast<size_t>(collider.proxy_)];
  // Taken before the layer changes, so that Relist() can also tell the bodies that touched the
  // collider on its old layer.
  const Listing before = ListingOf(proxy);
  proxy.layer = collider.Owner().Layer();
  Relist(collider.proxy_, before);
}

void PhysicsWorld::Forget(Collider& collider) { triggers_.ColliderDestroyed(collider); }

void PhysicsWorld::Register(Rigidbody& body) {
  // Set before AdoptColliders(), because KindFor() reads this copy to list the body's colliders as
  // kinematic or dynamic.
  body.listedKinematic_ = body.isKinematic;
  body.sleeping_ = false;
  body.restTime_ = 0.0f;
  bodies_.push_back(&body);
  AdoptColliders(body.Owner());
}

void PhysicsWorld::Unregister(Rigidbody& body) {
  std::erase(bodies_, &body);
  Wake(body);
  while (!body.colliders_.empty()) {
    const int id = body.colliders_.back();
    // Each SetBody() takes the id out of body.colliders_, which is what ends the loop. If
    // AttachedBody() still names the departing body, nullptr is used instead; handing the collider
    // back to it would change nothing and loop for ever.
    Rigidbody* next = ColliderAt(id).AttachedBody();
    SetBody(id, next != &body ? next : nullptr);
  }
}

void PhysicsWorld::AdoptColliders(const SceneObject& object) {
  for (const auto& component : object.Components()) {
    if (!component->IsAlive()) continue;
    Collider* collider = component->As<Collider>();
    if (collider != nullptr && collider->world_ == this && collider->proxy_ >= 0) {
      // Each collider in the subtree is asked for its own body rather than given the new one, so
      // one that answers with another body goes to that body.
      SetBody(collider->proxy_, collider->AttachedBody());
    }
  }
  for (Transform* child : object.GetTransform().Children()) {
    if (child->Owner().IsAlive()) AdoptColliders(child->Owner());
  }
}

ColliderGrid::Kind PhysicsWorld::KindFor(bool trigger, const Rigidbody* body) {
  if (trigger) return body != nullptr ? ColliderGrid::kBodyTrigger : ColliderGrid::kLooseTrigger;
  if (body == nullptr) return ColliderGrid::kFixedSolid;
  // Uses the flag as the world last recorded it, not isKinematic, so that setting the field does
  // not by itself put a proxy's kind at odds with the lists it is in.
  return body->listedKinematic_ ? ColliderGrid::kKinematicSolid : ColliderGrid::kDynamicSolid;
}

void PhysicsWorld::SetBody(int id, Rigidbody* body) {
  Proxy& proxy = proxies_[static_cast<size_t>(id)];
  if (proxy.body == body) return;
  const Listing before = ListingOf(proxy);
  AttachBody(id, body);
  Relist(id, before);
}

void PhysicsWorld::AttachBody(int id, Rigidbody* body) {
  Proxy& proxy = proxies_[static_cast<size_t>(id)];
  Rigidbody* old = proxy.body;
  proxy.body = body;
  Watch& watch = watches_[static_cast<size_t>(id)];
  // The watch is filled in before the early return below, because a collider registering without a
  // body has old and new both null and still needs it.
  watch.fresh = body != nullptr;
  watch.bodyTransform = body != nullptr ? &body->GetTransform() : nullptr;
  watch.bodyDepth = -1;
  if (watch.bodyTransform == watch.transform) watch.bodyDepth = 0;
  // Without the null test, a collider with neither a parent nor a body would compare null with
  // null and get depth 1.
  if (body != nullptr && watch.transform->Parent() == watch.bodyTransform) watch.bodyDepth = 1;
  if (old == body) return;
  // A body that gains or loses a collider may no longer rest where it sleeps.
  if (old != nullptr) {
    std::erase(old->colliders_, id);
    Wake(*old);
  }
  if (body != nullptr) {
    body->colliders_.push_back(id);
    Wake(*body);
  }
  // Only gaining a first body or losing the last one changes bodyProxies_; passing from body to
  // body keeps the place, which depends on order alone. A collider can gain a body long after it
  // registered, so it is inserted by search: with orders 4, 7 and 9 listed, order 8 goes before 9.
  if (body == nullptr) {
    std::erase(bodyProxies_, id);
  } else if (old == nullptr) {
    const auto at = std::lower_bound(
        bodyProxies_.begin(), bodyProxies_.end(), proxy.order,
        [this](int p, uint64_t order) { return proxies_[static_cast<size_t>(p)].order < order; });
    bodyProxies_.insert(at, id);
  }
}

void PhysicsWorld::ReadShape(int id) {
  Proxy& proxy = proxies_[static_cast<size_t>(id)];
  const Listing before = ListingOf(proxy);
  Watch& watch = watches_[static_cast<size_t>(id)];
  placements_[static_cast<size_t>(id)] = PlacementOf(*watch.transform);
  watch.stamp = watch.transform->WorldStamp();
  watch.fresh = false;
  proxy.shape = proxy.collider->WorldShape();
  proxy.trigger = proxy.collider->isTrigger;
  Relist(id, before);
}

void PhysicsWorld::Relist(int id, const Listing& before) {
  Proxy& proxy = proxies_[static_cast<size_t>(id)];
  proxy.bounds = proxy.shape.WorldBounds();
  proxy.kind = KindFor(proxy.trigger, proxy.body);
  // Grid, kind list and change mark are brought up to date before Disturb() is called, so whatever
  // it looks up finds the new state.
  grid_.Move(id, proxy.bounds, proxy.kind, proxy.layer);
  if (proxy.kind != before.kind) ChangeKind(id, before.kind, proxy.kind);
  MarkChanged(id);
  // The fixed colliders gathered around this one were chosen for its old role and layer. A mere
  // move does not drop them here, since ObstaclesAround() is given the bounds it needs.
  if (proxy.kind != before.kind || proxy.layer != before.layer) {
    obstacles_[static_cast<size_t>(id)].valid = false;
  }
  // Both places matter: when a block moves from x = 0 to x = 10, a body resting on it at 0 loses
  // its support and one at 10 may now be overlapped.
  if ((ColliderGrid::Bit(before.kind) & ColliderGrid::kObstacles) != 0) {
    Disturb(before.bounds, before.layer);
  }
  if ((ColliderGrid::Bit(proxy.kind) & ColliderGrid::kObstacles) != 0) {
    Disturb(proxy.bounds, proxy.layer);
  }
}

void PhysicsWorld::ChangeKind(int id, std::optional<ColliderGrid::Kind> from,
                              std::optional<ColliderGrid::Kind> to) {
  Proxy& proxy = proxies_[static_cast<size_t>(id)];
  if (from) {
    std::vector<int>& members = ofKind_[*from];
    // Removes without shifting by moving the last member into the gap: taking 5 out of [5, 8, 2]
    // gives [2, 8], and the slot of 2 becomes 0. The proxy's own slot is set to -1 last, since the
    // lines before need it and the proxy may itself be the last member.
    const int last = members.back();
    members[static_cast<size_t>(proxy.kindSlot)] = last;
    proxies_[static_cast<size_t>(last)].kindSlot = proxy.kindSlot;
    members.pop_back();
    proxy.kindSlot = -1;
  }
  if (to) {
    proxy.kindSlot = static_cast<int>(ofKind_[*to].size());
    ofKind_[*to].push_back(id);
  }
}

void PhysicsWorld::MarkChanged(int id) {
  Proxy& proxy = proxies_[static_cast<size_t>(id)];
  // One entry per search is enough however often a collider changes. Storing the order with the id
  // lets an entry be recognised as stale once the slot is freed or reused.
  if (proxy.changedBefore == nextSearch_) return;
  proxy.changedBefore = nextSearch_;
  changed_.push_back({id, proxy.order});
}

bool PhysicsWorld::IsRegistered(int proxy, uint64_t order) const {
  // Orders start at 1 and are not reused, while a free slot has 0, so an id remembered from a
  // collider that has gone does not match the slot's next owner.
  return proxy >= 0 && static_cast<size_t>(proxy) < proxies_.size() &&
         proxies_[static_cast<size_t>(proxy)].order == order;
}

bool PhysicsWorld::Accepts(const Proxy& proxy, const QueryFilter& filter) {
  if (filter.triggers == QueryTriggerInteraction::Ignore && proxy.trigger) return false;
  // Reads the mask without a check, so the filter must have been through Resolved().
  return proxy.collider != filter.ignore && LayerMask(*filter.layerMask).Contains(proxy.layer);
}

QueryFilter PhysicsWorld::Resolved(QueryFilter filter, int usual) {
  // Only a missing mask is replaced; a mask of 0 that the caller named stays and matches no layer.
  if (!filter.layerMask) filter.layerMask = usual;
  return filter;
}

// ---- The step -------------------------------------------------------------------------------

void PhysicsWorld::PhysicsStep(float step) {
  // The order matters: layer changes are taken in first, ReadBodies() settles which bodies are
  // dynamic before any moves, and trigger pairs are searched once all have moved.
  CatchUpWithLayerMatrix();
  ReadBodies();
  for (Rigidbody* body : dynamicBodies_) {
    // Sleep is tested at each body's turn, so one woken earlier in the loop still moves in this
    // step.
    if (!body->sleeping_) MoveBody(*body, step);
  }
  FindTriggerPairs();
  triggers_.Deliver();
}

void PhysicsWorld::FrameEnd() { triggers_.FrameEnd(); }

void PhysicsWorld::SetGravity(Vector3 gravity) {
  // Setting the same gravity again must not wake everything.
  if (gravity == gravity_) return;
  gravity_ = gravity;
  WakeEveryBody();
}

// ---- Queries --------------------------------------------------------------------------------

uint64_t PhysicsWorld::OrderOf(const Collider& collider) const {
  // The collider must be registered: an unregistered one has proxy_ -1, which is no index.
  return proxies_[static_cast<size_t>(collider.proxy_)].order;
}

void PhysicsWorld::SortByDistance(std::vector<RaycastHit>& hits) const {
  std::sort(hits.begin(), hits.end(), [this](const RaycastHit& a, const RaycastHit& b) {
    // Hits arrive in the order cells were walked, and std::sort does not keep equal elements in
    // place, so equal distances need the order as a tie-break to give repeatable results.
    if (a.distance != b.distance) return a.distance < b.distance;
    return OrderOf(*a.collider) < OrderOf(*b.collider);
  });
}

std::optional<RaycastHit> PhysicsWorld::Raycast(Vector3 origin, Vector3 direction,
                                                float maxDistance, QueryFilter filter) const {
  const Vector3 unit = direction.Normalized();
  // An infinite maxDistance is allowed, but NaN is not, because comparisons with it would decide
  // nothing. The empty grid is ruled out before its extent is used.
  if (!Finite(origin) || !Finite(direction) || unit == Vector3::Zero() || std::isnan(maxDistance) ||
      grid_.Empty()) {
    return std::nullopt;
  }
  const float reach = std::fmax(maxDistance, 0.0f);
  // Clipping to the grid's extent gives even an unlimited ray a finite stretch to walk; the sweep
  // tests still measure from the origin up to reach.
  const auto span = ClipToBounds(origin, unit, reach, grid_.Extent());
  if (!span) return std::nullopt;
  const QueryFilter cast = Resolved(filter, LayerMask::kDefaultRaycastLayers);
  std::optional<RaycastHit> best;
  uint64_t bestOrder = 0;
  auto consider = [&](int, const Proxy& proxy) {
    if (!Accepts(proxy, cast)) return;
    const std::optional<CastHit> hit = SweepSphere(proxy.shape, origin, unit, 0.0f, reach);
    if (!hit) return;
    // At equal distance the collider registered earlier wins, whichever cell was visited first.
    if (best && (hit->distance > best->distance ||
                 (hit->distance == best->distance && proxy.order > bestOrder))) {
      return;
    }
    best = RaycastHit{proxy.collider, origin + unit * hit->distance, hit->normal, hit->distance};
    bestOrder = proxy.order;
  };
  // Nothing in a cell the ray has not reached yet can be nearer than a hit already found.
  auto keepGoing = [&](float enter) { return !best || best->distance >= enter; };
  // The test in keepGoing accepts equality on purpose: a cell entered exactly at the best distance
  // may hold an equally near collider with a lower order.
  grid_.VisitRay(origin, unit, span->first, span->second, 0, KindsFor(cast.triggers),
                 *cast.layerMask, OncePerQuery(consider), keepGoing);
  return best;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(Vector3 origin, Vector3 direction,
                                                 float maxDistance, QueryFilter filter) const {
  std::vector<RaycastHit> hits;
  RaycastAll(hits, origin, direction, maxDistance, filter);
  return hits;
}

void PhysicsWorld::RaycastAll(std::vector<RaycastHit>& hits, Vector3 origin, Vector3 direction,
                              float maxDistance, QueryFilter filter) const {
  hits.clear();
  // CollectSweep() treats a zero direction as a sphere standing still, which is meaningful for a
  // sphere cast but not for a ray.
  if (direction.Normalized() == Vector3::Zero()) return;
  CollectSweep(hits, origin, 0.0f, direction, maxDistance, false,
               Resolved(filter, LayerMask::kDefaultRaycastLayers));
}

std::vector<RaycastHit> PhysicsWorld::SphereCastAll(Vector3 origin, float radius, Vector3 direction,
                                                    float maxDistance, QueryFilter filter) const {
  std::vector<RaycastHit> hits;
  SphereCastAll(hits, origin, radius, direction, maxDistance, filter);
  return hits;
}

void PhysicsWorld::SphereCastAll(std::vector<RaycastHit>& hits, Vector3 origin, float radius,
                                 Vector3 direction, float maxDistance, QueryFilter filter) const {
  hits.clear();
  CollectSweep(hits, origin, radius, direction, maxDistance, true,
               Resolved(filter, LayerMask::kDefaultRaycastLayers));
}

void PhysicsWorld::CollectSweep(std::vector<RaycastHit>& hits, Vector3 origin, float radius,
                                Vector3 direction, float maxDistance, bool withStartOverlaps,
                                const QueryFilter& filter) const {
  if (!Finite(origin) || !Finite(direction) || !std::isfinite(radius) || std::isnan(maxDistance) ||
      grid_.Empty()) {
    return;
  }
  const float r = std::fmax(radius, 0.0f);
  const Vector3 unit = direction.Normalized();
  // A sphere going nowhere still reports what it overlaps.
  const float reach = unit == Vector3::Zero() ? 0.0f : std::fmax(maxDistance, 0.0f);
  // The extent grows by the radius because a sphere can touch what its centre passes beside: with
  // the extent ending at x = 10 and a radius of 1, a centre moving along x = 10.5 still reaches
  // in.
  const auto span = ClipToBounds(origin, unit, reach, grid_.Extent().Expanded(r));
  if (!span) return;
  const Shape start = Shape::Sphere(origin, r);
  const Bounds swept = SweepBounds(origin, unit, r, span->first, span->second);
  auto visit = [&](int, const Proxy& proxy) {
    // A cell is coarser than what it lists, so a cheap bounds test comes before the exact ones.
    if (!proxy.bounds.Overlaps(swept) || !Accepts(proxy, filter)) return;
    if (withStartOverlaps && Overlaps(proxy.shape, start)) {
      hits.push_back({proxy.collider, origin, -unit, 0.0f});
      return;
    }
    const std::optional<CastHit> hit = SweepSphere(proxy.shape, origin, unit, r, reach);
    if (!hit) return;
    // The contact lies one radius from the centre, against the normal. A sphere of radius 0.5
    // going from x = 0 towards a face at x = 4 stops at distance 3.5 with normal (-1, 0, 0), and
    // 3.5 + 0.5 gives the point x = 4.
    hits.push_back({proxy.collider, origin + unit * hit->distance - hit->normal * r, hit->normal,
                    hit->distance});
  };
  // How many cells the sphere reaches to each side of the ray. With cells of 2, a radius of 0.5
  // gives 1 and may walk the ray, while a radius of 5 gives 3, above the limit of 2, and searches
  // the whole box however long the sweep.
  const int around = static_cast<int>(std::ceil(r / grid_.CellSize()));
  if (grid_.CellCount(swept) <= kMaxSweepCells || around > kMaxCellsAroundRay) {
    VisitNear(swept, KindsFor(filter.triggers), *filter.layerMask, visit);
  } else {
    auto once = OncePerQuery(visit);
    // The walk never stops early, as every hit is wanted, not just the nearest.
    grid_.VisitRay(origin, unit, span->first, span->second, around, KindsFor(filter.triggers),
                   *filter.layerMask, once, [](float) { return true; });
  }
  SortByDistance(hits);
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(Vector3 center, float radius,
                                                   QueryFilter filter) const {
  std::vector<Collider*> found;
  OverlapSphere(found, center, radius, filter);
  return found;
}

void PhysicsWorld::OverlapSphere(std::vector<Collider*>& found, Vector3 center, float radius,
                                 QueryFilter filter) const {
  found.clear();
  if (!Finite(center) || !std::isfinite(radius)) return;
  CollectOverlaps(found, Shape::Sphere(center, std::fmax(radius, 0.0f)),
                  Resolved(filter, LayerMask::kAllLayers));
}

std::vector<Collider*> PhysicsWorld::OverlapBox(Vector3 center, Vector3 halfExtents,
                                                Quaternion rotation, QueryFilter filter) const {
  std::vector<Collider*> found;
  OverlapBox(found, center, halfExtents, rotation, filter);
  return found;
}

void PhysicsWorld::OverlapBox(std::vector<Collider*>& found, Vector3 center, Vector3 halfExtents,
                              Quaternion rotation, QueryFilter filter) const {
  found.clear();
  if (!Finite(center) || !Finite(halfExtents)) return;
  // Negative half extents describe the same box as positive ones.
  const Vector3 half{std::fabs(halfExtents.x), std::fabs(halfExtents.y), std::fabs(halfExtents.z)};
  CollectOverlaps(found, Shape::Box(center, half, rotation),
                  Resolved(filter, LayerMask::kAllLayers));
}

bool PhysicsWorld::CheckSphere(Vector3 center, float radius, QueryFilter filter) const {
  if (!Finite(center) || !std::isfinite(radius) || grid_.Empty()) return false;
  // With no mask named, this uses the ray casts' default layers, whereas OverlapSphere() takes all
  // layers, so the two can differ for the same sphere.
  const QueryFilter check = Resolved(filter, LayerMask::kDefaultRaycastLayers);
  const Shape probe = Shape::Sphere(center, std::fmax(radius, 0.0f));
  const Bounds bounds = probe.WorldBounds();
  bool touched = false;
  VisitNear(bounds, KindsFor(check.triggers), *check.layerMask, [&](int, const Proxy& proxy) {
    // The visitor cannot end the walk, so once something touches, the flag skips the remaining
    // shape tests.
    if (!touched && Accepts(proxy, check) && proxy.bounds.Overlaps(bounds)) {
      touched = Overlaps(proxy.shape, probe);
    }
  });
  return touched;
}

void PhysicsWorld::CollectOverlaps(std::vector<Collider*>& found, const Shape& probe,
                                   const QueryFilter& filter) const {
  if (grid_.Empty()) return;
  const Bounds bounds = probe.WorldBounds();
  VisitNear(bounds, KindsFor(filter.triggers), *filter.layerMask, [&](int, const Proxy& proxy) {
    if (!Accepts(proxy, filter) || !proxy.bounds.Overlaps(bounds)) return;
    if (Overlaps(proxy.shape, probe)) found.push_back(proxy.collider);
  });
  // Cells are walked in no meaningful order; orders are unique, so sorting by them gives one fixed
  // result.
  std::sort(found.begin(), found.end(),
            [this](const Collider* a, const Collider* b) { return OrderOf(*a) < OrderOf(*b); });
}

}  // namespace Engine
