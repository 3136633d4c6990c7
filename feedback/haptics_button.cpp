/*
 * Mutes and unmutes vibration from a UI button. The choice is held in hapticsOn: Click inverts it,
 * shows the matching look and pushes the value to the vibrator. The vibrator's own switch is not
 * read back, so the look follows hapticsOn alone.
 */
#include "feedback/haptics_button.h"

#include "engine/ui/button.h"
#include "feedback/quil_haptics_vibrator.h"

namespace QuilHaptics {

void HapticsButton::Click() {
  hapticsOn = !hapticsOn;
  ShowLook();
  QuilHapticsVibrator::SetMustVibrate(hapticsOn);
}

void HapticsButton::OnCreate() {
  if (Engine::Button* button = Owner().GetComponent<Engine::Button>()) button->onClick.Subscribe(this, &HapticsButton::Click);
}

void HapticsButton::OnDestroy() {
  if (Engine::Button* button = Owner().GetComponent<Engine::Button>()) button->onClick.Unsubscribe(this, &HapticsButton::Click);
}

// Called from Click only, so until the first click both looks stay as the content set them.
void HapticsButton::ShowLook() {
  if (Engine::SceneObject* on = buttonOn.Get()) on->SetActive(hapticsOn);
  if (Engine::SceneObject* off = buttonOff.Get()) off->SetActive(!hapticsOn);
}

void HapticsButton::Describe(Engine::Describer<HapticsButton>& d) {
  d.Field("buttonOn", &HapticsButton::buttonOn);
  d.Field("buttonOff", &HapticsButton::buttonOff);
  d.Field("hapticsOn", &HapticsButton::hapticsOn);
}

}  // namespace QuilHaptics
