// `TouchHandler2D`: turns what TouchInput2D tracks into gestures: a tap (a short press), swipes
// (the finger went somewhere new) and moves (how far the finger went since the last sample),
// each a static event in raw screen pixels.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/event.h"
#include "engine/core/vector2.h"

namespace Engine {
template <class T>
class Describer;
}  // namespace Engine

namespace Lodestride {

class TouchHandler2D : public Engine::Behaviour {
 public:
  /// Longest press, in game seconds, that still counts as a tap.
  float tapMaxDuration = 0.2f;
  /// When set, moves are announced only once the press is too long to be a tap (beyond 80% of
  /// tapMaxDuration); taps do not consult it.
  bool hasTapMaxDuration = false;

  Engine::Vector2 startPosition;
  Engine::Vector2 currentPosition;
  Engine::Vector2 previousPosition;
  Engine::Vector2 sampledPosition;
  Engine::Vector2 endPosition;
  double startTime = 0.0;
  double endTime = 0.0;
  float duration = 0.0f;

  /// The end position of a press no longer than tapMaxDuration.
  static inline Engine::StaticEvent<Engine::Vector2> OnTapped;
  /// The new sample minus the position two samples back, when they differ.
  static inline Engine::StaticEvent<Engine::Vector2> OnSwipe;
  /// The new current position minus the old one.
  static inline Engine::StaticEvent<Engine::Vector2> OnMove;

  void OnCreate() override;
  void OnDestroy() override;

  static void Describe(Engine::Describer<TouchHandler2D>& d);

 private:
  void InputStarted();
  void InputMoved();
  void InputEnded();
};

}  // namespace Lodestride
