// `LevelView`: what a player of the level sees on the screen, read off the scene by component:
// the zones in walking order with the standing blocks of their terrains and their buildings,
// the miner's stack and its capacity, the coins, the price shown on each upgrade building, and
// the buttons of the screens open over the level.
// The bot decides from this alone; it never reads a save or an object's name, and a building
// the page does not draw does not exist for it.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "world/block_state.h"

namespace Engine {
class Button;
class Scene;
class SceneObject;
}  // namespace Engine

namespace Lodestride {

class Building;
class Building_Upgradable;
class CollectableOre;
class Miner;
class MiningTerrain;
class ScreenUI;
class Zone;

enum class BuildingKind { OreBuyer, Pickaxe, Stack, IdleMiner };

struct BuildingSight {
  BuildingKind kind = BuildingKind::OreBuyer;
  Engine::Ref<Building> building;
  /// Centre of the range circle: standing there sells or pays.
  Engine::Vector3 range;
  /// The building's own spot: walking onto an idle miner collects its store.
  Engine::Vector3 spot;
};

struct ZoneSight {
  int id = 0;
  Engine::Ref<Zone> zone;
  std::vector<Engine::Ref<MiningTerrain>> terrains;
  std::vector<BuildingSight> buildings;
};

/// One upgrade's standing as the player reads it off the buildings.
struct UpgradeSight {
  /// False when the level has no building of the kind.
  bool offered = false;
  int level = 0;
  /// Coins still to pay for the next level; absent at the last level.
  std::optional<double> price;
};

class LevelView {
 public:
  /// Looks at `level` once: zones, terrains, buildings, screens and the miner do not come and go.
  explicit LevelView(const Engine::Scene& level);

  /// Ordered by id; a level without zones shows as one zone 0 holding everything.
  const std::vector<ZoneSight>& Zones() const { return zones_; }
  const ZoneSight* ZoneWithId(int id) const;
  /// The zone after `id` in walking order, if any.
  const ZoneSight* ZoneAfter(int id) const;
  /// The zone the miner last entered; absent before it has entered any.
  std::optional<int> EnteredZoneId() const;
  /// Mined share of the zone in whole percent, as the zone shows it.
  int Completion(const ZoneSight& zone) const;
  int StandingBlocks(const ZoneSight& zone) const;
  /// The standing block of the zone nearest to `from` on the ground, skipping those `skip`
  /// answers true for; nullptr when none is left.
  const BlockState* NearestStandingBlock(const ZoneSight& zone, Engine::Vector3 from,
                                         const std::function<bool(const BlockState&)>& skip) const;

  Miner* PlayerMiner() const { return miner_.Get(); }
  Engine::Vector3 MinerPosition() const;
  int Carried() const;
  int Capacity() const;
  double Coins() const;
  UpgradeSight Upgrade(BuildingKind kind) const;
  /// Ore pieces lying where they fell, ready to be picked up.
  std::vector<CollectableOre*> LyingPieces() const;
  /// Ores waiting on the idle miner; absent when the level has none.
  std::optional<int> IdleMinerStore() const;
  /// The first button a player could press on a screen that is open (its parts drawn), if
  /// any: the screen's tap target or its close button.
  Engine::Button* OpenScreenButton() const;
  /// Whether the building is there for the player: switched on by its zone and drawn.
  static bool Works(const BuildingSight& building);
  /// One of the objects the building shows while active (its model, its circle) is drawn.
  static bool Drawn(const Building& building);

 private:
  void LookAtZones();
  static std::vector<BuildingSight> BuildingsBelow(const Engine::SceneObject& root);
  /// The building of `kind` with the highest level: every building of a kind shares one level,
  /// and one left behind in another zone may show an older one.
  const Building_Upgradable* Leading(BuildingKind kind) const;

  const Engine::Scene& level_;
  std::vector<ZoneSight> zones_;
  std::vector<Engine::Ref<ScreenUI>> screens_;
  Engine::Ref<Miner> miner_;
};

}  // namespace Lodestride
