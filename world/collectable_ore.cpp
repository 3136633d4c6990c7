/*
 * Prepares pooled ore pieces and moves them between carried, falling, lying and collected. GetOre
 * sets the physical mode first and the ore second; ground mode starts a timer that ends either in
 * an immediate pick-up or in an open pick-up volume. BeCollected only flags and announces the
 * piece, and whoever listens may answer with BeNotCollected to lay it down again. OnDisable clears
 * the flags, timer and velocity, so the next user of the pooled object inherits none of them.
 */
#include "world/collectable_ore.h"

#include "data/ore_table.h"
#include "engine/content/describe.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "foundation/object_pool.h"
#include "world/collectable.h"
#include "world/ore_materials.h"

namespace Lodestride {
namespace {

constexpr Engine::OwnerLog kLog{"CollectableOre"};

}  // namespace

CollectableOre* CollectableOre::GetOre(const std::string& name, Engine::Vector3 position,
                                       Engine::Quaternion rotation, bool isBackpack) {
  using QuilResources::QuilUtils::ObjectPool;
  Engine::SceneObject* taken = ObjectPool::GetObject(kPoolName, position, rotation);
  if (taken == nullptr) return nullptr;
  auto* ore = taken->GetComponent<CollectableOre>();
  if (ore == nullptr) {
    kLog.Error(std::string("The pooled ") + kPoolName + " has no CollectableOre");
    // Deactivating returns the object to the pool, so the failed take does not keep it occupied.
    taken->SetActive(false);
    return nullptr;
  }
  if (isBackpack) {
    ore->SetAsBackpack();
  } else {
    ore->SetAsGround();
  }
  ore->SetAsOre(name);
  return ore;
}

void CollectableOre::SetAsOre(const std::string& name) {
  id = name;
  const OreDefinition* ore = nullptr;
  if (oreTable != nullptr) {
    const auto found = oreTable->definitionsDictionary.find(name);
    if (found != oreTable->definitionsDictionary.end()) ore = &found->second;
  }
  if (ore == nullptr) {
    kLog.Warning("There is not a definition for ore with name: " + name);
    return;
  }
  Engine::Material* material = OreMaterials::Find(ore->oreMaterial);
  if (material != nullptr && backpackRenderer) backpackRenderer->SetSharedMaterial(material);
}

void CollectableOre::SetAsBackpack() {
  // A timer left from an earlier drop would otherwise fire on the miner's back, setting onGround
  // and reopening the pick-up volume.
  StopRoutine(lyingTimer_);
  SetKinematic(true);
  SetColliderOn(false);
  ShowPickUpVolume(false);
}

void CollectableOre::SetAsGround() {
  StopRoutine(lyingTimer_);
  SetKinematic(false);
  SetColliderOn(true);
  ShowPickUpVolume(false);
  // AutoCollect is read at the moment of the drop and kept as the routine's argument, so switching
  // the boost during the wait does not affect this piece.
  lyingTimer_ = StartRoutine(LieDown(timeBeforeCollect, AutoCollect));
}

Engine::Routine CollectableOre::LieDown(float delay, bool collectAtOnce) {
  co_await Engine::WaitSeconds{delay};
  // Must come before BeCollected, which refuses a piece that is not on the ground.
  onGround = true;
  if (collectAtOnce) {
    BeCollected();
    co_return;
  }
  ShowPickUpVolume(true);
  SetKinematic(true);
}

void CollectableOre::BeCollected() {
  if (!CanBeCollected()) return;
  // Both flags change before the event, so a second contact is ignored and a listener calling
  // BeNotCollected has the last word on them.
  collected = true;
  onGround = false;
  OnBlockCollected.Invoke(*this);
}

void CollectableOre::BeNotCollected() {
  StopRoutine(lyingTimer_);
  collected = false;
  SetColliderOn(true);
  ShowPickUpVolume(true);
  SetKinematic(true);
  onGround = true;
  // Raised last, so listeners find the piece already lying and collectable.
  stackFullEvent.Invoke();
}

void CollectableOre::OnCreate() {
  rb = GetComponent<Engine::Rigidbody>();
  col = GetComponent<Engine::Collider>();
}

void CollectableOre::OnEnable() {
  if (collectable) collectable->OnCollectableInstanceCollected.Subscribe(this, &CollectableOre::CollectedByVolume);
}

void CollectableOre::OnDisable() {
  if (collectable) collectable->OnCollectableInstanceCollected.Unsubscribe(this, &CollectableOre::CollectedByVolume);
  StopRoutine(lyingTimer_);
  if (rb) rb->velocity = Engine::Vector3::Zero();
  collected = false;
  onGround = false;
}

void CollectableOre::Describe(Engine::Describer<CollectableOre>& d) {
  d.Base<GamePiece>();
  d.Field("oreTable", &CollectableOre::oreTable);
  d.Field("timeBeforeCollect", &CollectableOre::timeBeforeCollect);
  d.Field("backpackRenderer", &CollectableOre::backpackRenderer);
  d.Field("collectable", &CollectableOre::collectable);
}

void CollectableOre::CollectedByVolume(int) { BeCollected(); }

void CollectableOre::ShowPickUpVolume(bool shown) {
  if (collectable) collectable->Owner().SetActive(shown);
}

void CollectableOre::SetKinematic(bool kinematic) {
  if (rb) rb->isKinematic = kinematic;
}

void CollectableOre::SetColliderOn(bool on) {
  if (col) col->SetEnabled(on);
}

}  // namespace Lodestride
