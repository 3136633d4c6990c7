// `TouchInput2D`: a scene-wide tracker of one touch (or the mouse) in raw screen pixels. It
// announces the start, each move and the end of the input, and keeps where it started, where it
// is and where it ended for anyone to read. One per process: a second copy removes its own
// object at creation (see TouchTracker).
#pragma once

#include "engine/core/vector2.h"
#include "miner/touch_tracker.h"

namespace Engine {
template <class T>
class Describer;
}  // namespace Engine

namespace Lodestride {

class TouchInput2D : public TouchTracker<TouchInput2D, Engine::Vector2> {
 public:
  static Engine::Vector2 GetStartPositionRaw() { return StartPosition(); }
  static Engine::Vector2 GetEndPositionRaw() { return EndPosition(); }
  static Engine::Vector2 GetRuntimePositionRaw() { return RuntimePosition(); }
  /// The raw positions with x divided by the screen width and y by its height.
  static Engine::Vector2 GetStartPositionNormalized() { return Normalized(StartPosition()); }
  static Engine::Vector2 GetEndPositionNormalized() { return Normalized(EndPosition()); }
  static Engine::Vector2 GetRuntimePositionNormalized() { return Normalized(RuntimePosition()); }
  static bool IsStarted() { return Started(); }

  static void Describe(Engine::Describer<TouchInput2D>& d);

 private:
  friend class TouchTracker<TouchInput2D, Engine::Vector2>;

  /// Raw pixels are kept as they are.
  static Engine::Vector2 Place(Engine::Vector2 screen) { return screen; }
  static Engine::Vector2 Normalized(Engine::Vector2 raw);
};

}  // namespace Lodestride
