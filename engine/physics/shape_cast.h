// Rays and swept spheres against one shape. A sphere of radius R swept against a shape is a ray
// against the shape grown by R: a round segment gets a bigger radius, a box becomes a rounded
// box (three slabs, each the box grown along one axis, and twelve edge capsules).
#pragma once

#include <optional>

#include "engine/physics/shape.h"

namespace Engine {

struct CastHit {
  /// How far the sweep's centre went before the first touch.
  float distance = 0.0f;
  /// Unit surface normal of the shape at the touch, facing the sweep.
  Vector3 normal;
};

/// First touch of a sphere of `radius` (0 for a ray) starting at `origin` and moving along the
/// unit `direction` at most `maxDistance`. Nothing when it already touches the shape at the
/// start: callers that want overlaps at the start test them with `Overlaps`.
std::optional<CastHit> SweepSphere(const Shape& shape, Vector3 origin, Vector3 direction,
                                   float radius, float maxDistance);

}  // namespace Engine
