// `TapToPlay`: the start screen, open from the first frame until the player's
// first tap. Its tap target is a button over the whole screen; only the first
// tap counts.
#pragma once

#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "ui/screens/screen_ui.h"

namespace Engine {
class Button;
} // namespace Engine

namespace Lodestride {

class TapToPlay : public ScreenUI {
public:
  /// Raised at the first tap while the screen waits for one.
  static inline Engine::StaticEvent<> OnTapped;

  bool waitingForTap = false;
  /// The screen's tap target; a click on it is a tap.
  Engine::Ref<Engine::Button> tapTarget;

  void Show() override;
  void Hide() override;
  /// Raises OnTapped and closes the screen, once.
  void HandleTap();

  /// Opens the screen and listens to the tap target.
  void OnCreate() override;
  void OnDestroy() override;

  static void Describe(Engine::Describer<TapToPlay> &d);
};

} // namespace Lodestride
