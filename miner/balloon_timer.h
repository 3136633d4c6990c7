// `BalloonTimer`: shows one of the miner's hint balloons (upgrade the pickaxe, go and sell) for a
// while, and only once until it is let show again, however often the hint comes up meanwhile.
#pragma once

#include "engine/core/ref.h"
#include "engine/core/routine.h"

namespace Engine {
class Behaviour;
class SceneObject;
}  // namespace Engine

namespace Lodestride {

class BalloonTimer {
 public:
  /// Shows `balloon` and hides it after `seconds`, unless shown already since the last Rearm.
  /// The hiding runs on `host` and reads `balloon` then, so `balloon` must be a field of `host`.
  void Show(Engine::Behaviour& host, const Engine::Ref<Engine::SceneObject>& balloon,
            float seconds);
  /// Lets the next Show show the balloon again.
  void Rearm() { shown_ = false; }

 private:
  Engine::Routine HideAfter(const Engine::Ref<Engine::SceneObject>& balloon, float seconds);

  bool shown_ = false;
  Engine::RoutineHandle hiding_;
};

}  // namespace Lodestride
