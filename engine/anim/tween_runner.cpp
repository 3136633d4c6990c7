/*
 * Moves, jumps or scales transforms over time. Start reads the target's current position or scale
 * and queues an entry; each FrameEnd adds the frame's delta to the live entries, turns elapsed
 * time into a value and writes it to the target. Ending is only a flag, set by Kill, by completion
 * or when the target is gone. Lookups skip flagged entries, and they leave the list only in the
 * sweep that closes FrameEnd.
 */
#include "engine/anim/tween_runner.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/time.h"

namespace Engine {
namespace {

float Eased(Ease ease, float progress) {
  switch (ease) {
    case Ease::Linear: return progress;
    // At progress 0.5 this gives 1 - 0.5 * 0.5 = 0.75: fast at first, slowing towards the end.
    case Ease::OutQuad: return 1.0f - (1.0f - progress) * (1.0f - progress);
  }
  return progress;
}

// Under the default rounding mode halves go to the even neighbour: 2.5 becomes 2, 3.5 becomes 4.
Vector3 Snapped(Vector3 v) {
  return {std::nearbyint(v.x), std::nearbyint(v.y), std::nearbyint(v.z)};
}

/// Height of the hops at `progress`: a parabola per hop, 0 at each landing, 1 at its top.
float HopHeight(int numJumps, float progress) {
  const float inHops = progress * static_cast<float>(numJumps);
  // With 2 hops, progress 0.75 is 1.5 hops in, so 0.5 within the hop and height 1; progress 0.5 is
  // exactly 1 hop in, a landing.
  const float withinHop = inHops - std::floor(inHops);
  return 4.0f * withinHop * (1.0f - withinHop);
}

}  // namespace

TweenHandle TweenRunner::Start(Transform& target, const Motion& motion) {
  Running tween;
  // Ids start at 1, so 0 never matches a tween.
  tween.id = ++nextId_;
  tween.target = SerialRef<Transform>(&target);
  tween.motion = motion;
  // Zero hops would keep HopHeight at 0 and flatten a jump into a plain move.
  tween.motion.numJumps = std::max(motion.numJumps, 1);
  // Must read the same property that Apply writes for this kind.
  tween.from = motion.kind == Kind::Scale ? target.LocalScale() : target.Position();
  tweens_.push_back(std::move(tween));
  return TweenHandle(nextId_, &target);
}

TweenRunner::Running* TweenRunner::Find(uint64_t id) {
  for (Running& tween : tweens_) {
    if (tween.id == id && !tween.ended) return &tween;
  }
  return nullptr;
}

const TweenRunner::Running* TweenRunner::Find(uint64_t id) const {
  for (const Running& tween : tweens_) {
    if (tween.id == id && !tween.ended) return &tween;
  }
  return nullptr;
}

void TweenRunner::SetOnComplete(uint64_t id, std::function<void()> callback, const Object* owner) {
  Running* tween = Find(id);
  if (tween == nullptr) return;
  tween->onComplete = std::move(callback);
  tween->callbackOwner = Ref<const Object>(owner);
  // Kept separately because an empty callbackOwner alone cannot tell "no owner given" from "owner
  // destroyed".
  tween->ownedCallback = owner != nullptr;
}

void TweenRunner::Kill(uint64_t id) {
  // Erasing here would shift the entries under FrameEnd's loop when a callback kills a tween. The
  // completion callback does not run.
  if (Running* tween = Find(id)) tween->ended = true;
}

bool TweenRunner::IsActive(uint64_t id) const {
  const Running* tween = Find(id);
  return tween != nullptr && tween->target.Get() != nullptr;
}

size_t TweenRunner::ActiveCount() const {
  return static_cast<size_t>(std::count_if(tweens_.begin(), tweens_.end(), [](const Running& t) {
    return !t.ended && t.target.Get() != nullptr;
  }));
}

void TweenRunner::FrameEnd() {
  const double delta = static_cast<double>(Time::DeltaTime());
  // Tweens started by callbacks wait for the next frame; callbacks may grow the list, so
  // entries are reached by index and nothing is held across a call.
  const size_t count = tweens_.size();
  for (size_t i = 0; i < count; ++i) {
    if (tweens_[i].ended) continue;
    Transform* target = tweens_[i].target.Get();
    if (target == nullptr) {
      tweens_[i].ended = true;
      continue;
    }
    if (!Step(tweens_[i], *target, delta)) continue;
    Running& done = tweens_[i];
    // Set before the callback, which therefore already sees its own tween as inactive.
    done.ended = true;
    const bool ownerGone = done.ownedCallback && !done.callbackOwner;
    // Moved to a local because a callback that starts a tween can reallocate the list, and the
    // function must outlive that.
    std::function<void()> callback = std::move(done.onComplete);
    if (callback && !ownerGone) callback();
  }
  std::erase_if(tweens_, [](const Running& t) { return t.ended; });
}

bool TweenRunner::Step(Running& tween, Transform& target, double delta) {
  tween.elapsed += delta;
  // A duration of zero or less completes on the first step, so the division below never sees it.
  const bool completed = tween.elapsed >= static_cast<double>(tween.motion.duration);
  const double duration = static_cast<double>(tween.motion.duration);
  const float progress = completed ? 1.0f : static_cast<float>(tween.elapsed / duration);
  Apply(tween, target, ValueAt(tween, progress));
  return completed;
}

Vector3 TweenRunner::ValueAt(const Running& tween, float progress) {
  const Motion& m = tween.motion;
  // The last step takes the end value itself, free of interpolation rounding and hop height.
  Vector3 value = m.to;
  if (progress < 1.0f) {
    value = Vector3::LerpUnclamped(tween.from, m.to, Eased(m.ease, progress));
    // Hops follow plain progress, not the eased one, so they stay evenly spaced in time.
    if (m.kind == Kind::Jump) value.y += m.jumpPower * HopHeight(m.numJumps, progress);
  }
  return m.snapping ? Snapped(value) : value;
}

void TweenRunner::Apply(const Running& tween, Transform& target, Vector3 value) {
  if (tween.motion.kind == Kind::Scale) {
    target.SetLocalScale(value);
  } else {
    target.SetPosition(value);
  }
}

}  // namespace Engine
