// `RectTransform`: where a UI widget sits on its canvas: the anchored position and the size, in
// canvas units. Scale and the parent/child tree are the object's Transform, as for any object.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/transform.h"
#include "engine/core/vector2.h"

namespace Engine {

class RectTransform final : public Component {
 public:
  /// Offset of the widget's pivot from its anchor in the parent.
  Vector2 anchoredPosition;
  Vector2 sizeDelta{100.0f, 100.0f};

  Vector3 LocalScale() const { return GetTransform().LocalScale(); }
  void SetLocalScale(Vector3 scale) { GetTransform().SetLocalScale(scale); }
};

}  // namespace Engine
