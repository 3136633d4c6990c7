// `Collectable`: the pick-up volume of an ore piece. When the player walks into it, it shows its
// effect where the piece is and announces the pick-up; the piece decides what that means.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/event.h"
#include "engine/core/instance_event.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"

namespace Engine {
template <class T>
class Describer;
}  // namespace Engine

namespace Lodestride {

class Collectable : public Engine::Behaviour {
 public:
  static constexpr const char* kPlayerTag = "Player";

  int value = 0;
  /// Shown at the piece's place on every pick-up; detached so it outlives the hidden piece.
  Engine::Ref<Engine::SceneObject> collectFX;
  /// This volume's pick-ups, with `value`.
  Engine::InstanceEvent<int> OnCollectableInstanceCollected;
  /// Every volume's pick-ups, with `value`.
  static inline Engine::StaticEvent<int> OnCollectableCollected;

  void OnTriggerEnter(Engine::Collider& other) override;

  static void Describe(Engine::Describer<Collectable>& d);

 private:
  void ShowCollectEffect();
};

}  // namespace Lodestride
