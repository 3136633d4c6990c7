/*
 * Turns the letter's opening and closing into two static events and binds the joystick to them
 * from OnCreate to OnDestroy, so Activate and Deactivate raise an event and leave the stick to its
 * own handlers.
 */
#include "museum/letter_popup.h"

#include "engine/content/describe.h"
#include "engine/store/prefs.h"
#include "engine/ui/button.h"
#include "foundation/save_keys.h"
#include "miner/joystick_input_manager.h"

namespace Lodestride {

void LetterPopup::Describe(Engine::Describer<LetterPopup>& d) {
  d.Base<ScreenUI>();
  d.Field("joystick", &LetterPopup::joystick);
  d.Field("closeButton", &LetterPopup::closeButton);
}

void LetterPopup::OnCreate() {
  Hide();
  if (JoystickInputManager* stick = joystick.Get()) {
    OnLetterHide.Subscribe(stick, &JoystickInputManager::EnableJoystick);
    OnLetterAppeared.Subscribe(stick, &JoystickInputManager::DisableJoystick);
  }
  if (closeButton) closeButton->onClick.Subscribe(this, &LetterPopup::Deactivate);
}

void LetterPopup::OnDestroy() {
  // The events are static and outlive this popup, so what OnCreate subscribed is taken back here
  // with the same receiver and method.
  if (JoystickInputManager* stick = joystick.Get()) {
    OnLetterHide.Unsubscribe(stick, &JoystickInputManager::EnableJoystick);
    OnLetterAppeared.Unsubscribe(stick, &JoystickInputManager::DisableJoystick);
  }
  if (closeButton) closeButton->onClick.Unsubscribe(this, &LetterPopup::Deactivate);
}

// The flag is the installation's, not the level's: the letter greets a player once.
void LetterPopup::Activate() {
  // The key's presence decides, not its value, so a stored 0 would keep the letter closed as well.
  if (Engine::Prefs::HasKey(GlobalKeys::LetterAppeared)) return;
  Show();
  OnLetterAppeared.Invoke();
  Engine::Prefs::SetInt(GlobalKeys::LetterAppeared, 1);
}

void LetterPopup::Deactivate() {
  Hide();
  OnLetterHide.Invoke();
}

}  // namespace Lodestride
