/*
 * Reduces the first touch, or the mouse when there are no touches, to one step for the caller. It
 * keeps no state of its own, so each caller passes in its own `started`.
 */
#include "miner/touch_reading.h"

#include "engine/platform/input.h"

namespace Lodestride {

namespace {

TouchStep FingerStep(Engine::TouchPhase phase, bool started) {
  // Tested before `started`, so a new touch restarts input even if the last one never reported an
  // end.
  if (phase == Engine::TouchPhase::Began) return TouchStep::Start;
  if (!started) return TouchStep::None;
  if (phase == Engine::TouchPhase::Moved) return TouchStep::Move;
  if (phase == Engine::TouchPhase::Ended) return TouchStep::End;
  return TouchStep::None;
}

TouchStep MouseStep(bool started) {
  if (Engine::Input::GetMouseButtonDown(0)) return TouchStep::Start;
  if (!started) return TouchStep::None;
  if (Engine::Input::GetMouseButtonUp(0)) return TouchStep::End;
  if (Engine::Input::GetMouseButton(0)) return TouchStep::Move;
  return TouchStep::None;
}

}  // namespace

TouchReading ReadTouch(bool started) {
  if (Engine::Input::TouchCount() > 0) {
    const Engine::Touch touch = Engine::Input::GetTouch(0);
    return {FingerStep(touch.phase, started), touch.position};
  }
  return {MouseStep(started), Engine::Input::MousePosition()};
}

}  // namespace Lodestride
