// `Zone`: one stretch of the level, walked in order from zone 0. It owns the terrains,
// buildings and keys placed below it, counts how much of its terrain is mined while the player
// is inside its trigger volume, and drops a key each time the completion reaches the next
// threshold. The level manager loads every zone at level start (LevelManager).
//
// Collectable fossils are counted among the zone's children: the placed ones are its total, and
// the found ones are read from their saved keys, so the count survives restarts and never
// counts a fossil twice.
//
// Gates, barrels, obelisks and key pickups join later: their fields are here for those classes
// to fill; until then a zone has no gate and no barrels or obelisks whose stages it keeps.
#pragma once

#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/statics.h"

namespace Engine {
class Collider;
class SceneObject;
template <class T>
class Describer;
}  // namespace Engine

namespace Lodestride {

class Barrel;
class Building;
class Gate;
class MiningBlock;
class MiningStructure;
class MiningTerrain;
class FossilDefinition;

class Zone : public Engine::Behaviour {
 public:
  static constexpr const char* kPlayerTag = "Player";

  /// Zones of a level are numbered from 0 in walking order.
  int id = 0;
  std::string zoneName;
  /// Collectable fossils placed in the zone; counted at level start.
  int numberOfCollectables = 0;
  /// Added to the zone's world position where the miner starts in this zone.
  Engine::Vector3 playerLocalSpawnPoint;
  /// Active only while the player is in the zone.
  std::vector<Engine::Ref<Building>> buildings;
  /// Copied at each key drop; the copy places itself.
  Engine::Ref<Engine::SceneObject> keyTemplate;
  /// Completion percentages, ascending, one key each.
  std::vector<int> keyDropPercent;
  /// Blocks of all terrains of the zone; -1 until counted.
  int numberOfBlocks = -1;
  /// The active terrains below the zone, listed again by UpdateNumberOfBlocks.
  std::vector<Engine::Ref<MiningTerrain>> miningTerrains;
  /// Filled by the barrels and obelisks of the zone once they exist.
  std::vector<Engine::Ref<Barrel>> barrels;
  std::vector<Engine::Ref<MiningStructure>> obelisks;
  /// Blocks still standing.
  int activeBlocks = 0;
  int fossilsCollected = 0;
  /// Keys already dropped (not necessarily picked up).
  int collectedKeysQty = 0;
  /// The zone's gate, if any.
  Engine::Ref<Gate> gate;

  /// The zone the player last entered, or nullptr.
  static Zone* Current() { return current_.Get().Get(); }
  static inline Engine::StaticEvent<int, const std::string&> OnPlayerEnteredZone;
  /// Zone id and its completion in percent.
  static inline Engine::StaticEvent<int, int> OnPlayerExitedZone;
  /// Mined share of the zone, 0 to 1.
  static inline Engine::StaticEvent<float> OnPctOfBlocksChanged;
  /// Collected and total fossils.
  static inline Engine::StaticEvent<int, int> OnZoneFossilCountChanged;
  /// Dropped keys and number of thresholds.
  static inline Engine::StaticEvent<int, int> OnZoneKeyCountChanged;
  static inline Engine::StaticEvent<> OnKeyDropped;

  int NumberOfBlocks() const { return numberOfBlocks; }
  /// Mined percent, 0 to 100, halves to even; 0 for a zone without blocks.
  int ZoneCompletion() const;
  /// Mined share, 0 to 1; 0 for a zone without blocks.
  float ZoneCompletionBinary() const;
  int KeyThresholdCount() const { return static_cast<int>(keyDropPercent.size()); }
  /// True once LoadGame ran; a zone that never loaded takes no part in play and writes nothing.
  bool Loaded() const { return loaded_; }
  /// True between the player's entry and exit.
  bool PlayerInside() const { return playerInside_; }

  /// At level start: counts the terrains' standing blocks and the fossils, and restores the
  /// dropped keys.
  void LoadGame();
  /// Lists the active terrains below the zone and sums their blocks.
  void UpdateNumberOfBlocks();
  /// Counts the found fossils among the zone's collectable fossils (their "FossilCollected-"
  /// keys); with `force` the fossils placed also become the zone's total.
  void UpdateNumberOfCollectables(bool force);
  void SetBuildingsActive(bool active);

  // ---- Handlers ----
  void ActiveBlocksDefined(int quantity);
  /// Counts only a live block of one of the zone's own terrains.
  void BlockMined(MiningBlock& block);
  /// Counts again and announces the zone's fossils.
  void FossilFound(const FossilDefinition& fossilDef);
  /// A key of this zone was picked up.
  void KeyCollected();

  void OnTriggerEnter(Engine::Collider& other) override;
  void OnTriggerExit(Engine::Collider& other) override;
  void OnDestroy() override;

  static void Describe(Engine::Describer<Zone>& d);

 private:
  void PlayerEntered();
  void PlayerExited();
  void ListenToPlay(bool listen);
  void ListenToTerrains(bool listen);
  bool OwnsLiveBlock(const MiningBlock& block) const;
  void RestoreKeys();
  int ThresholdsReached() const;
  void DropKey();
  void StoreKeys() const;
  std::vector<const FossilDefinition*> FossilsPlacedBelow() const;
  std::string GateText() const;

  bool loaded_ = false;
  bool playerInside_ = false;
  bool listeningToPlay_ = false;

  static inline Engine::StaticValue<Engine::Ref<Zone>> current_{Engine::Ref<Zone>()};
};

}  // namespace Lodestride
