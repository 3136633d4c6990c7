// The bodies' side of a physics step: reading what code changed since the last step (a
// MovePosition, a moved transform, isKinematic, a sleeping body's velocity or gravity), moving
// the awake dynamic bodies and pushing them out of what holds them back, and putting the bodies
// that lie still to sleep and waking them when something could move them again.
#include <algorithm>
#include <cmath>

#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/physics_world_visits.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/shape_contact.h"

namespace Engine {
namespace {

// Penetration this shallow is left alone, so a resting body is not nudged every step.
constexpr float kContactSlop = 1e-5f;
// Rounds of pushing out per sub-step, one contact per collider each; a body wedged in a corner
// of blocks settles within a few.
constexpr int kContactRounds = 8;
constexpr float kMaxSubsteps = 8.0f;
// Obstacles are gathered around a moving collider with this much to spare, so it need not look
// again until it leaves that room.
constexpr float kObstacleMargin = 0.1f;
// A body resting on a collider touches it to within rounding: this near counts as resting on it.
constexpr float kRestingGap = 0.01f;

bool FasterThanSleep(const Rigidbody& body) {
  return body.velocity.SqrMagnitude() >= PhysicsWorld::kSleepSpeed * PhysicsWorld::kSleepSpeed;
}

}  // namespace

void PhysicsWorld::CatchUpWithLayerMatrix() {
  const uint64_t version = Physics::LayerMatrixVersion();
  if (version == layerMatrixSeen_) return;
  // Every contact kept from the last step may have changed: look at everything again.
  layerMatrixSeen_ = version;
  for (size_t id = 0; id < proxies_.size(); ++id) {
    if (proxies_[id].order == 0) continue;
    obstacles_[id].valid = false;
    MarkChanged(static_cast<int>(id));
  }
  WakeEveryBody();
}

void PhysicsWorld::ReadBodies() {
  dynamicBodies_.clear();
  for (Rigidbody* body : bodies_) {
    if (body->pendingPosition_) {
      body->GetTransform().SetPosition(*body->pendingPosition_);
      body->pendingPosition_.reset();
      Wake(*body);
    }
    if (body->isKinematic != body->listedKinematic_) RelistBody(*body);
    if (body->sleeping_ && ChangedWhileAsleep(*body)) Wake(*body);
    if (!body->isKinematic) dynamicBodies_.push_back(body);
  }
  ReadBodyColliders();
}

void PhysicsWorld::ReadBodyColliders() {
  // A collider re-parented under another body (or away from its own) changes hands here.
  rebodied_.clear();
  for (int id : bodyProxies_) {
    if (!MayHaveMoved(id)) continue;
    if (BodyChangedHands(id)) {
      rebodied_.push_back(id);
    } else if (PlacementMoved(id)) {
      ReadShape(id);
      // Asleep, the world moved nothing: code did.
      if (Rigidbody& body = *BodyAt(id); body.sleeping_) Wake(body);
    }
  }
  for (int id : rebodied_) SetBody(id, ColliderAt(id).AttachedBody());
  for (int id : rebodied_) ReadShape(id);
}

bool PhysicsWorld::BodyChangedHands(int id) const {
  const Watch& watch = watches_[static_cast<size_t>(id)];
  // On the body's own object, or right under it, only a body enabled or disabled hands the
  // collider over, and the world hears of that; deeper down, a parent re-parented can too.
  if (watch.bodyDepth == 0) return false;
  if (watch.bodyDepth == 1 && watch.transform->Parent() == watch.bodyTransform) return false;
  return ColliderAt(id).AttachedBody() != BodyAt(id);
}

bool PhysicsWorld::MayHaveMoved(int id) const {
  const Watch& watch = watches_[static_cast<size_t>(id)];
  return watch.fresh || watch.transform->WorldStamp() != watch.stamp;
}

bool PhysicsWorld::PlacementMoved(int id) {
  if (!MayHaveMoved(id)) return false;
  Watch& watch = watches_[static_cast<size_t>(id)];
  if (watch.fresh) return true;
  // Set again to where it was, or a parent moved and back: no move to read.
  watch.stamp = watch.transform->WorldStamp();
  return !(PlacementOf(*watch.transform) == placements_[static_cast<size_t>(id)]);
}

void PhysicsWorld::RelistBody(Rigidbody& body) {
  body.listedKinematic_ = body.isKinematic;
  Wake(body);
  for (int id : body.colliders_) Relist(id, ListingOf(proxies_[static_cast<size_t>(id)]));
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
  if (moved != Vector3::Zero()) {
    Transform& transform = body.GetTransform();
    transform.SetPosition(transform.Position() + moved);
    for (int id : body.colliders_) {
      Proxy& proxy = proxies_[static_cast<size_t>(id)];
      proxy.shape = proxy.shape.Translated(moved);
      proxy.bounds = proxy.shape.WorldBounds();
      grid_.Move(id, proxy.bounds, proxy.kind, proxy.layer);
      MarkChanged(id);
    }
  }
  if (FasterThanSleep(body)) {
    for (int id : body.colliders_) {
      if (!proxies_[static_cast<size_t>(id)].trigger) WakeTouched(id);
    }
  }
  CountRest(body, step);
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
      const Obstacles& near = ObstaclesAround(id, shape.WorldBounds());
      std::optional<Contact> deepest;
      for (int other : near.ids) {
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

const PhysicsWorld::Obstacles& PhysicsWorld::ObstaclesAround(int id, const Bounds& bounds) {
  Obstacles& near = obstacles_[static_cast<size_t>(id)];
  if (near.valid && near.bounds.Contains(bounds)) return near;
  near.valid = true;
  near.bounds = bounds.Expanded(kObstacleMargin);
  near.ids.clear();
  VisitNear(near.bounds, ColliderGrid::kObstacles,
            Physics::CollisionMask(proxies_[static_cast<size_t>(id)].layer),
            [&](int other, const Proxy& p) {
              if (p.bounds.Overlaps(near.bounds)) near.ids.push_back(other);
            });
  std::sort(near.ids.begin(), near.ids.end(), [this](int a, int b) {
    return proxies_[static_cast<size_t>(a)].order < proxies_[static_cast<size_t>(b)].order;
  });
  return near;
}

void PhysicsWorld::CountRest(Rigidbody& body, float step) {
  if (FasterThanSleep(body)) {
    body.restTime_ = 0.0f;
    return;
  }
  body.restTime_ += step;
  if (body.restTime_ >= kTimeToSleep) FallAsleep(body);
}

void PhysicsWorld::FallAsleep(Rigidbody& body) {
  if (!body.sleeping_) ++sleepingBodies_;
  body.sleeping_ = true;
  body.velocity = Vector3::Zero();
  body.sleptWithGravity_ = body.useGravity;
  body.sleptWithConstraints_ = body.constraints;
  // Read where it lies now, so that the next step sees no move it did not make.
  for (int id : body.colliders_) {
    if (PlacementMoved(id)) ReadShape(id);
  }
}

void PhysicsWorld::Wake(Rigidbody& body) {
  if (body.sleeping_) --sleepingBodies_;
  body.sleeping_ = false;
  body.restTime_ = 0.0f;
}

void PhysicsWorld::WakeEveryBody() {
  for (Rigidbody* body : bodies_) Wake(*body);
}

bool PhysicsWorld::ChangedWhileAsleep(const Rigidbody& body) {
  return body.velocity != Vector3::Zero() || body.useGravity != body.sleptWithGravity_ ||
         body.constraints != body.sleptWithConstraints_;
}

void PhysicsWorld::WakeTouched(int id) {
  const Proxy& self = proxies_[static_cast<size_t>(id)];
  VisitNear(self.bounds, ColliderGrid::Bit(ColliderGrid::kDynamicSolid),
            Physics::CollisionMask(self.layer), [&](int, const Proxy& p) {
              if (p.body == self.body || !p.body->sleeping_ || !p.bounds.Overlaps(self.bounds)) {
                return;
              }
              if (Overlaps(self.shape, p.shape)) Wake(*p.body);
            });
}

void PhysicsWorld::Disturb(const Bounds& bounds, int layer) {
  // Kept obstacles reach at most twice the margin beyond the collider that keeps them.
  VisitNear(bounds.Expanded(2.0f * kObstacleMargin),
            ColliderGrid::Bit(ColliderGrid::kDynamicSolid), Physics::CollisionMask(layer),
            [&](int id, const Proxy& p) {
              Obstacles& near = obstacles_[static_cast<size_t>(id)];
              if (near.valid && near.bounds.Overlaps(bounds)) near.valid = false;
              if (p.body->sleeping_ && p.bounds.Expanded(kRestingGap).Overlaps(bounds)) {
                Wake(*p.body);
              }
            });
}

}  // namespace Engine
