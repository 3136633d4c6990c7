/*
 * Waits for one terrain record to be mined, then throws the fossil out beside the player and lets
 * a touch collect it. OnStart binds the record by the fossil's starting position; if that terrain
 * is still loading, the mined check waits for its load event. BlockMined starts the jump and saves
 * the find in the same call, so the saved count does not depend on the later pickup. The jump's
 * completion callback sets the flags that OnTriggerStay and PickUp test, so contact during the
 * flight does nothing.
 */
#include "museum/collectable_fossil.h"

#include <cmath>
#include <initializer_list>

#include "engine/anim/animator.h"
#include "engine/anim/tween.h"
#include "engine/content/describe.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/view/outline_effect.h"
#include "foundation/save_keys.h"
#include "foundation/save_system.h"
#include "world/block_state.h"
#include "world/mining_terrain.h"

namespace Lodestride {
namespace {

using Engine::Vector3;

constexpr Engine::OwnerLog kLog{"CollectableFossil"};

/// How far above and below the fossil its covering block may lie.
constexpr float kCoverReach = 10.0f;
// The ray starts 50 above the player's height and runs 60 down, so it reaches 10 below it: for a
// player at y = 4 it covers y = 54 to y = -6.
constexpr float kLandingRayHeight = 50.0f;
constexpr float kLandingRayLength = 60.0f;
constexpr float kJumpPower = 1.0f;
constexpr float kJumpSeconds = 1.0f;

// A level without mountains simply has no such layer.
int LandingLayers() {
  int mask = 0;
  for (const char* name : {"Ground", "Block", "Mountain"}) {
    const int layer = Engine::LayerMask::NameToLayer(name);
    // Each layer is one bit, so layer 3 adds 8 to the mask. A negative index must be skipped,
    // because shifting by it is undefined.
    if (layer >= 0) mask |= 1 << layer;
  }
  return mask;
}

}  // namespace

void CollectableFossil::Describe(Engine::Describer<CollectableFossil>& d) {
  d.Base<MiningBlock>();
  d.Field("fossilDefinition", &CollectableFossil::fossilDefinition);
  d.Field("fossilVisual", &CollectableFossil::fossilVisual);
  d.Field("outline", &CollectableFossil::outline);
  d.Field("animCollectable", &CollectableFossil::animCollectable);
  d.Field("height", &CollectableFossil::height);
  d.Field("spawnDistance", &CollectableFossil::spawnDistance);
}

void CollectableFossil::GetHit(double damage, Vector3 point, Vector3 normal) {
  (void)damage;
  (void)point;
  (void)normal;
}

// ---- The covering block ----------------------------------------------------------------------

void CollectableFossil::OnStart() {
  currentHP = 1.0;
  collected = false;
  if (Engine::SceneObject* found = Owner().GetScene().FindWithTag(kPlayerTag)) player = &found->GetTransform();
  SetHighlight(false);
  BindToCover();
}

void CollectableFossil::BindToCover() {
  coverCell_ = GetTransform().Position();
  for (MiningTerrain* terrain : Owner().GetScene().FindObjectsOfType<MiningTerrain>()) {
    const BlockState* record = terrain->RecordAt(coverCell_);
    // The first terrain with a near enough record wins. With a reach of 10, a fossil at y = -20
    // accepts records from y = -30 to y = -10, both ends included.
    if (record == nullptr || std::abs(record->worldPosition.y - coverCell_.y) > kCoverReach) continue;
    coverTerrain_ = terrain;
    if (terrain->Loaded()) {
      ListenForTheCover();
    } else {
      terrain->OnStartingActiveBlocksDefined.Subscribe(this, &CollectableFossil::CoverLoaded);
    }
    return;
  }
  // No terrain covers this spot. BlockMined needs a record to match, so the fossil could never pop
  // out and is put away instead.
  Owner().SetActive(false);
}

void CollectableFossil::CoverLoaded(int standingBlocks) {
  (void)standingBlocks;
  // Leaving the load event first keeps a second raise from subscribing BlockMined again.
  if (coverTerrain_) coverTerrain_->OnStartingActiveBlocksDefined.Unsubscribe(this, &CollectableFossil::CoverLoaded);
  ListenForTheCover();
}

void CollectableFossil::ListenForTheCover() {
  const BlockState* record = CoverRecord();
  // A cover already at the mined stage has no mining left to wait for, so the fossil is put away
  // without subscribing.
  if (record == nullptr || record->state >= kMinedStage) {
    Owner().SetActive(false);
    return;
  }
  // The event is shared by all mining blocks, so this handler hears each mined block and must pick
  // out its own cover.
  MiningBlock::OnBlockMined.Subscribe(this, &CollectableFossil::BlockMined);
}

// Drops both subscriptions, whichever is in place. It runs on pop-out and again on destruction, so
// it also unsubscribes handlers that have already left.
void CollectableFossil::StopListening() {
  MiningBlock::OnBlockMined.Unsubscribe(this, &CollectableFossil::BlockMined);
  if (coverTerrain_) coverTerrain_->OnStartingActiveBlocksDefined.Unsubscribe(this, &CollectableFossil::CoverLoaded);
}

void CollectableFossil::OnDestroy() { StopListening(); }

const BlockState* CollectableFossil::CoverRecord() const {
  return coverTerrain_ ? coverTerrain_->RecordAt(coverCell_) : nullptr;
}

// OnBlockMined comes before the terrain takes the block back, so the record still names it.
void CollectableFossil::BlockMined(MiningBlock& blockMined) {
  const BlockState* record = CoverRecord();
  if (minedWhenInactive || record == nullptr || record->blockObj.Get() != &blockMined) return;
  // Set before the jump and the save, so no later event can repeat them. SaveFossil runs even when
  // RandomizeSpawn returns without finding a spot.
  minedWhenInactive = true;
  StopListening();
  RandomizeSpawn();
  SaveFossil();
}

// ---- Pop-out ---------------------------------------------------------------------------------

void CollectableFossil::RandomizeSpawn() {
  if (!player) return;
  const int ground = Engine::LayerMask::NameToLayer("Ground");
  const Engine::QueryFilter filter{.layerMask = LandingLayers(), .triggers = Engine::QueryTriggerInteraction::Ignore};
  for (int attempt = 0; attempt < kSpawnAttempts; ++attempt) {
    const Vector3 inDisc = Engine::Random::InsideUnitCircle();
    // Only the direction of the random point matters: (0.3, 0.4) becomes (0.6, 0, 0.8), which at a
    // distance of 3 lands 1.8 and 2.4 away along x and z.
    const Vector3 direction = Vector3{inDisc.x, 0.0f, inDisc.y}.Normalized();
    const Vector3 destination = player->Position() + direction * spawnDistance;
    const auto hit = Engine::Physics::Raycast(destination + Vector3::Up() * kLandingRayHeight, -Vector3::Up(),
                                              kLandingRayLength, filter);
    if (!hit) continue;
    // Blocks and mountains are in the ray's mask so that they stop it. Without them it would pass
    // through and accept ground buried beneath them.
    if (hit->collider->Owner().Layer() == ground) {
      Setup(destination);
      return;
    }
    kLog.Info(hit->collider->Owner().Name());
  }
}

void CollectableFossil::Setup(Vector3 destination) {
  Engine::Tween::Jump(&GetTransform(), destination + Vector3::Up() * height, kJumpPower, 1, kJumpSeconds, false)
      .OnComplete([this] { HandleComplete(); }, this);
}

void CollectableFossil::HandleComplete() {
  canBeCollected = true;
  reachedDestination = true;
  SetHighlight(true);
}

void CollectableFossil::SetHighlight(bool on) {
  if (outline) outline->enabled = on;
  if (animCollectable) animCollectable->SetEnabled(on);
}

// ---- Found and picked up ---------------------------------------------------------------------

bool CollectableFossil::AlreadyFound() const {
  return SaveSystem::GetInt(SaveKeys::FossilCollected(fossilDefinition->id), 0) == 1;
}

// A fossil whose block came back intact (its terrain's save was lost) pops out again, but the
// collection gains nothing twice.
void CollectableFossil::SaveFossil() {
  if (!fossilDefinition) return;
  const FossilDefinition& fossil = *fossilDefinition;
  Engine::Log::Info("Fossil Collected : " + fossil.id);
  if (AlreadyFound()) return;
  SaveSystem::SetInt(SaveKeys::FossilCollected(fossil.id), 1);
  // Both keys are written before the events, so listeners read the new count. With a total of 4,
  // the fourth new fossil takes the count from 3 to 4 and completes the collection; AlreadyFound
  // above keeps a repeat from adding to it.
  const int found = SaveSystem::GetInt(SaveKeys::FossilCollection(fossil.collection), 0) + 1;
  SaveSystem::SetInt(SaveKeys::FossilCollection(fossil.collection), found);
  OnFossilFound.Invoke(fossil);
  if (found == fossil.collectionTotal) OnFossilCollectionCompleted.Invoke(fossil);
}

// Contact is tested for as long as it lasts, not just on entry, so a player already standing at
// the landing spot still gets the fossil once it lands.
void CollectableFossil::OnTriggerStay(Engine::Collider& other) {
  if (other.Owner().CompareTag(kPlayerTag) && reachedDestination && !collected) PickUp();
}

void CollectableFossil::PickUp() {
  // PickUp is public, so it checks for itself that the fossil has landed and has not been taken.
  if (currentHP <= 0.0 || !canBeCollected) return;
  currentHP = 0.0;
  collected = true;
  Owner().SetActive(false);
  if (fossilDefinition) OnFossilCollected.Invoke(*fossilDefinition, fossilVisual.Get());
}

}  // namespace Lodestride
