// `AnimationCurve`: a designer curve of (time, value) keys, evaluated with linear steps between
// keys and held flat before the first and after the last. A curve without keys evaluates to
// its default value. Content writes it as a field of a component:
//   "timePerLevelDecRate": {"keys": [{"time": 0, "value": 1}, {"time": 10, "value": 0.25}]}
#pragma once

#include <vector>

namespace Engine {

template <class T>
class Describer;

class AnimationCurve {
 public:
  struct Key {
    float time = 0.0f;
    float value = 0.0f;
  };

  AnimationCurve() = default;
  /// The keys are sorted by time; keys of equal time keep their order (a step).
  explicit AnimationCurve(std::vector<Key> keys, float emptyValue = 1.0f);
  static AnimationCurve Constant(float value);

  /// The value at `time`: linear between the keys around it, flat outside them.
  float Evaluate(float time) const;
  const std::vector<Key>& Keys() const { return keys; }
  /// Replaces the keys, sorted by time.
  void SetKeys(std::vector<Key> newKeys);

  /// Keys in increasing time; content that lists them out of order is sorted on load.
  std::vector<Key> keys;
  float emptyValue = 1.0f;

  static void Describe(Describer<AnimationCurve>& d);
};

}  // namespace Engine
