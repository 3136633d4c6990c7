// `GroundFossil`: a fossil buried in the terrain, revealed once no block covers it while the
// miner is near; revealing it saves it and opens the fossil screen.
//
// The fossil's trigger volume (with a kinematic body, so it meets the blocks, which have none)
// reports every covering collider in every physics step; a frame that follows a step with no
// covering block inside the miner's loading band reveals it. Entering the band waits for a fresh
// step: the rows that entered with it have live blocks only from then on.
#pragma once

#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/event.h"
#include "engine/core/instance_event.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/physics/layer_mask.h"

namespace Engine {
class Sprite;
class Transform;
template <class T>
class Describer;
}  // namespace Engine

namespace Lodestride {

class GroundFossil : public Engine::Behaviour {
 public:
  /// The collection, the icon and the fossil's transform, once, at the reveal.
  static inline Engine::StaticEvent<const std::string&, Engine::Sprite*, Engine::Transform&> OnFossilRevealed;

  /// Layers whose colliders cover the fossil (the terrain blocks).
  Engine::LayerMask revealingMask;
  /// Collection name; also the name of its museum page.
  std::string collection;
  /// Shown on the fossil screen.
  Engine::Ref<Engine::Sprite> fossilIcon;
  /// Raised right after OnFossilRevealed.
  Engine::InstanceEvent<> onFossilRevealed;

  /// A physics step has run since the last frame.
  bool fixedUpdate = false;
  /// A covering collider was seen in the latest physics step; true until one was evaluated.
  bool collidingWithBlocks = true;
  bool revealed = false;
  /// Inside the miner's loading band.
  bool active = false;
  /// World position, taken when first active.
  Engine::Vector3 myPosition;
  bool collected = false;

  /// Whether this collection's ground fossil was revealed ("GroundFossil_" + collection is 1),
  /// or a collectable fossil of the collection was found ("FossilCollection-" + collection is
  /// 1 or more).
  bool WasCollected() const;
  /// Stores the reveal; a true value also leaves the museum's reward and reveal for the
  /// collection and marks the first fossil ever found.
  void SetWasCollected(bool value);

  /// Whether any ground fossil was ever revealed in this level ("FirstFossilCollected" is 1).
  static bool FirstFossilCollected();
  static void SetFirstFossilCollected(bool collected);

  /// Handler of the miner's walk: follows whether the fossil lies within [south, north].
  void MinerWalk(float north, float south);

  void OnStart() override;
  void OnPhysicsStep() override;
  void OnTriggerStay(Engine::Collider& other) override;
  void OnUpdate() override;
  void OnDestroy() override;

  static void Describe(Engine::Describer<GroundFossil>& d);

 private:
  void Reveal();
};

}  // namespace Lodestride
