// `FossilCollectedUI`: the screen that shows a ground fossil the player just
// uncovered; closing it puts the fossil away and leaves one museum reward for
// the HUD to count.
#pragma once

#include "engine/core/event.h"
#include "ui/screens/screen_ui.h"

namespace Lodestride {

class FossilCollectedUI : public ScreenUI {
public:
  /// Raised when an open fossil screen is closed.
  static inline Engine::StaticEvent<> OnFossilCollected;
};

} // namespace Lodestride
