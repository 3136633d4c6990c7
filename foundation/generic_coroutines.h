// Delayed actions and scripted motion, run as routines on a host behaviour.
//
// A routine ends with its host, and never calls back after that. The motions also end, without
// calling back, when the moved object (or the followed target) is destroyed on the way. A
// duration of zero or less completes at once: the object lands on its end point and the
// callback runs, so a piece flying to the backpack or a coin flying to the counter never
// freezes mid-air.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/transform.h"

namespace QuilResources::QuilUtils {

class GenericCoroutines {
 public:
  using Callback = std::function<void()>;

  /// Waits `time` game seconds, then invokes `effect` if set.
  static Engine::Routine DoAfterTime(float time, Callback effect);
  /// Runs DoAfterTime on `mono`; nothing happens when the host is absent.
  static Engine::RoutineHandle DoAfterTime(float time, Callback effect, Engine::Behaviour* mono);

  /// Yields every frame while game time is below its start + `seconds`.
  static Engine::Routine WaitForSeconds(float seconds);

  /// Moves `obj` along the Bezier curve from its position through `points`, ending exactly on
  /// the last point after `time` seconds, then calls back.
  static Engine::Routine Interpolate(Engine::Ref<Engine::Transform> obj, float time,
                                     Callback callback, std::vector<Engine::Vector3> points);
  static Engine::RoutineHandle Interpolate(Engine::Ref<Engine::Transform> obj, float time,
                                           Callback callback, Engine::Behaviour* mono,
                                           std::vector<Engine::Vector3> points);
  /// As above with the current world positions of `points`, read once; absent ones are skipped.
  static Engine::RoutineHandle Interpolate(Engine::Ref<Engine::Transform> obj, float time,
                                           Callback callback, Engine::Behaviour* mono,
                                           const std::vector<Engine::Ref<Engine::Transform>>& points);

  /// Follows `target` (plus `offset`) for `time` seconds, ending exactly on the target's
  /// position without the offset, then calls back.
  static Engine::Routine MoveTo(Engine::Ref<Engine::Transform> obj, float time,
                                Engine::Ref<Engine::Transform> target, Engine::Vector3 offset,
                                Callback callback);
  static Engine::RoutineHandle MoveTo(Engine::Ref<Engine::Transform> obj, float time,
                                      Engine::Ref<Engine::Transform> target, Callback callback,
                                      Engine::Behaviour* mono);

  /// The point at `t` of the Bezier curve through `control` (De Casteljau); `levels` is scratch.
  static Engine::Vector3 BezierPoint(const std::vector<Engine::Vector3>& control, float t,
                                     std::vector<Engine::Vector3>& levels);
};

}  // namespace QuilResources::QuilUtils
