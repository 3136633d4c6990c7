/*
 * Each frame one reading of the touch or mouse is turned into at most one step, which updates the
 * static state and then raises the matching event. Listeners read that state through the static
 * getters, so every value has to be stored before the event is invoked. `started` feeds back into
 * the next reading and decides whether moves and ends count.
 */
#include "miner/touch_input_2d.h"

#include "engine/content/describe.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/platform/input.h"
#include "miner/touch_reading.h"

namespace Lodestride {

void TouchInput2D::OnCreate() {
  if (instance.Get()) {
    Engine::Destroy(Owner());
    return;
  }
  instance = Engine::Ref<TouchInput2D>(this);
  if (dontDestroyOnLoad) Owner().SetKeepAcrossLoads(true);
}

void TouchInput2D::OnUpdate() {
  const TouchReading reading = ReadTouch(started);
  switch (reading.step) {
    case TouchStep::Start: return Begin(reading.position);
    case TouchStep::Move: return Move(reading.position);
    case TouchStep::End: return End(reading.position);
    case TouchStep::None: return;
  }
}

void TouchInput2D::Describe(Engine::Describer<TouchInput2D>& d) {
  d.Field("dontDestroyOnLoad", &TouchInput2D::dontDestroyOnLoad);
}

Engine::Vector2 TouchInput2D::Normalized(Engine::Vector2 raw) {
  return {raw.x / static_cast<float>(Engine::Input::ScreenWidth()),
          raw.y / static_cast<float>(Engine::Input::ScreenHeight())};
}

void TouchInput2D::Begin(Engine::Vector2 position) {
  startPosition = position;
  runtimePosition = position;
  startTime = Engine::Time::GameTime();
  inputDuration = 0.0f;
  started = true;
  OnInputStart.Invoke();
}

void TouchInput2D::Move(Engine::Vector2 position) {
  runtimePosition = position;
  inputDuration = static_cast<float>(Engine::Time::GameTime() - startTime);
  OnInputMoved.Invoke();
}

void TouchInput2D::End(Engine::Vector2 position) {
  endPosition = position;
  endTime = Engine::Time::GameTime();
  inputDuration = static_cast<float>(endTime - startTime);
  // Cleared before the event, so listeners to the end already see IsStarted() as false;
  // `runtimePosition` keeps the last move's value.
  started = false;
  OnInputEnd.Invoke();
}

}  // namespace Lodestride
