// `OutlineEffect`: asks the front-end to draw a bright rim round the object's meshes, the way a
// pick-up that can be taken stands out from the ground around it.
#pragma once

#include "engine/core/color.h"
#include "engine/core/component.h"

namespace Engine {

class OutlineEffect final : public Component {
 public:
  /// No rim while false.
  bool enabled = true;
  Color color{1.0f, 0.95f, 0.6f, 1.0f};
  /// Rim width in world units.
  float width = 0.05f;
};

}  // namespace Engine
