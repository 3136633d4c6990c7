// `Steering`: the bot's thumb on the joystick. It presses the stick, pushes it in a straight
// line toward a point on the ground and lets go on arrival. When the miner barely moves for a
// while although pushed and not busy swinging (a pile, a building or a wall in the way), it
// side-steps for a moment to a side drawn from the run's random source, then heads on.
#pragma once

#include "engine/core/math.h"
#include "engine/core/vector2.h"

namespace Engine {
class Joystick;
}  // namespace Engine

namespace Lodestride {

class Steering {
 public:
  enum class Progress { OnTheWay, Arrived, Blocked };

  /// Pushed this long with less than kStuckDistance of way made, the miner counts as stuck.
  static constexpr double kStuckWindow = 0.6;
  static constexpr float kStuckDistance = 0.2f;
  static constexpr double kSideStepTime = 0.5;

  explicit Steering(Engine::Joystick& stick) : stick_(stick) {}

  /// Pushes from `at` toward `target` at game time `now`. Arrived (and the stick let go) within
  /// `arrival`; Blocked in the frame a side-step starts. `busy` says the miner stands still on
  /// purpose (swinging at the block it was pushed into).
  Progress Push(Engine::Vector3 at, Engine::Vector3 target, float arrival, double now, bool busy);
  /// Lifts the thumb off the stick.
  void LetGo();

 private:
  void Feed(Engine::Vector2 direction);
  void StartSideStep(Engine::Vector2 heading, double now);

  Engine::Joystick& stick_;
  bool pressed_ = false;
  Engine::Vector3 checkedAt_;
  double checkedTime_ = 0.0;
  double sideStepUntil_ = -1.0;
  Engine::Vector2 sideStep_;
};

}  // namespace Lodestride
