// `Building_IdleMiner`: the idle-miner generator: it produces ores by itself, also while the
// game is closed, and hands them to the miner walking onto it.
// Every building of this kind in the level shares one level and one price (class statics and
// the save store), and one generator: the store of ores, advanced once a frame while any of them
// is active, and credited at the first load of the level with the time the game was closed.
// Each building shows a share of the store as a pile of pieces; walking onto any of them hands
// the miner as many ores as its stack has room for.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/upgrade_data.h"
#include "economy/building_upgradable.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/statics.h"

namespace Engine {
class Collider;
class Label;
class Transform;
template <class T>
class Describer;
}  // namespace Engine

namespace Lodestride {

class CollectableOre;
class IdleMinerTable;
class Miner;
class OreTable;

class Building_IdleMiner : public Building_Upgradable {
 public:
  static constexpr const char* kStatusTag = "IdleMiner";
  static constexpr const char* kMaxText = "MAX";
  static constexpr const char* kPlayerTag = "Player";

  /// For the icon of the produced ore.
  Engine::Ref<OreTable> oreTable;
  Engine::Ref<IdleMinerTable> idleMinerTable;
  /// Spacing of the visible pile.
  float blockDistance = 0.5f;
  // Pile dimensions: columns, rows, layers; the visible share is taken over all their places.
  int width = 4;
  int length = 5;
  int height = 3;
  /// Origin of the visible pile; its pieces become its children (the building itself when unset).
  Engine::Ref<Engine::Transform> rootVisualsPosition;
  /// The pile's pieces in the order they were made; one the pool took back reads as gone.
  std::vector<Engine::SerialRef<CollectableOre>> visualOres;
  /// Stored ores and capacity, "{0}/{1}".
  Engine::Ref<Engine::Label> capacityText;
  /// The price, or "MAX".
  Engine::Ref<Engine::Label> upgradeText;
  /// Put before the price.
  std::string costAdditionalText;
  /// The building's name on the upgrade panel ("Idle miner"), which comes with the game's panels.
  std::string upgradeAdditionalText;
  IdleMinerUpgradeData data;

  // One generator and one level for every building of this kind.
  static inline Engine::StaticValue<int> sharedCurrentLevel{0};
  static inline Engine::StaticValue<double> sharedCurrentPrice{0.0};
  static inline Engine::StaticValue<double> sharedCurrentPriceFull{0.0};
  /// Ores in the generator.
  static inline Engine::StaticValue<int> numberOfOres{0};
  /// Seconds toward the next ore.
  static inline Engine::StaticValue<float> oreTimer{0.0f};
  /// Seconds per ore: timeToFillUp / maxCapacity.
  static inline Engine::StaticValue<float> oreTick{0.0f};
  static inline Engine::StaticValue<std::string> miningOre{std::string()};
  static inline Engine::StaticValue<int> maxCapacity{0};
  static inline Engine::StaticValue<float> timeToFillUp{0.0f};

  /// Every building of this kind in the level; the level manager fills it at creation.
  static const std::vector<Engine::Ref<Building_IdleMiner>>& Instances() { return instances_.Get(); }
  static void SetInstances(std::vector<Engine::Ref<Building_IdleMiner>> buildings) { instances_ = std::move(buildings); }

  Building_IdleMiner();

  /// The level's ore kind, capacity and fill time from the table; the capacity label follows.
  void SetVariablesFromLevel();
  /// The pile shows the store's share of its places (at least one piece while any ore is
  /// stored, never more pieces than ores): missing pieces are made, extra ones go back to the pool.
  void SetupNumberOfVisualOres();
  /// Puts a piece of the pile at its place on the root.
  void PositionOre(Engine::Transform& piece);
  /// Local place of the pile's piece `index` (from 0): layers of width x length, front row first,
  /// columns alternating left and right of the centre.
  Engine::Vector3 PileOffset(int index) const;
  /// Hands the miner the stored ores it has room for (all of them while the magnet power-up
  /// runs): this pile's pieces fly first, the rest by name. What does not fit stays stored;
  /// every building's pile follows the store, then the generator is saved.
  void CollectAll();

  void Upgrade() override;
  void UpdateText() override;
  /// The first load of the level reads the store and credits the time away; later loads (range
  /// entries, the tutorial step) take the generator and the level as they stand.
  void LoadGame() override;
  void SaveGame() override;
  UpgradeData& GetUpgradeData() override;
  /// At the last level the range does nothing.
  void PlayerEnter() override;

  void OnStart() override;
  void OnUpdate() override;
  /// The player stepping onto the building (its own trigger volume) collects the store.
  void OnTriggerEnter(Engine::Collider& other) override;

  static void Describe(Engine::Describer<Building_IdleMiner>& d);

 private:
  bool AtMaxLevel() const;
  double NextLevelPrice() const;
  /// Ores the miner takes now.
  static int RoomOnTheStack(const Miner& miner);
  /// The ores produced since `savedTicks`, added to the store up to its capacity.
  static void CreditTimeAway(int64_t savedTicks);
  void ReadStatus();
  void ReadPrice();
  /// Level and stored ores as the status writes them: what a kept status waits to change.
  std::string Progress() const;
  /// Once a frame for all buildings together: the ore timer runs and an ore is made.
  static void AdvanceGenerator(float deltaTime);
  /// Capacity label and pile of this building follow the store.
  void ShowStore();
  /// This building and every instance.
  static std::vector<Building_IdleMiner*> Everyone(Building_IdleMiner& self);
  size_t PileTarget() const;
  void TrimPile(size_t pieces);
  void ShowCapacity();
  /// Takes the shared level and prices when another building changed them since this one last did.
  void FollowShared();
  /// Copies this building's level and prices into the shared ones, unless it is inactive,
  /// behind them, or they changed since it last took them.
  void CopyIntoShared();
  void PublishShared();

  static inline Engine::StaticValue<std::vector<Engine::Ref<Building_IdleMiner>>> instances_{
      std::vector<Engine::Ref<Building_IdleMiner>>()};
  /// The frame in which the generator last advanced.
  static inline Engine::StaticValue<int64_t> generatedFrame_{-1};
  /// The scene whose save the generator was read from; empty until the first load.
  static inline Engine::StaticValue<std::optional<std::string>> loadedScene_{std::nullopt};
  /// Counts the changes of the shared level and prices.
  static inline Engine::StaticValue<int64_t> sharedVersion_{0};
  /// Set while a stored status or price that did not read is kept: the level and ores, or the
  /// price, the building started from instead; a save writes over the stored text only once
  /// these changed (an ore made or collected, a level, a payment).
  static inline Engine::StaticValue<std::optional<std::string>> keptStatusFor_{std::nullopt};
  static inline Engine::StaticValue<std::optional<double>> keptPriceFor_{std::nullopt};

  bool loaded_ = false;
  int64_t syncedVersion_ = -1;
  int shownOres_ = -1;
  int shownCapacity_ = -1;
};

}  // namespace Lodestride
