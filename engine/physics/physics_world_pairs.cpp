// The trigger search of a step: which pairs of colliders touch, at least one of them a trigger
// and one with a body. Most colliders do not move from one step to the next (blocks, lying
// pieces, a sleeping body's colliders), and a pair of two that did not still touches as it did:
// those pairs are kept as they are. Only the colliders that appeared, moved or changed since the
// last search look for their partners in the grid, among the kinds a partner can be of.
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/physics_world_visits.h"
#include "engine/physics/shape_contact.h"

namespace Engine {

void PhysicsWorld::FindTriggerPairs() {
  std::vector<TriggerPair>& pairs = triggers_.Current();
  pairs.clear();
  KeepUnchangedPairs(pairs);
  for (const Changed& changed : changed_) {
    if (IsRegistered(changed.proxy, changed.order)) FindPairsOf(changed.proxy, pairs);
  }
  changed_.clear();
  ++nextSearch_;
}

bool PhysicsWorld::ChangedSinceLastSearch(const Proxy& proxy) const {
  return proxy.changedBefore == nextSearch_;
}

void PhysicsWorld::KeepUnchangedPairs(std::vector<TriggerPair>& pairs) const {
  for (const TriggerPair& pair : triggers_.Touching()) {
    if (!IsRegistered(pair.proxyA, pair.orderA) || !IsRegistered(pair.proxyB, pair.orderB)) {
      continue;
    }
    if (ChangedSinceLastSearch(proxies_[static_cast<size_t>(pair.proxyA)]) ||
        ChangedSinceLastSearch(proxies_[static_cast<size_t>(pair.proxyB)])) {
      continue;
    }
    pairs.push_back(pair);
  }
}

unsigned PhysicsWorld::PartnerLists(const Proxy& proxy) {
  if (proxy.trigger) return proxy.body != nullptr ? ColliderGrid::kAll : ColliderGrid::kWithBody;
  return proxy.body != nullptr ? ColliderGrid::kTriggers
                               : ColliderGrid::Bit(ColliderGrid::kBodyTrigger);
}

namespace {

/// The overlap test as the side with a body (of two, the first registered) would make it, so a
/// pair touches alike whichever side looked for it.
bool ShapesTouch(const Shape& a, bool aLeads, const Shape& b) {
  return aLeads ? Overlaps(a, b) : Overlaps(b, a);
}

}  // namespace

void PhysicsWorld::FindPairsOf(int id, std::vector<TriggerPair>& pairs) const {
  const Proxy& self = proxies_[static_cast<size_t>(id)];
  VisitNear(self.bounds, PartnerLists(self), Physics::CollisionMask(self.layer),
            [&](int other, const Proxy& p) {
              if (other == id || (self.body != nullptr && p.body == self.body)) return;
              // Both changed: the one registered first finds the pair.
              if (ChangedSinceLastSearch(p) && p.order < self.order) return;
              if (!self.bounds.Overlaps(p.bounds)) return;
              const bool selfLeads =
                  p.body == nullptr || (self.body != nullptr && self.order < p.order);
              if (!ShapesTouch(self.shape, selfLeads, p.shape)) return;
              const bool selfFirst = self.order < p.order;
              const Proxy& a = selfFirst ? self : p;
              const Proxy& b = selfFirst ? p : self;
              pairs.push_back({a.order, b.order, selfFirst ? id : other, selfFirst ? other : id,
                               Ref<Collider>(a.collider), Ref<Collider>(b.collider)});
            });
}

}  // namespace Engine
