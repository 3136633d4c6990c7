/*
 * Builds the collider's world-space sphere from its local centre, radius and object scale.
 */
#include "engine/physics/sphere_collider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/transform.h"

namespace Engine {

Shape SphereCollider::WorldShape() const {
  const Transform& t = GetTransform();
  const Vector3 s = t.LossyScale();
  // Scale (1, -3, 2) counts as 3, so radius 0.5 becomes 1.5.
  const float scale = std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
  return Shape::Sphere(t.TransformPoint(center), std::fabs(radius) * scale);
}

}  // namespace Engine
