// `ViewInput`: what a front-end sends back to the scene it draws: the joystick (a finger's
// press, drag and release, or a direction from keys), clicks on the canvas buttons it was shown
// (by the widget id of the snapshot), keys, and the page or app going to the background and
// back. Nothing here knows a game type.
#pragma once

#include <cstdint>

#include "engine/core/vector2.h"
#include "engine/platform/input.h"

namespace Engine {

class Joystick;
class Scene;

class ViewInput {
 public:
  explicit ViewInput(Scene& scene) : scene_(scene) {}

  void JoystickPress(Vector2 screenPoint);
  void JoystickDrag(Vector2 screenPoint);
  void JoystickRelease();
  /// Keys or a gamepad: a direction with screen up as +y; zero lets go.
  void JoystickDirection(Vector2 direction);
  /// Clicks the button of the active widget `id`; false when there is none or it cannot be
  /// pressed.
  bool ClickButton(uint64_t id);
  void SetKey(Key key, bool down);
  /// The page was hidden (true) or shown again (false); hiding saves.
  void Pause(bool paused);

 private:
  Joystick* FindJoystick() const;

  Scene& scene_;
};

}  // namespace Engine
