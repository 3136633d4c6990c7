// Game and real time as the runner feeds them. Game time is scaled (a time scale of 0 stops it,
// as an advert that pauses the game does); real time is not. The headless runner feeds a fixed
// 1/60 s per frame, the browser its real frame time.
// The UTC clock is wall time, for what must count across restarts (something that fills while
// the game is closed); tests and the headless sim set their own clock.
#pragma once

#include <cstdint>
#include <functional>

namespace Engine {

class Time {
 public:
  /// Scaled seconds of this frame; inside a physics step, the fixed step.
  static float DeltaTime();
  static float UnscaledDeltaTime();
  /// Game seconds since the run began (scaled).
  static double GameTime();
  /// Seconds since the run began, unaffected by the time scale.
  static double RealTime();
  static float TimeScale();
  /// Negative scales are refused (clamped to 0).
  static void SetTimeScale(float scale);
  static float FixedDeltaTime();
  /// Steps of 0 or less are refused and leave the step unchanged.
  static void SetFixedDeltaTime(float step);
  /// Frames begun so far; 0 before the first frame.
  static int64_t FrameCount();
  static bool InPhysicsStep();

  static constexpr int64_t kUtcTicksPerSecond = 10000000;
  /// Wall time as 100-nanosecond ticks since 0001-01-01 00:00 UTC; the system clock unless a
  /// clock was set.
  static int64_t UtcTicks();
  /// Makes UtcTicks answer `clock`; an empty function goes back to the system clock, as does
  /// Statics::ResetAll.
  static void SetUtcClock(std::function<int64_t()> clock);

  // Runner side.
  static void BeginFrame(float unscaledDelta);
  static void BeginPhysicsStep();
  static void EndPhysicsStep();
};

}  // namespace Engine
