// The hint balloons' showing and timed hiding.
#include "miner/balloon_timer.h"

#include "engine/core/behaviour.h"
#include "engine/core/scene_object.h"

namespace Lodestride {

// Show switches the balloon on and has HideAfter run on the host to switch it off. Hiding leaves
// shown_ set, so only Rearm opens the way for another showing.
void BalloonTimer::Show(Engine::Behaviour& host, const Engine::Ref<Engine::SceneObject>& balloon,
                        float seconds) {
  if (shown_) return;
  // After a Rearm the earlier countdown may still be running; left alone, it would hide the new
  // showing too soon.
  host.StopRoutine(hiding_);
  if (balloon) balloon->SetActive(true);
  hiding_ = host.StartRoutine(HideAfter(balloon, seconds));
  shown_ = true;
}

Engine::Routine BalloonTimer::HideAfter(const Engine::Ref<Engine::SceneObject>& balloon,
                                        float seconds) {
  co_await Engine::WaitSeconds{seconds};
  if (balloon) balloon->SetActive(false);
  hiding_ = {};
}

}  // namespace Lodestride
