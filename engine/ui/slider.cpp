/*
 * Keeps a number inside a range and tells listeners when it moves. The setters go through Clamped,
 * and changing a limit runs SetValue again, so a narrowed range pulls the value in and announces
 * it.
 */
#include "engine/ui/slider.h"

#include <algorithm>

namespace Engine {

// Fields are listed by hand, so a new one is copied only once it is added here.
Slider::Slider(const Slider& other)
    : Component(other),
      enabled(other.enabled),
      interactable(other.interactable),
      minValue_(other.minValue_),
      maxValue_(other.maxValue_),
      value_(other.value_) {}

float Slider::Clamped(float value) const {
  const float low = std::min(minValue_, maxValue_);
  const float high = std::max(minValue_, maxValue_);
  // The negated test also catches NaN, which fails every comparison, and turns it into low. Limits
  // may be given in reverse: 5 and 1 still clamp to 1..5.
  if (!(value >= low)) return low;
  return value > high ? high : value;
}

void Slider::SetMinValue(float minValue) {
  minValue_ = minValue;
  SetValue(value_);
}

void Slider::SetMaxValue(float maxValue) {
  maxValue_ = maxValue;
  SetValue(value_);
}

void Slider::SetValue(float value) {
  const float clamped = Clamped(value);
  if (clamped == value_) return;
  value_ = clamped;
  onValueChanged.Invoke(value_);
}

void Slider::SetValueWithoutNotify(float value) { value_ = Clamped(value); }

float Slider::NormalizedValue() const {
  const float range = maxValue_ - minValue_;
  return range != 0.0f ? (value_ - minValue_) / range : 0.0f;
}

}  // namespace Engine
