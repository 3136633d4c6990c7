// `CapsuleCollider`: an upright capsule (the miner's body) around the collider's centre. It
// stays upright along world Y whatever its object's rotation; `height` is the full height, caps
// included, and scales with the object's Y scale, `radius` with the larger of its X and Z
// scales. A capsule lower than its width is a ball.
#pragma once

#include "engine/physics/collider.h"

namespace Engine {

class CapsuleCollider final : public Collider {
 public:
  float radius = 0.5f;
  float height = 2.0f;

  Shape WorldShape() const override;
};

}  // namespace Engine
