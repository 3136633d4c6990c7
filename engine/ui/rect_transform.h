// `RectTransform`: where a UI widget sits on its canvas, in canvas units (y up). The anchors are
// fractions of the parent's rectangle (0,0 its bottom left, 1,1 its top right): anchors that
// meet make a point the widget keeps its size and offset from, so a widget anchored to a corner
// stays in that corner whatever the screen's shape; anchors apart stretch the widget with the
// parent, `sizeDelta` then adding to the stretched size. The pivot is the point of the widget
// (0..1 of its own size) that `anchoredPosition` places. Scale and the parent/child tree are
// the object's Transform, as for any object.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/transform.h"
#include "engine/core/vector2.h"

namespace Engine {

class RectTransform final : public Component {
 public:
  Vector2 anchorMin{0.5f, 0.5f};
  Vector2 anchorMax{0.5f, 0.5f};
  Vector2 pivot{0.5f, 0.5f};
  /// Offset of the widget's pivot from its anchor point in the parent (the pivot's place
  /// between the anchors when they stand apart).
  Vector2 anchoredPosition;
  /// The size where the anchors meet; what is added to the anchors' span where they are apart.
  Vector2 sizeDelta{100.0f, 100.0f};

  Vector3 LocalScale() const { return GetTransform().LocalScale(); }
  void SetLocalScale(Vector3 scale) { GetTransform().SetLocalScale(scale); }
};

}  // namespace Engine
