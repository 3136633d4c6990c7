/*
 * Builds the box from the object's transform on each call, keeping no copy.
 */
#include "engine/physics/box_collider.h"

#include <cmath>

#include "engine/core/transform.h"

namespace Engine {

Shape BoxCollider::WorldShape() const {
  const Transform& t = GetTransform();
  const Vector3 scaled = Vector3::Scale(size, t.LossyScale()) * 0.5f;
  // Size 1 at scale -2 gives -1 before this step; a mirrored object still needs a half extent of
  // +1.
  const Vector3 half{std::fabs(scaled.x), std::fabs(scaled.y), std::fabs(scaled.z)};
  return Shape::Box(t.TransformPoint(center), half, t.Rotation());
}

}  // namespace Engine
