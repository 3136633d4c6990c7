/*
 * Shows a short animated pop-up with an amount in it. The static call and the punch event both end
 * in Punch on the pop-up that Instance() returns. OnCreate has to run first, because it takes the
 * animator and subscribes to the event.
 */
#include "ui/coin_collected_on_ui.h"

#include "economy/coin_punch_calls.h"
#include "engine/anim/animator.h"
#include "engine/content/describe.h"
#include "engine/core/scene_object.h"
#include "engine/ui/label.h"
#include "foundation/giant_number_converter.h"

namespace Lodestride {

void CoinCollectedOnUI::ShowWithPunchAnimation(double value, const std::string& additionalChar) {
  if (CoinCollectedOnUI* popUp = Instance()) popUp->Punch(value, additionalChar);
}

void CoinCollectedOnUI::Hide() {
  // Only sets a trigger; the holder object itself stays active.
  if (anim) anim->SetTrigger(kInactiveTrigger);
}

void CoinCollectedOnUI::OnCreate() {
  if (initialized) return;
  initialized = true;
  anim = Owner().GetComponent<Engine::Animator>();
  if (holder) holder->SetActive(false);
  CoinPunchCalls::OnPunchAsked.Subscribe(this, &CoinCollectedOnUI::PunchAsked);
}

void CoinCollectedOnUI::OnDestroy() { CoinPunchCalls::OnPunchAsked.Unsubscribe(this, &CoinCollectedOnUI::PunchAsked); }

void CoinCollectedOnUI::Punch(double value, const std::string& additionalChar) {
  // Creation left the holder off, so it is switched on here before the trigger is set and the text
  // written.
  if (holder) holder->SetActive(true);
  if (anim) anim->SetTrigger(kPunchTrigger);
  // The prefix goes in front unchanged: "+" and 39 read "+39".
  if (valueText) valueText->text = additionalChar + GiantNumberConverter::ConvertGiantNumber(value, 0);
}

void CoinCollectedOnUI::PunchAsked(double value, const std::string& additionalChar) {
  if (Instance() == this) Punch(value, additionalChar);
}

void CoinCollectedOnUI::Describe(Engine::Describer<CoinCollectedOnUI>& d) {
  d.Field("holder", &CoinCollectedOnUI::holder);
  d.Field("valueText", &CoinCollectedOnUI::valueText);
}

}  // namespace Lodestride
