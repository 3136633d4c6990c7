// `JoystickInputManager`: the scene's access point to the on-screen joystick. Walking reads the
// stick through it every physics step, and it relays the stick's press and release as static
// events (the tutorial ends its movement hint on the first press).
#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/core/statics.h"
#include "engine/core/vector2.h"

namespace Engine {
class Joystick;
template <class T>
class Describer;
}  // namespace Engine

namespace Lodestride {

class JoystickInputManager : public Engine::Behaviour {
 public:
  Engine::Ref<Engine::Joystick> joystick;

  /// The last manager created; a newcomer overwrites it and nothing clears it.
  static inline Engine::StaticValue<Engine::Ref<JoystickInputManager>> instance{
      Engine::Ref<JoystickInputManager>()};
  static inline Engine::StaticEvent<> onPointerDown;
  static inline Engine::StaticEvent<> onPointerUp;

  /// True when a manager exists and holds a widget.
  static bool HasInput();
  /// The stick's direction; zero without a manager or a widget, so the miner stands still.
  static Engine::Vector2 GetInput();

  void EnableJoystick();
  void DisableJoystick();
  void OnPointerDown();
  void OnPointerUp();

  void OnCreate() override;
  void OnDestroy() override;

  static void Describe(Engine::Describer<JoystickInputManager>& d);
};

}  // namespace Lodestride
