/*
 * Turns a position and a target into stick input, one call of Push per frame. Push checks arrival
 * first, then a running side-step, then whether the miner is stuck, and only then feeds the
 * straight heading. Both Feed and LetGo keep `pressed_` in step with the stick.
 */
#include "autoplay/steering.h"

#include <cmath>

#include "engine/core/random.h"
#include "engine/platform/joystick.h"

namespace Lodestride {

namespace {

/// Where the thumb goes down; only the offset from it steers.
constexpr Engine::Vector2 kPressPoint{200.0f, 200.0f};
/// Share of a side-step spent backing away from what blocks the way.
constexpr float kBackOff = 0.4f;

float FlatDistance(Engine::Vector3 a, Engine::Vector3 b) { return std::hypot(b.x - a.x, b.z - a.z); }

}  // namespace

Steering::Progress Steering::Push(Engine::Vector3 at, Engine::Vector3 target, float arrival, double now,
                                  bool busy) {
  const Engine::Vector2 offset{target.x - at.x, target.z - at.z};
  if (offset.Magnitude() <= arrival) {
    LetGo();
    return Progress::Arrived;
  }
  // A running side-step overrides the heading and the stuck check, but not arrival.
  if (now < sideStepUntil_) {
    Feed(sideStep_);
    return Progress::OnTheWay;
  }
  const Engine::Vector2 heading = offset.Normalized();
  // A fresh press or a busy miner restarts the window, so standing still on purpose never counts
  // as stuck.
  if (!pressed_ || busy) {
    checkedAt_ = at;
    checkedTime_ = now;
  } else if (now - checkedTime_ >= kStuckWindow) {
    const bool stuck = FlatDistance(at, checkedAt_) < kStuckDistance;
    checkedAt_ = at;
    checkedTime_ = now;
    if (stuck) {
      StartSideStep(heading, now);
      return Progress::Blocked;
    }
  }
  Feed(heading);
  return Progress::OnTheWay;
}

void Steering::StartSideStep(Engine::Vector2 heading, double now) {
  const float side = Engine::Random::Range(0, 2) == 0 ? -1.0f : 1.0f;
  // A quarter turn of the heading. For heading (0, 1) and side 1 it is (-1, 0); backing off gives
  // (-1, -0.4), about (-0.93, -0.37) once normalized.
  const Engine::Vector2 across{-heading.y * side, heading.x * side};
  sideStep_ = (across - heading * kBackOff).Normalized();
  sideStepUntil_ = now + kSideStepTime;
  Feed(sideStep_);
}

void Steering::LetGo() {
  // Repeated calls do nothing, so each press gets one release.
  if (!pressed_) return;
  pressed_ = false;
  sideStepUntil_ = -1.0;
  stick_.Release();
}

void Steering::Feed(Engine::Vector2 direction) {
  if (!pressed_) {
    pressed_ = true;
    stick_.Press(kPressPoint);
  }
  stick_.SetDirectFeed(direction);
}

}  // namespace Lodestride
