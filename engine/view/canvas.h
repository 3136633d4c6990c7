// `Canvas`: the root of a screen-space widget tree. Its widgets are laid out in reference units
// (`referenceResolution`), which the front-end scales to the screen: `matchWidthOrHeight` 0 fits
// the width, 1 the height, values between blend the two, so one layout fits portrait and
// landscape phones. `worldCamera` is the camera that renders it.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/vector2.h"
#include "engine/view/camera.h"

namespace Engine {

class Canvas final : public Component {
 public:
  Ref<Camera> worldCamera;
  Vector2 referenceResolution{1080.0f, 1920.0f};
  float matchWidthOrHeight = 0.5f;
};

}  // namespace Engine
