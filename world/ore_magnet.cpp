/*
 * Collects ore on contact, passing over colliders whose owner has no CollectableOre and ore that
 * reports it cannot be collected.
 */
#include "world/ore_magnet.h"

#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "world/collectable_ore.h"

namespace Lodestride {

void OreMagnet::OnTriggerEnter(Engine::Collider& other) {
  auto* ore = other.Owner().GetComponent<CollectableOre>();
  if (ore != nullptr && ore->CanBeCollected()) ore->BeCollected();
}

}  // namespace Lodestride
