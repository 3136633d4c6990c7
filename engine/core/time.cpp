/*
 * Keeps the game's clocks in one shared state, which BeginFrame advances and the getters read.
 * BeginPhysicsStep and EndPhysicsStep bracket a physics step, during which DeltaTime answers the
 * fixed step instead of the frame's. Wall time stands apart: UtcTicks asks the clock that was set,
 * or else the system clock, on every call.
 */
#include "engine/core/time.h"

#include <chrono>
#include <ratio>
#include <utility>

#include "engine/core/statics.h"

namespace Engine {
namespace {

struct TimeState {
  float deltaTime = 0.0f;
  float unscaledDeltaTime = 0.0f;
  double gameTime = 0.0;
  double realTime = 0.0;
  float timeScale = 1.0f;
  float fixedDeltaTime = 0.02f;
  int64_t frameCount = 0;
  bool inPhysicsStep = false;
  /// Empty: the system clock.
  std::function<int64_t()> utcClock;
};

// The system clock counts from 1970-01-01 UTC; this many ticks lie between year 1 and then.
constexpr int64_t kUnixEpochTicks = 621355968000000000;

int64_t SystemUtcTicks() {
  using Ticks = std::chrono::duration<int64_t, std::ratio<1, Time::kUtcTicksPerSecond>>;
  const auto sinceUnixEpoch = std::chrono::system_clock::now().time_since_epoch();
  return kUnixEpochTicks + std::chrono::duration_cast<Ticks>(sinceUnixEpoch).count();
}

TimeState& State() {
  // Built on first use. StaticValue registers the reset, so Statics::ResetAll puts back the
  // clocks, the scale, the fixed step and the empty utcClock together.
  static StaticValue<TimeState> state{TimeState{}};
  return state.Get();
}

}  // namespace

float Time::DeltaTime() {
  const TimeState& s = State();
  return s.inPhysicsStep ? s.fixedDeltaTime : s.deltaTime;
}
float Time::UnscaledDeltaTime() { return State().unscaledDeltaTime; }
double Time::GameTime() { return State().gameTime; }
double Time::RealTime() { return State().realTime; }
float Time::TimeScale() { return State().timeScale; }
// NaN fails the comparison and so becomes 0 too.
void Time::SetTimeScale(float scale) { State().timeScale = scale > 0.0f ? scale : 0.0f; }
float Time::FixedDeltaTime() { return State().fixedDeltaTime; }
void Time::SetFixedDeltaTime(float step) {
  if (step > 0.0f) State().fixedDeltaTime = step;
}
int64_t Time::FrameCount() { return State().frameCount; }
bool Time::InPhysicsStep() { return State().inPhysicsStep; }

int64_t Time::UtcTicks() {
  const std::function<int64_t()>& clock = State().utcClock;
  return clock ? clock() : SystemUtcTicks();
}

void Time::SetUtcClock(std::function<int64_t()> clock) { State().utcClock = std::move(clock); }

void Time::BeginFrame(float unscaledDelta) {
  TimeState& s = State();
  if (unscaledDelta < 0.0f) unscaledDelta = 0.0f;
  s.unscaledDeltaTime = unscaledDelta;
  // With an unscaled delta of 0.5 and a scale of 0.5, game time gains 0.25 and real time 0.5. A
  // scale set later in the frame counts from the next BeginFrame.
  s.deltaTime = unscaledDelta * s.timeScale;
  s.gameTime += s.deltaTime;
  s.realTime += unscaledDelta;
  ++s.frameCount;
}

void Time::BeginPhysicsStep() { State().inPhysicsStep = true; }
void Time::EndPhysicsStep() { State().inPhysicsStep = false; }

}  // namespace Engine
