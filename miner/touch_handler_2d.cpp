/*
 * Listens to the tracker's three static events and reads its static positions inside the handlers,
 * which works because the tracker stores its values before it announces them. A press runs through
 * start, any number of moves and an end, and the start handler resets the positions that the later
 * ones subtract from.
 */
#include "miner/touch_handler_2d.h"

#include "engine/content/describe.h"
#include "engine/core/time.h"
#include "miner/touch_input_2d.h"

namespace Lodestride {

namespace {

constexpr float kMinSwipeSqr = 1e-10f;
constexpr float kMoveAfterTapShare = 0.8f;

}  // namespace

void TouchHandler2D::OnCreate() {
  TouchInput2D::OnInputStart.Subscribe(this, &TouchHandler2D::InputStarted);
  TouchInput2D::OnInputMoved.Subscribe(this, &TouchHandler2D::InputMoved);
  TouchInput2D::OnInputEnd.Subscribe(this, &TouchHandler2D::InputEnded);
}

void TouchHandler2D::OnDestroy() {
  TouchInput2D::OnInputStart.Unsubscribe(this, &TouchHandler2D::InputStarted);
  TouchInput2D::OnInputMoved.Unsubscribe(this, &TouchHandler2D::InputMoved);
  TouchInput2D::OnInputEnd.Unsubscribe(this, &TouchHandler2D::InputEnded);
}

void TouchHandler2D::Describe(Engine::Describer<TouchHandler2D>& d) {
  d.Field("tapMaxDuration", &TouchHandler2D::tapMaxDuration);
  d.Field("hasTapMaxDuration", &TouchHandler2D::hasTapMaxDuration);
}

void TouchHandler2D::InputStarted() {
  const Engine::Vector2 position = TouchInput2D::GetRuntimePositionRaw();
  startPosition = currentPosition = previousPosition = sampledPosition = position;
  startTime = Engine::Time::GameTime();
}

void TouchHandler2D::InputMoved() {
  sampledPosition = TouchInput2D::GetRuntimePositionRaw();
  duration = TouchInput2D::GetInputDuration();
  // `previousPosition` lags two samples: for x samples 0, 10, 25 the swipes are 10 and 25, while
  // the moves are 10 and 15.
  if ((sampledPosition - previousPosition).SqrMagnitude() >= kMinSwipeSqr) {
    OnSwipe.Invoke(sampledPosition - previousPosition);
  }
  const Engine::Vector2 oldCurrent = currentPosition;
  previousPosition = currentPosition;
  currentPosition = sampledPosition;
  // With the default 0.2 s limit, moves begin after 0.16 s, so a press ending between the two can
  // give both moves and a tap. Positions advance meanwhile, so held-back movement is not added to
  // the first move.
  if (!hasTapMaxDuration || duration > kMoveAfterTapShare * tapMaxDuration) {
    OnMove.Invoke(currentPosition - oldCurrent);
  }
}

void TouchHandler2D::InputEnded() {
  endPosition = TouchInput2D::GetEndPositionRaw();
  endTime = Engine::Time::GameTime();
  duration = static_cast<float>(endTime - startTime);
  if (duration <= tapMaxDuration) OnTapped.Invoke(endPosition);
}

}  // namespace Lodestride
