// The statics reset registry. Every class-level static of the game (singleton instances, shared
// levels, flags, static events) registers how to return to its first value, so a test or a second
// run in the same process starts as a fresh process would.
#pragma once

#include <functional>
#include <utility>

namespace Engine {

class Statics {
 public:
  /// Adds a reset step; steps run in registration order on ResetAll.
  static void Register(std::function<void()> reset);
  static void ResetAll();
};

/// A class static that resets itself to its initial value with Statics::ResetAll.
/// Declare as `static inline Engine::StaticValue<bool> DoubleOres{false};`.
template <class T>
class StaticValue {
 public:
  explicit StaticValue(T initial = T{}) : initial_(initial), value_(initial) {
    Statics::Register([this] { value_ = initial_; });
  }
  StaticValue(const StaticValue&) = delete;
  StaticValue& operator=(const StaticValue&) = delete;

  StaticValue& operator=(T value) {
    value_ = std::move(value);
    return *this;
  }
  operator const T&() const { return value_; }
  const T& Get() const { return value_; }
  T& Get() { return value_; }
  T* operator->() { return &value_; }
  const T* operator->() const { return &value_; }

 private:
  T initial_;
  T value_;
};

}  // namespace Engine
