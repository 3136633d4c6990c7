// `CanvasGroup`: fades and locks a whole branch of the UI at once: its alpha multiplies the
// widgets below it, and a group that is not interactable, or lets clicks through, stops every
// widget below it from taking input.
#pragma once

#include "engine/core/component.h"

namespace Engine {

class SceneObject;

class CanvasGroup final : public Component {
 public:
  bool interactable = true;
  /// False lets clicks pass through the whole branch.
  bool blocksRaycasts = true;

  float Alpha() const { return alpha_; }
  /// Kept within 0..1; a value that is not a number counts as 0.
  void SetAlpha(float alpha) { alpha_ = alpha >= 1.0f ? 1.0f : (alpha > 0.0f ? alpha : 0.0f); }

  /// True when `object` is active and no canvas group on it or above it stops input.
  static bool AllowsInput(const SceneObject& object);

 private:
  float alpha_ = 1.0f;
};

}  // namespace Engine
