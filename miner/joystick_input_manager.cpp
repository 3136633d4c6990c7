/*
 * Keeps one current manager in a static, so that callers can poll the stick without holding a
 * reference, and passes the widget's press and release on to static events. OnCreate connects the
 * two and OnDestroy disconnects them.
 */
#include "miner/joystick_input_manager.h"

#include "engine/content/describe.h"
#include "engine/platform/joystick.h"

namespace Lodestride {

bool JoystickInputManager::HasInput() {
  const JoystickInputManager* manager = instance.Get().Get();
  return manager != nullptr && manager->joystick;
}

Engine::Vector2 JoystickInputManager::GetInput() {
  return HasInput() ? instance.Get()->joystick->Direction() : Engine::Vector2::Zero();
}

void JoystickInputManager::EnableJoystick() {
  if (joystick) joystick->Enable();
}

void JoystickInputManager::DisableJoystick() {
  if (joystick) joystick->Disable();
}

void JoystickInputManager::OnPointerDown() { onPointerDown.Invoke(); }

void JoystickInputManager::OnPointerUp() { onPointerUp.Invoke(); }

void JoystickInputManager::OnCreate() {
  instance = Engine::Ref<JoystickInputManager>(this);
  // The instance is already replaced here, so a newcomer without a widget makes GetInput return
  // zero even if the former manager had one.
  if (!joystick) return;
  joystick->onPointerDown.Subscribe(this, &JoystickInputManager::OnPointerDown);
  joystick->onPointerUp.Subscribe(this, &JoystickInputManager::OnPointerUp);
}

void JoystickInputManager::OnDestroy() {
  // Mirrors OnCreate: a handler added there needs its removal here.
  if (!joystick) return;
  joystick->onPointerDown.Unsubscribe(this, &JoystickInputManager::OnPointerDown);
  joystick->onPointerUp.Unsubscribe(this, &JoystickInputManager::OnPointerUp);
}

void JoystickInputManager::Describe(Engine::Describer<JoystickInputManager>& d) {
  d.Field("joystick", &JoystickInputManager::joystick);
}

}  // namespace Lodestride
