// `LevelManager`: the level's one registry of zones. At creation it registers every zone by id,
// notes the application's version in the save, checks the saved zone against the level and
// hands the upgrade buildings to their classes; when first active it loads every zone, puts the
// miner at the spawn point of the furthest zone reached and announces the level start. It then
// follows the player from zone to zone and remembers the furthest one.
#pragma once

#include <map>
#include <string>

#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "foundation/singleton.h"

namespace Engine {
template <class T>
class Describer;
}  // namespace Engine

namespace Lodestride {

class Miner;
class OreTable;
class Zone;

/// The version text each start stores under "SavedVersion".
inline constexpr const char* kApplicationVersion = "0.1.0";

class LevelManager : public SingletonClaim<LevelManager> {
 public:
  Engine::Ref<Lodestride::OreTable> oreTable;
  /// Every zone of the level by id, in id order.
  std::map<int, Engine::Ref<Zone>> zones;
  /// The furthest zone entered, where the miner starts.
  int savedZone = 0;
  Engine::Ref<Miner> playerMiner;
  /// The zone the player is in (last entered).
  int currentZone = 0;

  /// The level is loaded and the miner placed, with the zone it starts in.
  static inline Engine::StaticEvent<int> OnLevelStarted;
  /// The player entered a zone further than any before.
  static inline Engine::StaticEvent<> OnNewZoneDiscovered;

  /// The registered instance's tables and state; nothing (or 0) without one.
  static Lodestride::OreTable* OreTable();
  static int CurrentZone();
  static Miner* PlayerMiner();

  /// Handler of the zones' entry event.
  void PlayerEnteredZone(int id, const std::string& zoneName);

  /// Registers the one instance (a second one loses its component and does nothing else).
  void OnCreate() override;
  /// Loads the zones and places the miner.
  void OnStart() override;
  void OnDestroy() override;

  static void Describe(Engine::Describer<LevelManager>& d);

 private:
  void RegisterZones();
  void CheckSavedZone();
  void CollectUpgradeBuildings();
  void PlaceMiner(const Zone& zone);
  Zone* ZoneWithId(int id) const;
};

}  // namespace Lodestride
