// `CollectableFossil`: a fossil buried under a terrain block. When that block is mined the fossil
// is saved as found (counted for its zone and its collection), jumps out to land next to the
// miner, lights up, and is picked up when the miner walks into it. Pickaxe hits leave it alone.
//
// The covering block is the terrain record of the fossil's cell, bound once the terrains have
// loaded: the live block over it comes and goes as its row streams in and out, and a pooled
// block object may stand for any record by then, so only the record's own live block counts.
// A fossil whose record was mined before it loaded has nothing above it and stays away.
//
// Hit points tell whether the fossil is still in the world: 1 from the start, 0 once picked up.
#pragma once

#include "data/fossil_definition.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "world/fossil_events.h"
#include "world/mining_block.h"

namespace Engine {
class Animator;
class Collider;
class OutlineEffect;
class Transform;
template <class T>
class Describer;
}  // namespace Engine

namespace Lodestride {

struct BlockState;
class MiningTerrain;

class CollectableFossil : public MiningBlock {
 public:
  static constexpr const char* kPlayerTag = "Player";
  /// Landing spots tried before the fossil gives up and stays where it popped.
  static constexpr int kSpawnAttempts = 50;

  static constexpr auto& OnFossilFound = FossilEvents::OnFossilFound;
  static constexpr auto& OnFossilCollected = FossilEvents::OnFossilCollected;
  static constexpr auto& OnFossilCollectionCompleted = FossilEvents::OnFossilCollectionCompleted;

  Engine::Ref<FossilDefinition> fossilDefinition;
  /// Passed with OnFossilCollected.
  Engine::Ref<Engine::Transform> fossilVisual;
  /// Both off until the fossil has landed.
  Engine::Ref<Engine::OutlineEffect> outline;
  Engine::Ref<Engine::Animator> animCollectable;
  /// Height above the landing point at which the jump ends.
  float height = 1.0f;
  /// Distance from the miner at which the fossil lands.
  float spawnDistance = 3.0f;

  bool collected = false;
  /// The object tagged "Player".
  Engine::Ref<Engine::Transform> player;
  /// Its covering block has been mined and it popped out.
  bool minedWhenInactive = false;
  bool canBeCollected = false;
  bool reachedDestination = false;

  /// The record of the covering block, or nullptr before the fossil is bound (or without one).
  const BlockState* CoverRecord() const;

  /// Handler of every mined block: pops the fossil out when the block is its cover.
  void BlockMined(MiningBlock& blockMined);
  /// Picks a landed fossil up, once.
  void PickUp();
  /// Looks for a landing spot on the ground round the miner and jumps there.
  void RandomizeSpawn();
  void Setup(Engine::Vector3 destination);
  void HandleComplete();
  /// Saves the fossil as found and counts it for its collection, once per fossil.
  void SaveFossil();

  void GetHit(double damage, Engine::Vector3 point, Engine::Vector3 normal) override;
  bool IsPileBlock() const override { return false; }
  const FossilDefinition* HeldFossil() const override { return fossilDefinition.Get(); }

  void OnStart() override;
  void OnTriggerStay(Engine::Collider& other) override;
  void OnDestroy() override;

  static void Describe(Engine::Describer<CollectableFossil>& d);

 private:
  void BindToCover();
  void CoverLoaded(int standingBlocks);
  void ListenForTheCover();
  void StopListening();
  void SetHighlight(bool on);
  bool AlreadyFound() const;

  Engine::Ref<MiningTerrain> coverTerrain_;
  /// Where the fossil was buried: its cell in the terrain, whatever it does after popping.
  Engine::Vector3 coverCell_;
};

}  // namespace Lodestride
