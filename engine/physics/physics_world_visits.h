// The walks over what is near that the world's queries, contacts and trigger search share:
// each visits a collider once per walk, however many grid cells list it, and may visit some
// that are not near, which callers pass over by their bounds. Included only by the world's own
// sources.
#pragma once

#include "engine/physics/physics_world.h"

namespace Engine {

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
  size_t members = 0;
  for (int kind = 0; kind < ColliderGrid::kKindCount; ++kind) {
    if ((kinds & (1u << kind)) != 0) members += ofKind_[static_cast<size_t>(kind)].size();
  }
  // Few colliders of those kinds, or more cells than colliders: a plain look at each is cheaper.
  if (members > kFewToLookAt &&
      grid_.VisitBounds(bounds, kinds, layers, static_cast<int64_t>(proxies_.size()), once)) {
    return;
  }
  for (int kind = 0; kind < ColliderGrid::kKindCount; ++kind) {
    if ((kinds & (1u << kind)) == 0) continue;
    for (int id : ofKind_[static_cast<size_t>(kind)]) {
      if (LayerMask(layers).Contains(proxies_[static_cast<size_t>(id)].layer)) once(id);
    }
  }
}

}  // namespace Engine
