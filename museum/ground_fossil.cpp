/*
 * Reveals a ground fossil once no block of the revealing layers touches it while its z lies within
 * the miner's walk range. MinerWalk switches the watch on and off, the physics callbacks record
 * contact, and OnUpdate decides from the result. The contact test needs a fixed order:
 * OnPhysicsStep clears the flag, OnTriggerStay sets it again, then OnUpdate reads it.
 */
#include "museum/ground_fossil.h"

#include "engine/content/describe.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "engine/view/render_assets.h"
#include "foundation/save_keys.h"
#include "foundation/save_system.h"
#include "world/miner_events.h"

namespace Lodestride {

void GroundFossil::Describe(Engine::Describer<GroundFossil>& d) {
  d.Field("revealingMask", &GroundFossil::revealingMask);
  d.Field("collection", &GroundFossil::collection);
  d.Field("fossilIcon", &GroundFossil::fossilIcon);
}

// ---- Saved state -----------------------------------------------------------------------------

bool GroundFossil::WasCollected() const {
  // Either key is enough, so finding one collectable piece of the collection also keeps its ground
  // fossil away at the next start.
  return SaveSystem::GetInt(SaveKeys::GroundFossil(collection), 0) == 1 ||
         SaveSystem::GetInt(SaveKeys::FossilCollection(collection), 0) >= 1;
}

void GroundFossil::SetWasCollected(bool value) {
  SaveSystem::SetInt(SaveKeys::GroundFossil(collection), value ? 1 : 0);
  // Clearing resets only the fossil's own key; the first-fossil, reward and reveal keys stay as
  // they were.
  if (!value) return;
  if (!FirstFossilCollected()) SetFirstFossilCollected(true);
  SaveSystem::SetInt(SaveKeys::CollectionReward(collection), 1);
  SaveSystem::SetInt(SaveKeys::CollectionReveal(collection), 1);
  collected = true;
}

bool GroundFossil::FirstFossilCollected() { return SaveSystem::GetInt(SaveKeys::FirstFossilCollected, 0) == 1; }

void GroundFossil::SetFirstFossilCollected(bool collected) {
  SaveSystem::SetInt(SaveKeys::FirstFossilCollected, collected ? 1 : 0);
}

// ---- Lifecycle -------------------------------------------------------------------------------

void GroundFossil::OnStart() {
  myPosition = GetTransform().Position();
  collected = WasCollected();
  if (collected) {
    Owner().SetActive(false);
    return;
  }
  MinerEvents::OnMinerWalk.Subscribe(this, &GroundFossil::MinerWalk);
}

void GroundFossil::OnDestroy() { MinerEvents::OnMinerWalk.Unsubscribe(this, &GroundFossil::MinerWalk); }

void GroundFossil::MinerWalk(float north, float south) {
  if (collected) {
    // After a reveal, the handler leaves the event on the next walk rather than at the reveal
    // itself.
    MinerEvents::OnMinerWalk.Unsubscribe(this, &GroundFossil::MinerWalk);
    return;
  }
  const float z = myPosition.z;
  if (active) {
    if (north < z || south > z) active = false;
    return;
  }
  // Both ends count: a fossil at z = 10 is active for south 4 and north 16, or for north exactly
  // 10, and goes inactive at north 9.
  if (south <= z && z <= north) {
    active = true;
    // The blocks of rows that entered the window with the fossil touch it from the next step on.
    fixedUpdate = false;
    collidingWithBlocks = true;
  }
}

// ---- Reveal ----------------------------------------------------------------------------------

void GroundFossil::OnPhysicsStep() {
  fixedUpdate = true;
  collidingWithBlocks = false;
}

void GroundFossil::OnTriggerStay(Engine::Collider& other) {
  if (revealingMask.Contains(other.Owner().Layer())) collidingWithBlocks = true;
}

void GroundFossil::OnUpdate() {
  // A frame without a physics step has no fresh contact result, so fixedUpdate must be set;
  // clearing it afterwards makes the next frame wait for a new step.
  if (active && !revealed && fixedUpdate && !collidingWithBlocks) Reveal();
  fixedUpdate = false;
}

void GroundFossil::Reveal() {
  // Set before the events, so the test in OnUpdate cannot pass a second time.
  revealed = true;
  OnFossilRevealed.Invoke(collection, fossilIcon.Get(), GetTransform());
  onFossilRevealed.Invoke();
  SetWasCollected(true);
  collected = true;
  Engine::Log::Info("Fossil found: " + collection);
}

}  // namespace Lodestride
