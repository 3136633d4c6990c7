/*
 * Evaluates a piecewise linear curve that holds its end values outside the keys. SetKeys sorts by
 * time, which the binary search in Evaluate relies on.
 */
#include "engine/anim/animation_curve.h"

#include <algorithm>
#include <utility>

namespace Engine {

AnimationCurve::AnimationCurve(std::vector<Key> keys, float emptyValue) : emptyValue(emptyValue) {
  SetKeys(std::move(keys));
}

AnimationCurve AnimationCurve::Constant(float value) { return AnimationCurve({{0.0f, value}}, value); }

void AnimationCurve::SetKeys(std::vector<Key> newKeys) {
  std::stable_sort(newKeys.begin(), newKeys.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
  keys = std::move(newKeys);
}

float AnimationCurve::Evaluate(float time) const {
  if (keys.empty()) return emptyValue;
  // Written so that a NaN time reads the first key.
  if (!(time > keys.front().time)) return keys.front().value;
  if (time >= keys.back().time) return keys.back().value;
  // The checks above keep this strictly inside the keys, and to.time is greater than from.time, so
  // the division is never by zero. Keys (0, 1) and (2, 0.5) at time 1 give t = 0.5 and the value
  // 0.75.
  const auto after = std::upper_bound(keys.begin(), keys.end(), time,
                                      [](float t, const Key& key) { return t < key.time; });
  const Key& from = *(after - 1);
  const Key& to = *after;
  const float t = (time - from.time) / (to.time - from.time);
  return from.value + (to.value - from.value) * t;
}

}  // namespace Engine
