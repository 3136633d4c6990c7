// `Building_StackCapacity`: the stack building: coins paid in raise how many ores the miner's back holds.
// Every building of this kind in the level shares one level and one price (class statics and
// the save store, see SharedUpgradeLevel). The miner's capacity is set from its event at load
// and at each level rise. A developer key (F8, where a keyboard exists) removes the feature.
#pragma once

#include <string>
#include <vector>

#include "data/upgrade_data.h"
#include "economy/building_upgradable.h"
#include "economy/shared_upgrade_level.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/core/statics.h"
#include "miner/upgrade_events.h"

namespace Engine {
class Label;
template <class T>
class Describer;
}  // namespace Engine

namespace Lodestride {

class StackCapacityTable;

class Building_StackCapacity : public Building_Upgradable, public StackCapacityEvents {
 public:
  /// Price and capacity per level.
  Engine::Ref<StackCapacityTable> stackTable;
  /// Takes the place of stackTable when the feature is removed.
  Engine::Ref<StackCapacityTable> secondaryStackTable;
  /// Shows the price.
  Engine::Ref<Engine::Label> upgradeText;
  /// Put before the price.
  std::string costAdditionalText;
  StackUpgradeData data;

  // One level and one price for every stack building.
  static inline Engine::StaticValue<int> sharedCurrentLevel{0};
  static inline Engine::StaticValue<double> sharedCurrentPrice{0.0};
  static inline Engine::StaticValue<double> sharedCurrentPriceFull{0.0};


  /// Every building of this kind in the level; the level manager fills it at creation.
  static const std::vector<Engine::Ref<Building_StackCapacity>>& Instances() { return instances.Get(); }
  static void SetInstances(std::vector<Engine::Ref<Building_StackCapacity>> buildings) { instances = std::move(buildings); }

  /// The first stack building's table starts from `capacity` for free, then capacity grown
  /// once for `price` (SetABInitialCapacity).
  static void SetInitialStackValues(int capacity, double price);
  /// False removes the feature: the capacity of level 0 of the first building's secondary table
  /// is announced, and every stack building is switched off, takes the secondary table and is
  /// hidden. True does nothing.
  static void SetStackCapacity(bool enabled);
  /// Price inflation of the kind as a whole: always 1.
  static float InflationMultiplier() { return 1.0f; }

  Building_StackCapacity();

  /// The table's inflation at the shared level: 1 below its stackThresholdForInflation, else
  /// its inflationMultiplier.
  float inflationMultiplier() const;

  /// Level from "StackCapacityLevel", full price the table price of the next level as it
  /// stands, remaining price from "StackCapacityPrice" (else the full price); announces the
  /// capacity and the paid share, then shares them.
  void LoadGame() override;
  /// Only while active, up to date and not below the stored level: shares, then writes
  /// "StackCapacityLevel" and "StackCapacityPrice".
  void SaveGame() override;
  /// One level up from the shared level: new capacity announced, the next level's full price.
  void Upgrade() override;
  /// The label of this building and of every instance: costAdditionalText + the shared price.
  void UpdateText() override;
  /// (currentLevel, capacity at currentLevel).
  UpgradeData& GetUpgradeData() override;

  /// The developer key, then pays (base), then hands the building's level and prices to the
  /// statics.
  void OnUpdate() override;

  static void Describe(Engine::Describer<Building_StackCapacity>& d);

 protected:
  bool WaitsForUpgradeStep() const override { return false; }

 private:
  int LevelCapacity(int level) const;
  double LevelPriceOf(int level) const;
  static Building_StackCapacity* First();

  static inline Engine::StaticValue<std::vector<Engine::Ref<Building_StackCapacity>>> instances{
      std::vector<Engine::Ref<Building_StackCapacity>>()};

  SharedUpgradeLevel shared_;
};

}  // namespace Lodestride
