// `UIImage`: a picture on a canvas (an icon, a gauge). The fill amount draws part of it, the
// way a filling gauge or a cooldown ring does.
#pragma once

#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace Engine {

/// Drawn by the front-end; the view knows its asset.
class Sprite;

class UIImage final : public Component {
 public:
  /// Hidden while false.
  bool enabled = true;
  /// Absent draws a plain rectangle in `color`.
  Ref<Sprite> sprite;
  Color color;

  float FillAmount() const { return fillAmount_; }
  /// Kept within 0..1; a value that is not a number counts as 0.
  void SetFillAmount(float amount) {
    fillAmount_ = amount >= 1.0f ? 1.0f : (amount > 0.0f ? amount : 0.0f);
  }

 private:
  float fillAmount_ = 1.0f;
};

}  // namespace Engine
