#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/shape_cast.h"
#include "engine/physics/shape_contact.h"

namespace Engine {
namespace {

// Penetration this shallow is left alone, so a resting body is not nudged every step.
constexpr float kContactSlop = 1e-5f;
// Rounds of pushing out per sub-step, one contact per collider each; a body wedged in a corner
// of blocks settles within a few.
constexpr int kContactRounds = 8;
constexpr float kMaxSubsteps = 8.0f;
// Obstacles are gathered around a moving collider with this much to spare, so the rounds of
// pushing out need not look again until it leaves that room.
constexpr float kObstacleMargin = 0.1f;
// A sweep whose bounds cover more cells than this walks the grid along its ray instead, unless
// its sphere is so big that the cells around the ray would cost more.
constexpr int64_t kMaxSweepCells = 64;
constexpr int kMaxCellsAroundRay = 2;

bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

float Component(Vector3 v, int i) { return i == 0 ? v.x : (i == 1 ? v.y : v.z); }

/// The distances [enter, exit] at which the ray is inside `bounds`, within [0, maxDistance].
std::optional<std::pair<float, float>> ClipToBounds(Vector3 origin, Vector3 direction,
                                                    float maxDistance, const Bounds& bounds) {
  float enter = 0.0f;
  float exit = maxDistance;
  for (int i = 0; i < 3; ++i) {
    const float o = Component(origin, i);
    const float d = Component(direction, i);
    const float low = Component(bounds.min, i);
    const float high = Component(bounds.max, i);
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

Bounds SweepBounds(Vector3 origin, Vector3 direction, float radius, float from, float to) {
  const Vector3 r{radius, radius, radius};
  return Bounds::Around(origin + direction * from, r)
      .Union(Bounds::Around(origin + direction * to, r));
}

}  // namespace

PhysicsWorld::PhysicsWorld(Scene&) {}

uint32_t PhysicsWorld::NextMark() const {
  if (++mark_ == 0) {
    for (const Proxy& proxy : proxies_) proxy.seen = 0;
    mark_ = 1;
  }
  return mark_;
}

template <class Visit>
auto PhysicsWorld::OncePerQuery(Visit& visit) const {
  const uint32_t mark = NextMark();
  return [this, mark, &visit](int id) {
    const Proxy& proxy = proxies_[static_cast<size_t>(id)];
    if (proxy.seen == mark) return;
    proxy.seen = mark;
    visit(id, proxy);
  };
}

template <class Visit>
void PhysicsWorld::VisitNear(const Bounds& bounds, unsigned kinds, int layers,
                             Visit&& visit) const {
  auto once = OncePerQuery(visit);
  if (grid_.VisitBounds(bounds, kinds, layers, static_cast<int64_t>(proxies_.size()), once)) {
    return;
  }
  const unsigned solid = kinds & ColliderGrid::kSolids;
  const unsigned trigger = kinds & ColliderGrid::kTriggers;
  for (size_t id = 0; id < proxies_.size(); ++id) {
    const Proxy& proxy = proxies_[id];
    if (proxy.order == 0 || !LayerMask(layers).Contains(proxy.layer)) continue;
    if ((proxy.trigger && trigger != 0) || (!proxy.trigger && solid != 0)) {
      once(static_cast<int>(id));
    }
  }
}

unsigned PhysicsWorld::KindsFor(QueryTriggerInteraction triggers) {
  return triggers == QueryTriggerInteraction::Ignore ? ColliderGrid::kSolids : ColliderGrid::kBoth;
}

void PhysicsWorld::SetCellSize(float size) {
  if (!(size > 0.0f) || !std::isfinite(size)) {
    Log::Error("Physics cell size must be a positive number, not " + std::to_string(size));
    return;
  }
  grid_.Reset(size);
  for (size_t id = 0; id < proxies_.size(); ++id) {
    const Proxy& proxy = proxies_[id];
    if (proxy.order != 0) {
      grid_.Insert(static_cast<int>(id), proxy.bounds, proxy.trigger, proxy.layer);
    }
  }
}

// ---- Registration ---------------------------------------------------------------------------

void PhysicsWorld::Register(Collider& collider) {
  int id;
  if (freeProxies_.empty()) {
    id = static_cast<int>(proxies_.size());
    proxies_.emplace_back();
  } else {
    id = freeProxies_.back();
    freeProxies_.pop_back();
  }
  Proxy& proxy = proxies_[static_cast<size_t>(id)];
  proxy.collider = &collider;
  proxy.order = nextOrder_++;
  proxy.shape = collider.WorldShape();
  proxy.bounds = proxy.shape.WorldBounds();
  proxy.trigger = collider.isTrigger;
  proxy.layer = collider.Owner().Layer();
  collider.proxy_ = id;
  grid_.Insert(id, proxy.bounds, proxy.trigger, proxy.layer);
  SetBody(id, collider.AttachedBody());
}

void PhysicsWorld::Unregister(Collider& collider) {
  const int id = collider.proxy_;
  if (id < 0) return;
  SetBody(id, nullptr);
  grid_.Remove(id);
  proxies_[static_cast<size_t>(id)] = Proxy{};
  freeProxies_.push_back(id);
  collider.proxy_ = -1;
}

void PhysicsWorld::Sync(Collider& collider) {
  SetBody(collider.proxy_, collider.AttachedBody());
  ReadShape(collider.proxy_);
}

void PhysicsWorld::Relayer(Collider& collider) {
  Proxy& proxy = proxies_[static_cast<size_t>(collider.proxy_)];
  proxy.layer = collider.Owner().Layer();
  grid_.Move(collider.proxy_, proxy.bounds, proxy.trigger, proxy.layer);
}

void PhysicsWorld::Forget(Collider& collider) { triggers_.ColliderDestroyed(collider); }

void PhysicsWorld::Register(Rigidbody& body) {
  bodies_.push_back(&body);
  AdoptColliders(body.Owner());
}

void PhysicsWorld::Unregister(Rigidbody& body) {
  std::erase(bodies_, &body);
  while (!body.colliders_.empty()) {
    const int id = body.colliders_.back();
    Rigidbody* next = ColliderAt(id).AttachedBody();
    SetBody(id, next != &body ? next : nullptr);
  }
}

void PhysicsWorld::AdoptColliders(const SceneObject& object) {
  for (const auto& component : object.Components()) {
    if (!component->IsAlive()) continue;
    Collider* collider = component->As<Collider>();
    if (collider != nullptr && collider->world_ == this && collider->proxy_ >= 0) {
      SetBody(collider->proxy_, collider->AttachedBody());
    }
  }
  for (Transform* child : object.GetTransform().Children()) {
    if (child->Owner().IsAlive()) AdoptColliders(child->Owner());
  }
}

void PhysicsWorld::SetBody(int id, Rigidbody* body) {
  Proxy& proxy = proxies_[static_cast<size_t>(id)];
  Rigidbody* old = proxy.body;
  if (old == body) return;
  proxy.body = body;
  if (old != nullptr) std::erase(old->colliders_, id);
  if (body != nullptr) body->colliders_.push_back(id);
  if (body == nullptr) {
    std::erase(bodyProxies_, id);
  } else if (old == nullptr) {
    const auto at = std::lower_bound(
        bodyProxies_.begin(), bodyProxies_.end(), proxy.order,
        [this](int p, uint64_t order) { return proxies_[static_cast<size_t>(p)].order < order; });
    bodyProxies_.insert(at, id);
  }
}

bool PhysicsWorld::IsRegistered(int proxy, uint64_t order) const {
  return proxy >= 0 && static_cast<size_t>(proxy) < proxies_.size() &&
         proxies_[static_cast<size_t>(proxy)].order == order;
}

bool PhysicsWorld::Accepts(const Proxy& proxy, const QueryFilter& filter) {
  if (filter.triggers == QueryTriggerInteraction::Ignore && proxy.trigger) return false;
  return proxy.collider != filter.ignore && LayerMask(*filter.layerMask).Contains(proxy.layer);
}

QueryFilter PhysicsWorld::Resolved(QueryFilter filter, int usual) {
  if (!filter.layerMask) filter.layerMask = usual;
  return filter;
}

void PhysicsWorld::ReadShape(int id) {
  Proxy& proxy = proxies_[static_cast<size_t>(id)];
  proxy.shape = proxy.collider->WorldShape();
  proxy.bounds = proxy.shape.WorldBounds();
  proxy.trigger = proxy.collider->isTrigger;
  grid_.Move(id, proxy.bounds, proxy.trigger, proxy.layer);
}

// ---- The step -------------------------------------------------------------------------------

void PhysicsWorld::PhysicsStep(float step) {
  for (Rigidbody* body : bodies_) {
    if (!body->pendingPosition_) continue;
    body->GetTransform().SetPosition(*body->pendingPosition_);
    body->pendingPosition_.reset();
  }
  ReadBodyColliders();
  obstaclesFor_ = -1;
  for (Rigidbody* body : bodies_) {
    if (!body->isKinematic) MoveBody(*body, step);
  }
  FindTriggerPairs();
  triggers_.Deliver();
}

void PhysicsWorld::FrameEnd() { triggers_.FrameEnd(); }

void PhysicsWorld::ReadBodyColliders() {
  // A collider re-parented under another body (or away from its own) changes hands here.
  rebodied_.clear();
  for (int id : bodyProxies_) {
    if (ColliderAt(id).AttachedBody() != BodyAt(id)) rebodied_.push_back(id);
  }
  for (int id : rebodied_) SetBody(id, ColliderAt(id).AttachedBody());
  for (int id : rebodied_) ReadShape(id);
  for (int id : bodyProxies_) ReadShape(id);
}

void PhysicsWorld::MoveBody(Rigidbody& body, float step) {
  Vector3 velocity = body.velocity;
  if (body.useGravity) velocity += gravity_ * step;
  if (body.drag > 0.0f) velocity = velocity / (1.0f + body.drag * step);
  body.velocity = body.WithoutFrozenAxes(velocity);

  float thinnest = INFINITY;
  for (int id : body.colliders_) {
    const Proxy& proxy = proxies_[static_cast<size_t>(id)];
    if (!proxy.trigger) thinnest = std::fmin(thinnest, proxy.shape.Thinness());
  }
  float substeps = 1.0f;
  const float travel = body.velocity.Magnitude() * step;
  if (thinnest > 0.0f && std::isfinite(thinnest) && travel > thinnest * 0.5f) {
    substeps = std::fmin(kMaxSubsteps, std::ceil(travel / (thinnest * 0.5f)));
  }
  // The body's colliders were read at the start of this step; they move with it rigidly, so
  // their shapes are those read, shifted by how far the body went since.
  Vector3 moved;
  for (int i = 0; i < static_cast<int>(substeps); ++i) {
    moved += body.WithoutFrozenAxes(body.velocity * (step / substeps));
    PushOutOfFixedColliders(body, moved);
  }
  if (moved == Vector3::Zero()) return;
  Transform& transform = body.GetTransform();
  transform.SetPosition(transform.Position() + moved);
  for (int id : body.colliders_) {
    Proxy& proxy = proxies_[static_cast<size_t>(id)];
    proxy.shape = proxy.shape.Translated(moved);
    proxy.bounds = proxy.shape.WorldBounds();
    grid_.Move(id, proxy.bounds, proxy.trigger, proxy.layer);
  }
}

void PhysicsWorld::PushOutOfFixedColliders(Rigidbody& body, Vector3& moved) {
  // Deepest contact first: a capsule walking over a floor of blocks rises out of the block it
  // stands on before the next block's edge could hold it back.
  for (int round = 0; round < kContactRounds; ++round) {
    bool pushed = false;
    for (int id : body.colliders_) {
      const Proxy& proxy = proxies_[static_cast<size_t>(id)];
      if (proxy.trigger) continue;
      const Shape shape = proxy.shape.Translated(moved);
      const Bounds bounds = shape.WorldBounds();
      if (obstaclesFor_ != id || !obstaclesBounds_.Contains(bounds)) {
        GatherObstacles(id, bounds.Expanded(kObstacleMargin));
      }
      std::optional<Contact> deepest;
      for (int other : obstacles_) {
        const std::optional<Contact> contact =
            Penetration(shape, proxies_[static_cast<size_t>(other)].shape);
        if (contact && contact->depth > kContactSlop &&
            (!deepest || contact->depth > deepest->depth)) {
          deepest = contact;
        }
      }
      if (!deepest) continue;
      const Vector3 push = body.WithoutFrozenAxes(deepest->normal * deepest->depth);
      if (push == Vector3::Zero()) continue;
      moved += push;
      const float into = Vector3::Dot(body.velocity, deepest->normal);
      if (into < 0.0f) {
        body.velocity = body.WithoutFrozenAxes(body.velocity - deepest->normal * into);
      }
      pushed = true;
    }
    if (!pushed) return;
  }
}

void PhysicsWorld::GatherObstacles(int id, const Bounds& bounds) {
  obstacles_.clear();
  obstaclesFor_ = id;
  obstaclesBounds_ = bounds;
  const Proxy& self = proxies_[static_cast<size_t>(id)];
  VisitNear(bounds, ColliderGrid::kSolids, Physics::CollisionMask(self.layer),
            [&](int other, const Proxy& p) {
              if (other == id || !p.bounds.Overlaps(bounds)) return;
              if (p.body != nullptr && (p.body == self.body || !p.body->isKinematic)) return;
              obstacles_.push_back(other);
            });
  std::sort(obstacles_.begin(), obstacles_.end(), [this](int a, int b) {
    return proxies_[static_cast<size_t>(a)].order < proxies_[static_cast<size_t>(b)].order;
  });
}

void PhysicsWorld::FindTriggerPairs() {
  std::vector<TriggerPair>& pairs = triggers_.Current();
  pairs.clear();
  for (int id : bodyProxies_) {
    const Proxy& self = proxies_[static_cast<size_t>(id)];
    // A solid collider pairs only with triggers.
    const unsigned kinds = self.trigger ? ColliderGrid::kBoth : ColliderGrid::kTriggers;
    const int touched = Physics::CollisionMask(self.layer);
    VisitNear(self.bounds, kinds, touched, [&](int other, const Proxy& p) {
      if (other == id || p.body == self.body) return;
      // Pairs of two bodies are found by the one registered first.
      if (p.body != nullptr && p.order < self.order) return;
      if (!self.bounds.Overlaps(p.bounds) || !Overlaps(self.shape, p.shape)) return;
      const bool selfFirst = self.order < p.order;
      const Proxy& a = selfFirst ? self : p;
      const Proxy& b = selfFirst ? p : self;
      pairs.push_back({a.order, b.order, selfFirst ? id : other, selfFirst ? other : id,
                       Ref<Collider>(a.collider), Ref<Collider>(b.collider)});
    });
  }
}

// ---- Queries --------------------------------------------------------------------------------

uint64_t PhysicsWorld::OrderOf(const Collider& collider) const {
  return proxies_[static_cast<size_t>(collider.proxy_)].order;
}

void PhysicsWorld::SortByDistance(std::vector<RaycastHit>& hits) const {
  std::sort(hits.begin(), hits.end(), [this](const RaycastHit& a, const RaycastHit& b) {
    if (a.distance != b.distance) return a.distance < b.distance;
    return OrderOf(*a.collider) < OrderOf(*b.collider);
  });
}

std::optional<RaycastHit> PhysicsWorld::Raycast(Vector3 origin, Vector3 direction,
                                                float maxDistance, QueryFilter filter) const {
  const Vector3 unit = direction.Normalized();
  if (!Finite(origin) || !Finite(direction) || unit == Vector3::Zero() || std::isnan(maxDistance) ||
      grid_.Empty()) {
    return std::nullopt;
  }
  const float reach = std::fmax(maxDistance, 0.0f);
  const auto span = ClipToBounds(origin, unit, reach, grid_.Extent());
  if (!span) return std::nullopt;
  const QueryFilter cast = Resolved(filter, LayerMask::kDefaultRaycastLayers);
  std::optional<RaycastHit> best;
  uint64_t bestOrder = 0;
  auto consider = [&](int, const Proxy& proxy) {
    if (!Accepts(proxy, cast)) return;
    const std::optional<CastHit> hit = SweepSphere(proxy.shape, origin, unit, 0.0f, reach);
    if (!hit) return;
    if (best && (hit->distance > best->distance ||
                 (hit->distance == best->distance && proxy.order > bestOrder))) {
      return;
    }
    best = RaycastHit{proxy.collider, origin + unit * hit->distance, hit->normal, hit->distance};
    bestOrder = proxy.order;
  };
  // Nothing in a cell the ray has not reached yet can be nearer than a hit already found.
  auto keepGoing = [&](float enter) { return !best || best->distance >= enter; };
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
  const auto span = ClipToBounds(origin, unit, reach, grid_.Extent().Expanded(r));
  if (!span) return;
  const Shape start = Shape::Sphere(origin, r);
  const Bounds swept = SweepBounds(origin, unit, r, span->first, span->second);
  auto visit = [&](int, const Proxy& proxy) {
    if (!proxy.bounds.Overlaps(swept) || !Accepts(proxy, filter)) return;
    if (withStartOverlaps && Overlaps(proxy.shape, start)) {
      hits.push_back({proxy.collider, origin, -unit, 0.0f});
      return;
    }
    const std::optional<CastHit> hit = SweepSphere(proxy.shape, origin, unit, r, reach);
    if (!hit) return;
    hits.push_back({proxy.collider, origin + unit * hit->distance - hit->normal * r, hit->normal,
                    hit->distance});
  };
  const int around = static_cast<int>(std::ceil(r / grid_.CellSize()));
  if (grid_.CellCount(swept) <= kMaxSweepCells || around > kMaxCellsAroundRay) {
    VisitNear(swept, KindsFor(filter.triggers), *filter.layerMask, visit);
  } else {
    auto once = OncePerQuery(visit);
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
  const Vector3 half{std::fabs(halfExtents.x), std::fabs(halfExtents.y), std::fabs(halfExtents.z)};
  CollectOverlaps(found, Shape::Box(center, half, rotation),
                  Resolved(filter, LayerMask::kAllLayers));
}

bool PhysicsWorld::CheckSphere(Vector3 center, float radius, QueryFilter filter) const {
  if (!Finite(center) || !std::isfinite(radius) || grid_.Empty()) return false;
  const QueryFilter check = Resolved(filter, LayerMask::kDefaultRaycastLayers);
  const Shape probe = Shape::Sphere(center, std::fmax(radius, 0.0f));
  const Bounds bounds = probe.WorldBounds();
  bool touched = false;
  VisitNear(bounds, KindsFor(check.triggers), *check.layerMask, [&](int, const Proxy& proxy) {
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
  std::sort(found.begin(), found.end(),
            [this](const Collider* a, const Collider* b) { return OrderOf(*a) < OrderOf(*b); });
}

}  // namespace Engine
