/*
 * Counts player colliders per volume and in a total shared by all volumes; the events follow from
 * these two counts.
 */
#include "world/mining_terrain_trigger.h"

#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"

namespace Lodestride {

void MiningTerrainTrigger::OnTriggerEnter(Engine::Collider& other) {
  if (!other.Owner().CompareTag(kPlayerTag)) return;
  ++insideHere;
  playersInside = playersInside + 1;
  OnPlayerEnter.Invoke();
}

void MiningTerrainTrigger::OnTriggerExit(Engine::Collider& other) {
  // An exit that arrives after OnDisable has already counted the player out would otherwise push
  // the shared total below zero.
  if (!other.Owner().CompareTag(kPlayerTag) || insideHere == 0) return;
  Leave(1);
}

void MiningTerrainTrigger::OnDisable() {
  if (insideHere > 0) Leave(insideHere);
}

void MiningTerrainTrigger::Leave(int count) {
  insideHere -= count;
  playersInside = playersInside - count;
  // Stepping into a touching volume makes the total 2, and leaving the first makes it 1, so no
  // exit is raised.
  if (playersInside == 0) OnPlayerExit.Invoke();
}

}  // namespace Lodestride
