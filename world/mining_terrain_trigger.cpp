/*
 * Keeps two counts of player colliders, one for this volume and one shared by all volumes. Exits
 * and disabling both subtract through Leave, so the counts fall together and the shared one
 * decides when OnPlayerExit fires.
 */
#include "world/mining_terrain_trigger.h"

#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"

namespace Lodestride {

void MiningTerrainTrigger::OnTriggerEnter(Engine::Collider& other) {
  if (!other.Owner().CompareTag(kPlayerTag)) return;
  ++insideHere_;
  playersInside_ = playersInside_ + 1;
  OnPlayerEnter.Invoke();
}

void MiningTerrainTrigger::OnTriggerExit(Engine::Collider& other) {
  // The zero test drops an exit that arrives after OnDisable has already subtracted this volume's
  // colliders; counting it again would take both counts below zero.
  if (!other.Owner().CompareTag(kPlayerTag) || insideHere_ == 0) return;
  Leave(1);
}

void MiningTerrainTrigger::OnDisable() {
  if (insideHere_ > 0) Leave(insideHere_);
}

void MiningTerrainTrigger::Leave(int count) {
  insideHere_ -= count;
  playersInside_ = playersInside_ - count;
  if (playersInside_ == 0) OnPlayerExit.Invoke();
}

}  // namespace Lodestride
