// `Slider`: a value between a minimum and a maximum, set by the player's drag (reported by a
// front-end) or by code. The value always stays within the range; every change is announced.
// Listeners are not copied with a template.
#pragma once

#include "engine/core/component.h"
#include "engine/core/event.h"

namespace Engine {

class Slider final : public Component {
 public:
  Slider() = default;
  Slider(const Slider& other);

  bool enabled = true;
  bool interactable = true;
  /// Raised with the new value whenever it changes.
  Event<float> onValueChanged;

  float MinValue() const { return minValue_; }
  float MaxValue() const { return maxValue_; }
  float Value() const { return value_; }
  /// A range change clamps the value again (announced when that moves it).
  void SetMinValue(float minValue);
  void SetMaxValue(float maxValue);
  /// Clamped into the range; announced when the stored value changes.
  void SetValue(float value);
  void SetValueWithoutNotify(float value);
  /// Where the value sits in the range, 0..1 (0 for an empty range).
  float NormalizedValue() const;

 private:
  float Clamped(float value) const;

  float minValue_ = 0.0f;
  float maxValue_ = 1.0f;
  float value_ = 0.0f;
};

}  // namespace Engine
