// `Camera`: the eye the front-end renders through. The enabled camera on an active object is
// live (the first one found when several are); its object's transform places it, so whatever
// moves that object (a follow rig, a cut to a building) moves the view.
#pragma once

#include "engine/core/color.h"
#include "engine/core/component.h"

namespace Engine {

class Camera final : public Component {
 public:
  bool enabled = true;
  /// Vertical field of view in degrees.
  float fieldOfView = 50.0f;
  float nearClip = 0.3f;
  float farClip = 200.0f;
  Color background{0.55f, 0.75f, 0.95f, 1.0f};
};

}  // namespace Engine
