/*
 * Turns trigger contacts into static events and lets only objects with the player's tag through,
 * so listeners need no reference to the individual volumes.
 */
#include "world/confiner_triggers.h"

#include "engine/content/describe.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"

namespace Lodestride {
namespace {

// The disabler's volumes also rely on the changer's tag constant, so changing it affects both
// kinds.
bool IsPlayer(const Engine::Collider& collider) {
  return collider.Owner().CompareTag(ConfinerBoundingChanger::kPlayerTag);
}

}  // namespace

void ConfinerBoundingChanger::Describe(Engine::Describer<ConfinerBoundingChanger>& d) {
  d.Field("bounds", &ConfinerBoundingChanger::bounds);
}

void ConfinerBoundingChanger::OnTriggerEnter(Engine::Collider& other) {
  if (IsPlayer(other)) OnPlayerEnter.Invoke(bounds.Get());
}

void ConfinerDisabler::OnTriggerEnter(Engine::Collider& other) {
  if (IsPlayer(other)) OnPlayerEnter.Invoke();
}

void ConfinerDisabler::OnTriggerExit(Engine::Collider& other) {
  if (IsPlayer(other)) OnPlayerExit.Invoke();
}

}  // namespace Lodestride
