/*
 * Turns each tween request into a Motion and starts it on the TweenRunner of the target's scene. A
 * handle keeps only an id and a reference to the target, and finds the runner again through that
 * target on each call. Once the target is gone, handle calls therefore do nothing.
 */
#include "engine/anim/tween.h"

#include <utility>

#include "engine/anim/tween_runner.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"

namespace Engine {
namespace {

TweenHandle StartOn(const Ref<Transform>& target, const TweenRunner::Motion& motion) {
  Transform* transform = target.Get();
  if (transform == nullptr) {
    Log::Warning("Tween not started: its transform is absent");
    // The empty handle lets a chained OnComplete run harmlessly, but its callback is dropped.
    return {};
  }
  return transform->Owner().GetScene().System<TweenRunner>().Start(*transform, motion);
}

}  // namespace

TweenRunner* TweenHandle::Runner() const {
  Transform* target = target_.Get();
  return target != nullptr ? &target->Owner().GetScene().System<TweenRunner>() : nullptr;
}

TweenHandle& TweenHandle::OnComplete(std::function<void()> callback, const Object* owner) {
  // The callback is stored in the runner under the id, not in the handle, so any copy of the
  // handle can set it.
  if (TweenRunner* runner = Runner()) runner->SetOnComplete(id_, std::move(callback), owner);
  return *this;
}

bool TweenHandle::IsActive() const {
  const TweenRunner* runner = Runner();
  return runner != nullptr && runner->IsActive(id_);
}

// No ease is taken here, so the Motion keeps its default one.
TweenHandle Tween::Jump(Ref<Transform> target, Vector3 endPoint, float jumpPower, int numJumps,
                        float duration, bool snapping) {
  TweenRunner::Motion motion;
  motion.kind = TweenRunner::Kind::Jump;
  motion.to = endPoint;
  motion.duration = duration;
  motion.jumpPower = jumpPower;
  motion.numJumps = numJumps;
  motion.snapping = snapping;
  return StartOn(target, motion);
}

TweenHandle Tween::Move(Ref<Transform> target, Vector3 endPoint, float duration, Ease ease) {
  TweenRunner::Motion motion;
  motion.kind = TweenRunner::Kind::Move;
  motion.to = endPoint;
  motion.duration = duration;
  motion.ease = ease;
  return StartOn(target, motion);
}

TweenHandle Tween::Scale(Ref<Transform> target, Vector3 endScale, float duration, Ease ease) {
  TweenRunner::Motion motion;
  motion.kind = TweenRunner::Kind::Scale;
  motion.to = endScale;
  motion.duration = duration;
  motion.ease = ease;
  return StartOn(target, motion);
}

void Tween::Kill(const TweenHandle& handle) {
  if (TweenRunner* runner = handle.Runner()) runner->Kill(handle.Id());
}

}  // namespace Engine
