// `LetterPopup`: the letter a new player finds at the start, shown once per installation. While
// it is open the joystick is off, so the miner stands still until the letter is put away.
#pragma once

#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "ui/screens/screen_ui.h"

namespace Engine {
class Button;
template <class T>
class Describer;
}  // namespace Engine

namespace Lodestride {

class JoystickInputManager;

class LetterPopup : public ScreenUI {
 public:
  static inline Engine::StaticEvent<> OnLetterAppeared;
  static inline Engine::StaticEvent<> OnLetterHide;

  /// Switched off while the letter shows.
  Engine::Ref<JoystickInputManager> joystick;
  /// Puts the letter away.
  Engine::Ref<Engine::Button> closeButton;

  /// Shows the letter unless it was ever shown on this installation ("LetterAppeared").
  void Activate();
  /// Closes the letter and gives the joystick back, whether or not it was shown.
  void Deactivate();

  /// Starts closed and binds the joystick to the letter's events.
  void OnCreate() override;
  void OnDestroy() override;

  static void Describe(Engine::Describer<LetterPopup>& d);
};

}  // namespace Lodestride
