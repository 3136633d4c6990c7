/*
 * Turns balance changes into label text. CurrencyChanged either writes the new balance straight
 * away or starts the Count routine, which rewrites the label once a frame. The routine,
 * AnimateChange and OnDisable share countingTo_, which holds a target only while a count is
 * unfinished.
 */
#include "ui/currency_hud.h"

#include <algorithm>

#include "economy/currency_manager.h"
#include "engine/content/describe.h"
#include "engine/core/number_text.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/ui/label.h"
#include "foundation/giant_number_converter.h"

namespace Lodestride {

void CurrencyHUD::Initialize() {
  if (initialized) return;
  initialized = true;
  CurrencyManager::OnCurrencyUpdate.Subscribe(this, &CurrencyHUD::CurrencyChanged);
}

void CurrencyHUD::CurrencyChanged(double oldValue, double newValue) {
  if (animateChange && animationTime > 0.0f) {
    AnimateChange(oldValue, newValue, animationTime);
    return;
  }
  Show(newValue);
}

// Only a counter on screen counts: one switched off, or under a switched-off parent, shows the
// final balance at once.
void CurrencyHUD::AnimateChange(double from, double to, float time) {
  // The old count and its target go first; otherwise two routines would write the same label in
  // turn.
  StopAllRoutines();
  countingTo_.reset();
  if (!IsActiveAndEnabled() || !StartRoutine(Count(from, to, time))) Show(to);
}

// The time counted never runs past the count's own, so no frame shows beyond `to`.
Engine::Routine CurrencyHUD::Count(double from, double to, float time) {
  countingTo_ = to;
  const double start = Engine::Time::GameTime();
  const double length = time;
  double elapsed = 0.0;
  Show(from);
  while (elapsed < length) {
    elapsed = std::min(Engine::Time::GameTime() - start, length);
    // Only the difference is rounded, halves to even: from 10 to 15, halfway gives 2.5, rounded to
    // 2, so 12 is shown.
    Show(from + Engine::NumberText::RoundHalfToEven((to - from) * elapsed / length));
    co_await Engine::NextFrame{};
  }
  // Writes the exact target, since the loop's values carry a rounded difference.
  Show(to);
  countingTo_.reset();
}

void CurrencyHUD::Show(double amount) {
  if (currencyText) currencyText->text = GiantNumberConverter::ConvertGiantNumber(amount, 0);
}

void CurrencyHUD::OnCreate() { Initialize(); }

void CurrencyHUD::OnDisable() {
  // Tests whether a target is set, not its value, so a count down to 0 still lands on 0.
  if (!countingTo_) return;
  Show(*countingTo_);
  countingTo_.reset();
}

void CurrencyHUD::OnDestroy() { CurrencyManager::OnCurrencyUpdate.Unsubscribe(this, &CurrencyHUD::CurrencyChanged); }

void CurrencyHUD::Describe(Engine::Describer<CurrencyHUD>& d) {
  d.Field("currencyText", &CurrencyHUD::currencyText);
  d.Field("animationTime", &CurrencyHUD::animationTime);
  d.Field("animateChange", &CurrencyHUD::animateChange);
}

}  // namespace Lodestride
