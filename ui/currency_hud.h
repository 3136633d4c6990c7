// `CurrencyHUD`: the coin counter on the HUD. It follows every change of the coin balance and
// shows it as amount text ("1.2K"), either at once or counting from the old balance to the new
// one over a set span of game time, so a sale visibly pours into the counter.
#pragma once

#include <optional>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"

namespace Engine {
class Label;
template <class T>
class Describer;
}  // namespace Engine

namespace Lodestride {

class CurrencyHUD : public Engine::Behaviour {
 public:
  Engine::Ref<Engine::Label> currencyText;
  /// Game seconds one count takes.
  float animationTime = 1.0f;
  bool animateChange = false;
  /// Set by the first Initialize.
  bool initialized = false;

  /// Follows the coin balance from now on; later calls do nothing.
  void Initialize();
  /// (old balance, new balance): counts when animated and a count takes time, else shows the
  /// new balance at once.
  void CurrencyChanged(double oldValue, double newValue);
  /// Counts from `from` to `to` over `time` game seconds, replacing a count under way; no frame
  /// shows a value past `to`. A HUD that cannot count (its object or a parent off, itself
  /// disabled) shows `to` at once.
  void AnimateChange(double from, double to, float time);
  void SetAnimationTime(float time) { animationTime = time; }
  bool IsAnimated() const { return animateChange; }

  /// Runs Initialize.
  void OnCreate() override;
  /// A count cut short by switching the HUD off lands on its final value.
  void OnDisable() override;
  void OnDestroy() override;

  static void Describe(Engine::Describer<CurrencyHUD>& d);

 private:
  void Show(double amount);
  Engine::Routine Count(double from, double to, float time);

  /// Where the count under way ends; empty when none runs.
  std::optional<double> countingTo_;
};

}  // namespace Lodestride
