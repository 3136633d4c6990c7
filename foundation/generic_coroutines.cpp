/*
 * Runs delays and motions as coroutines that advance once per frame on game time. Most operations
 * come as a pair: a bare routine that does the work, and an overload taking a host, which checks
 * the host and starts the routine on it. The motions hold references rather than pointers and test
 * them again after each yield, since the object may be destroyed between frames.
 */
#include "foundation/generic_coroutines.h"

#include "engine/core/time.h"

namespace QuilResources::QuilUtils {

using Engine::Ref;
using Engine::Routine;
using Engine::RoutineHandle;
using Engine::Time;
using Engine::Transform;
using Engine::Vector3;

namespace {

bool HostPresent(const Engine::Behaviour* mono) { return mono != nullptr && mono->IsAlive(); }

}  // namespace

// An empty callback is allowed and makes this a plain wait.
Routine GenericCoroutines::DoAfterTime(float time, Callback effect) {
  co_await WaitForSeconds(time);
  if (effect) effect();
}

RoutineHandle GenericCoroutines::DoAfterTime(float time, Callback effect, Engine::Behaviour* mono) {
  // An absent host yields an empty handle, and the callback is then never invoked.
  if (!HostPresent(mono)) return {};
  return mono->StartRoutine(DoAfterTime(time, std::move(effect)));
}

// Compares against the start time instead of summing frame steps, so no rounding error builds up.
// With zero or negative seconds the loop is skipped and the wait ends without yielding.
Routine GenericCoroutines::WaitForSeconds(float seconds) {
  const double start = Time::GameTime();
  while (Time::GameTime() < start + seconds) co_await Engine::NextFrame{};
}

// Blends neighbours in place until one point is left; writing levels[i] is harmless because the
// next step reads only from i + 1 on. For control values 0, 10, 20 at t = 0.5 the first pass gives
// 5 and 15, the second 10. `control` must hold at least one point, as front() needs an element.
Vector3 GenericCoroutines::BezierPoint(const std::vector<Vector3>& control, float t,
                                       std::vector<Vector3>& levels) {
  levels.assign(control.begin(), control.end());
  for (size_t count = levels.size(); count > 1; --count) {
    for (size_t i = 0; i + 1 < count; ++i) {
      levels[i] = Vector3::LerpUnclamped(levels[i], levels[i + 1], t);
    }
  }
  return levels.front();
}

Routine GenericCoroutines::Interpolate(Ref<Transform> obj, float time, Callback callback,
                                       std::vector<Vector3> points) {
  if (points.empty() || !obj) co_return;
  std::vector<Vector3> control;
  control.reserve(points.size() + 1);
  // The current position becomes the first control point, so a single target point gives a
  // straight line and two give a curve bent towards the first.
  control.push_back(obj->Position());
  control.insert(control.end(), points.begin(), points.end());
  std::vector<Vector3> levels;
  const double start = Time::GameTime();
  double elapsed = 0.0;
  // Tests the elapsed time of the previous pass, so the pass that reaches the end still draws t =
  // 1 and yields once before the callback. A time of zero or less skips the loop, which also keeps
  // the division by `time` away from zero.
  while (elapsed < time) {
    if (!obj) co_return;
    elapsed = Time::GameTime() - start;
    const float t = Engine::Clamp01(static_cast<float>(elapsed / time));
    obj->SetPosition(BezierPoint(control, t, levels));
    co_await Engine::NextFrame{};
  }
  if (!obj) co_return;
  obj->SetPosition(control.back());
  if (callback) callback();
}

RoutineHandle GenericCoroutines::Interpolate(Ref<Transform> obj, float time, Callback callback,
                                             Engine::Behaviour* mono, std::vector<Vector3> points) {
  if (!HostPresent(mono)) return {};
  return mono->StartRoutine(Interpolate(std::move(obj), time, std::move(callback), std::move(points)));
}

// Turns the transforms into fixed positions before starting, so later movement of the points does
// not bend the path. If all of them are absent the list is empty, and the routine ends without
// moving or calling back.
RoutineHandle GenericCoroutines::Interpolate(Ref<Transform> obj, float time, Callback callback,
                                             Engine::Behaviour* mono,
                                             const std::vector<Ref<Transform>>& points) {
  std::vector<Vector3> positions;
  positions.reserve(points.size());
  for (const Ref<Transform>& point : points) {
    if (point) positions.push_back(point->Position());
  }
  return Interpolate(std::move(obj), time, std::move(callback), mono, std::move(positions));
}

Routine GenericCoroutines::MoveTo(Ref<Transform> obj, float time, Ref<Transform> target,
                                  Vector3 offset, Callback callback) {
  if (!obj || !target) co_return;
  const double start = Time::GameTime();
  const Vector3 from = obj->Position();
  double elapsed = 0.0;
  while (elapsed < time) {
    if (!obj || !target) co_return;
    elapsed = Time::GameTime() - start;
    const float t = Engine::Clamp01(static_cast<float>(elapsed / time));
    // The start stays fixed while the target is read anew each frame, so a moving target is
    // followed. From 0 towards a target at 10 with offset 2, t = 0.5 gives 6.
    obj->SetPosition(from + (target->Position() + offset - from) * t);
    co_await Engine::NextFrame{};
  }
  if (!obj || !target) co_return;
  obj->SetPosition(target->Position());
  if (callback) callback();
}

RoutineHandle GenericCoroutines::MoveTo(Ref<Transform> obj, float time, Ref<Transform> target,
                                        Callback callback, Engine::Behaviour* mono) {
  if (!HostPresent(mono)) return {};
  return mono->StartRoutine(
      MoveTo(std::move(obj), time, std::move(target), Vector3::Zero(), std::move(callback)));
}

}  // namespace QuilResources::QuilUtils
