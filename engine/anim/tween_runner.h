// `TweenRunner`: the scene system that steps a scene's tweens (see tween.h for what a tween
// promises). It is made on first use through Scene::System and steps in the scene's frame-end
// hook, so tweens need no object of their own in the scene. Stepping allocates nothing;
// callbacks may start, kill or complete other tweens and destroy objects.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/anim/tween.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/scene.h"

namespace Engine {

class TweenRunner final : public SceneSystem {
 public:
  enum class Kind { Jump, Move, Scale };

  /// What a tween does; `from` is read from the target when the tween starts.
  struct Motion {
    Kind kind = Kind::Move;
    Vector3 to;
    float duration = 0.0f;
    Ease ease = Ease::Linear;
    float jumpPower = 0.0f;
    int numJumps = 1;
    bool snapping = false;
  };

  explicit TweenRunner(Scene& scene) { (void)scene; }

  TweenHandle Start(Transform& target, const Motion& motion);
  void SetOnComplete(uint64_t id, std::function<void()> callback, const Object* owner);
  void Kill(uint64_t id);
  bool IsActive(uint64_t id) const;
  /// Tweens still running (diagnostics and tests).
  size_t ActiveCount() const;

  void FrameEnd() override;

 private:
  struct Running {
    uint64_t id = 0;
    SerialRef<Transform> target;
    Motion motion;
    Vector3 from;
    double elapsed = 0.0;
    std::function<void()> onComplete;
    Ref<const Object> callbackOwner;
    bool ownedCallback = false;
    bool ended = false;
  };

  Running* Find(uint64_t id);
  const Running* Find(uint64_t id) const;
  /// Steps one tween; true when it completed in this step.
  bool Step(Running& tween, Transform& target, double delta);
  static Vector3 ValueAt(const Running& tween, float progress);
  static void Apply(const Running& tween, Transform& target, Vector3 value);

  std::vector<Running> tweens_;
  uint64_t nextId_ = 0;
};

}  // namespace Engine
