/*
 * Lays the capsule's segment along world Y around the transformed centre, reading the transform
 * anew on each call.
 */
#include "engine/physics/capsule_collider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/transform.h"

namespace Engine {

Shape CapsuleCollider::WorldShape() const {
  const Transform& t = GetTransform();
  const Vector3 s = t.LossyScale();
  const float r = std::fabs(radius) * std::max(std::fabs(s.x), std::fabs(s.z));
  // Half the height less one cap: height 2 and radius 0.5 at scale 1 leave 0.5; a negative rest
  // becomes 0.
  const float halfSegment = std::max(0.0f, std::fabs(height * s.y) * 0.5f - r);
  const Vector3 c = t.TransformPoint(center);
  const Vector3 up{0.0f, halfSegment, 0.0f};
  return Shape::Capsule(c - up, c + up, r);
}

}  // namespace Engine
