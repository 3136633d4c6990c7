// `QueryFilter`: what a ray cast, sphere cast or overlap may hit, told in one small struct after
// the query's geometry, so a caller names only what differs from the usual:
//   world.Raycast(origin, down, 1.0f, {.layerMask = ground, .ignore = &ownCollider});
#pragma once

#include <optional>

namespace Engine {

class Collider;

enum class QueryTriggerInteraction { Collide, Ignore };

struct QueryFilter {
  /// The layers hit. Unset, each query keeps its own usual: casts and CheckSphere skip the
  /// "Ignore Raycast" layer, overlaps take every layer.
  std::optional<int> layerMask = std::nullopt;
  /// Trigger volumes are hit unless this says Ignore.
  QueryTriggerInteraction triggers = QueryTriggerInteraction::Collide;
  /// A collider the query passes over (the caster's own, say); nullptr passes over none.
  const Collider* ignore = nullptr;
};

}  // namespace Engine
