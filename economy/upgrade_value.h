// `UpgradeValue`: a level or price an upgrade building pays into. It is either the building's
// own, or bound to the class static that every building of its kind reads (the pickaxe and
// backpack shops), so paying at one building is at once what all the others show and save.
// It reads and assigns as the plain number it stands for.
#pragma once

#include "engine/core/statics.h"

namespace Lodestride {

template <class T>
class UpgradeValue {
 public:
  /// The building's own value, starting at 0.
  UpgradeValue() = default;
  /// The kind's shared value.
  explicit UpgradeValue(Engine::StaticValue<T>& shared) : shared_(&shared) {}
  /// A copied building (a template instantiation) keeps its own value, or the same shared one.
  UpgradeValue(const UpgradeValue&) = default;
  /// Takes the other's number; what this value is bound to stays.
  UpgradeValue& operator=(const UpgradeValue& other) { return *this = other.Get(); }

  UpgradeValue& operator=(T value) {
    Target() = value;
    return *this;
  }
  UpgradeValue& operator+=(T change) { return *this = Get() + change; }
  UpgradeValue& operator-=(T change) { return *this = Get() - change; }
  UpgradeValue& operator++() { return *this += T{1}; }

  T Get() const { return shared_ != nullptr ? shared_->Get() : own_; }
  operator T() const { return Get(); }

 private:
  T& Target() { return shared_ != nullptr ? shared_->Get() : own_; }

  T own_{};
  Engine::StaticValue<T>* shared_ = nullptr;
};

}  // namespace Lodestride
