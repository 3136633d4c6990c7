/*
 * Counts button presses and judges them only once the button has been left alone. The press
 * handler records the count and the time, OnUpdate waits out the pause and decides, and ToggleSize
 * flips, stores and applies the choice.
 */
#include "miner/joystick_size_changer.h"

#include "engine/content/describe.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/platform/joystick.h"
#include "engine/store/prefs.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "foundation/save_keys.h"

namespace Lodestride {

namespace {

constexpr int kPressesToToggle = 2;
constexpr double kQuietSeconds = 2.0;
constexpr float kLargeSize = 1.0f;
constexpr float kSmallSize = 0.7f;

}  // namespace

void JoystickSizeChanger::OnButtonPressed() {
  counter += 1;
  lastTouch = static_cast<float>(Engine::Time::GameTime());
}

void JoystickSizeChanger::ToggleSize() {
  isChanged = !isChanged;
  Engine::Log::Info(isChanged ? "Joystick size is changed" : "Joystick size is reverted");
  Engine::Prefs::SetInt(GlobalKeys::JoystickSizeChanged, isChanged ? 1 : 0);
  ApplySize(isChanged ? kLargeSize : kSmallSize);
}

void JoystickSizeChanger::OnCreate() {
  // Relies on isChanged still being false, so one toggle restores the large size; any other stored
  // value leaves the scene's own size untouched.
  if (Engine::Prefs::GetInt(GlobalKeys::JoystickSizeChanged) == 1) ToggleSize();
  if (button) button->onClick.Subscribe(this, &JoystickSizeChanger::OnButtonPressed);
}

void JoystickSizeChanger::OnUpdate() {
  // Each press restarts the wait: presses at 10.0 and 11.5 are judged on the first frame after
  // 13.5.
  if (lastTouch <= 0.0f || Engine::Time::GameTime() - lastTouch <= kQuietSeconds) return;
  lastTouch = 0.0f;
  if (counter == kPressesToToggle) ToggleSize();
  // Cleared whatever the count was, so a single stray press can't pair up with a later one.
  counter = 0;
}

void JoystickSizeChanger::OnDestroy() {
  if (button) button->onClick.Unsubscribe(this, &JoystickSizeChanger::OnButtonPressed);
}

void JoystickSizeChanger::Describe(Engine::Describer<JoystickSizeChanger>& d) {
  d.Field("joystick", &JoystickSizeChanger::joystick);
  d.Field("background", &JoystickSizeChanger::background);
  d.Field("button", &JoystickSizeChanger::button);
}

void JoystickSizeChanger::ApplySize(float size) {
  if (joystick) joystick->handleRange = size;
  if (background) background->SetLocalScale({size, size, size});
}

}  // namespace Lodestride
