// `JoystickSizeChanger`: a hidden switch between two joystick sizes. Two presses of its discreet
// button followed by two quiet seconds swap the stick between the large size (handle range 1)
// and the small one (0.7); one press, or three and more, do nothing. The choice is kept for
// every level under "JoystickSizeChanged".
#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace Engine {
class Button;
class Joystick;
class RectTransform;
template <class T>
class Describer;
}  // namespace Engine

namespace Lodestride {

class JoystickSizeChanger : public Engine::Behaviour {
 public:
  Engine::Ref<Engine::Joystick> joystick;
  Engine::Ref<Engine::RectTransform> background;
  Engine::Ref<Engine::Button> button;
  /// True while the large size is on; swapping back puts on the small one, not the scene's own.
  bool isChanged = false;
  /// Presses since the last quiet spell.
  int counter = 0;
  /// Game time of the last press; 0 while none is pending.
  float lastTouch = 0.0f;

  void OnButtonPressed();
  /// Swaps the size and stores the choice.
  void ToggleSize();

  void OnCreate() override;
  void OnUpdate() override;
  void OnDestroy() override;

  static void Describe(Engine::Describer<JoystickSizeChanger>& d);

 private:
  void ApplySize(float size);
};

}  // namespace Lodestride
