// `AnimationCurve`: a designer curve of (time, value) keys, evaluated with linear steps between
// keys and held flat before the first and after the last. A curve without keys evaluates to
// its default value.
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
  explicit AnimationCurve(std::vector<Key> keys, float emptyValue = 1.0f);
  static AnimationCurve Constant(float value);

  float Evaluate(float time) const;
  const std::vector<Key>& Keys() const { return keys; }

  /// Keys in increasing time; content that lists them out of order is sorted on load.
  std::vector<Key> keys;
  float emptyValue = 1.0f;

  static void Describe(Describer<AnimationCurve>& d);
};

}  // namespace Engine
