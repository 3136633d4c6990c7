// Tweens: short scripted motions of a transform (the jump a key, a fossil or a power-up makes
// to its landing point; moves and scales for small effects), with a completion callback.
//
// A tween starts from where its target is when it is made and runs in game time (a time scale
// of 0 holds it), stepped by the scene's TweenRunner at the end of every frame, after the
// late updates. At its end the target sits exactly on the end value and the callback runs once,
// in that frame's end step; a duration of 0 or less ends at the first frame end. A tween ends
// without calling back when it is killed, when its target is destroyed, or when the target's
// pooled object is handed out again (its serial changed). Tweens keep running while their
// target is inactive. Several tweens on one target all run; the last one stepped wins.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"

namespace Engine {

class TweenRunner;

enum class Ease { Linear, OutQuad };

/// Names one tween; copies name the same tween. An empty handle names none.
class TweenHandle {
 public:
  TweenHandle() = default;
  TweenHandle(uint64_t id, Transform* target) : id_(id), target_(target) {}

  /// Runs `callback` once when the tween completes; never after a kill or the end of its target,
  /// nor once `owner` (when given) is destroyed. Replaces an earlier callback.
  TweenHandle& OnComplete(std::function<void()> callback, const Object* owner = nullptr);
  /// Not yet completed, killed or ended with its target.
  bool IsActive() const;
  uint64_t Id() const { return id_; }
  explicit operator bool() const { return id_ != 0; }

 private:
  friend class Tween;
  TweenRunner* Runner() const;

  uint64_t id_ = 0;
  SerialRef<Transform> target_;
};

class Tween {
 public:
  /// Moves the world position to `endPoint` along `numJumps` hops (at least one) that rise
  /// `jumpPower` above the straight line between start and end; with `snapping` every position
  /// is rounded to whole units.
  static TweenHandle Jump(Ref<Transform> target, Vector3 endPoint, float jumpPower, int numJumps,
                          float duration, bool snapping = false);
  /// Moves the world position to `endPoint`.
  static TweenHandle Move(Ref<Transform> target, Vector3 endPoint, float duration,
                          Ease ease = Ease::Linear);
  /// Changes the local scale to `endScale`.
  static TweenHandle Scale(Ref<Transform> target, Vector3 endScale, float duration,
                           Ease ease = Ease::Linear);
  /// Ends the tween where it stands, without calling back; harmless on an ended one.
  static void Kill(const TweenHandle& handle);
};

}  // namespace Engine
