// `MuseumUI`: the museum's screen, opened from the HUD's museum button; its
// close tells the HUD to show the button again.
#pragma once

#include "engine/core/event.h"
#include "ui/screens/screen_ui.h"

namespace Lodestride {

class MuseumUI : public ScreenUI {
public:
  /// Raised when the museum closes.
  static inline Engine::StaticEvent<> OnHide;
};

} // namespace Lodestride
