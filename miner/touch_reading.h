// What the player's finger does this frame, as the touch-input services see it: the first touch
// drives them, and with no touches the mouse's first button does. A new touch (or a mouse press)
// starts input; while started, a moved touch (or a held button) updates it and a lifted one ends
// it. A cancelled or stationary touch changes nothing.
#pragma once

#include "engine/core/vector2.h"

namespace Lodestride {

enum class TouchStep { None, Start, Move, End };

struct TouchReading {
  TouchStep step = TouchStep::None;
  /// Screen pixels from the bottom left.
  Engine::Vector2 position;
};

/// The step of this frame for a service whose input is `started` or not.
TouchReading ReadTouch(bool started);

}  // namespace Lodestride
