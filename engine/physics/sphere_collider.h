// `SphereCollider`: a ball around the collider's centre; its radius grows with the largest axis
// of its object's scale.
#pragma once

#include "engine/physics/collider.h"

namespace Engine {

class SphereCollider final : public Collider {
 public:
  float radius = 0.5f;

  Shape WorldShape() const override;
};

}  // namespace Engine
