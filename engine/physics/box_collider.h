// `BoxCollider`: a box of `size` around the collider's centre, turned and scaled (per axis) with
// its object.
#pragma once

#include "engine/physics/collider.h"

namespace Engine {

class BoxCollider final : public Collider {
 public:
  /// Full size in the object's local space.
  Vector3 size = Vector3::One();

  Shape WorldShape() const override;
};

}  // namespace Engine
