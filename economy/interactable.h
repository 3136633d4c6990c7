// `Interactable`: the range circle of a building. A collider tagged "Player" entering or
// leaving its trigger volume is announced to the building that owns it (instance events) and
// to anyone listening for the kind (static events).
#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/event.h"
#include "engine/core/instance_event.h"

namespace Engine {
template <class T>
class Describer;
}  // namespace Engine

namespace Lodestride {

enum class InteractableType { MiningTerrain = 0, PickaxeUpgrader = 1, IdleMiner = 2, Vendor = 3, Other = 4 };

class Interactable : public Engine::Behaviour {
 public:
  static constexpr const char* kPlayerTag = "Player";

  InteractableType type = InteractableType::Other;

  Engine::InstanceEvent<> OnPlayerEnterRangeInstance;
  Engine::InstanceEvent<> OnPlayerExitRangeInstance;
  static inline Engine::StaticEvent<InteractableType> OnPlayerEnterRange;
  static inline Engine::StaticEvent<InteractableType> OnPlayerExitRange;

  void OnTriggerEnter(Engine::Collider& other) override;
  void OnTriggerExit(Engine::Collider& other) override;

  static void Describe(Engine::Describer<Interactable>& d);
};

}  // namespace Lodestride
