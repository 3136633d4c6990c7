/*
 * Turns trigger contacts into range events. Both handlers drop colliders whose owner lacks the
 * player tag, then raise the static event with this circle's kind, and after it the instance
 * event.
 */
#include "economy/interactable.h"

#include "engine/content/describe.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"

namespace Lodestride {

void Interactable::OnTriggerEnter(Engine::Collider& other) {
  if (!other.Owner().CompareTag(kPlayerTag)) return;
  OnPlayerEnterRange.Invoke(type);
  OnPlayerEnterRangeInstance.Invoke();
}

void Interactable::OnTriggerExit(Engine::Collider& other) {
  if (!other.Owner().CompareTag(kPlayerTag)) return;
  OnPlayerExitRange.Invoke(type);
  OnPlayerExitRangeInstance.Invoke();
}

void Interactable::Describe(Engine::Describer<Interactable>& d) {
  using Type = InteractableType;
  // A new InteractableType value needs its own entry here before content can choose it by text.
  d.Enum("type", &Interactable::type,
         {{"MiningTerrain", Type::MiningTerrain},
          {"PickaxeUpgrader", Type::PickaxeUpgrader},
          {"IdleMiner", Type::IdleMiner},
          {"Vendor", Type::Vendor},
          {"Other", Type::Other}});
}

}  // namespace Lodestride
