// `Building_ToolUpgrade`: the pickaxe building: coins paid in raise the pickaxe level and with it the damage of every hit.
// Every building of this kind in the level shares one level and one price (class statics and
// the save store, see SharedUpgradeLevel). The miner's damage is only ever set from its events:
// at load, so a restart mines with the saved level, and at each level rise. Until the tutorial's
// upgrade step the building stays hidden.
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

class PickaxeTable;

class Building_ToolUpgrade : public Building_Upgradable, public ToolUpgradeEvents {
 public:
  /// Price and damage per level.
  Engine::Ref<PickaxeTable> pickaxeTable;
  /// Shows the price.
  Engine::Ref<Engine::Label> upgradeText;
  /// Put before the price.
  std::string costAdditionalText;
  /// Held for the scene.
  std::string upgradeAdditionalText;
  PickaxeUpgradeData data;

  // One level and one price for every pickaxe building.
  static inline Engine::StaticValue<int> sharedCurrentLevel{0};
  static inline Engine::StaticValue<double> sharedCurrentPrice{0.0};
  static inline Engine::StaticValue<double> sharedCurrentPriceFull{0.0};

  /// The level, at every load.
  static inline Engine::StaticEvent<int> OnLevelSet;
  // For the pickaxe model; nothing raises them yet.
  static inline Engine::StaticEvent<> OnUpgradeAnimationStarted;
  static inline Engine::StaticEvent<> OnUpgradeAnimationEnded;

  /// Every building of this kind in the level; the level manager fills it at creation.
  static const std::vector<Engine::Ref<Building_ToolUpgrade>>& Instances() { return instances.Get(); }
  static void SetInstances(std::vector<Engine::Ref<Building_ToolUpgrade>> buildings) { instances = std::move(buildings); }

  /// The first pickaxe building's table price of level 1 as charged (whole, halves to even);
  /// 0 without a building. The tutorial asks for as many ores.
  static int LevelPrice();
  /// Developer operation: one level up on the first active building.
  static void IncreaseDamageStatic();
  /// Developer operation: one level down, with a fresh price, on the first active building.
  static void DecreaseDamageStatic();

  Building_ToolUpgrade();

  /// Level from "PickaxeLevel", full price R(price of the next level), remaining price from
  /// "PickaxePriceDouble" (else the older "PickaxePrice", else the full price); announces the
  /// damage, the paid share and the level, then shares them.
  void LoadGame() override;
  /// Only while active, up to date and not below the stored level: shares, then writes
  /// "PickaxeLevel" and "PickaxePriceDouble".
  void SaveGame() override;
  /// One level up from the shared level: new damage announced, the next level's full price.
  void Upgrade() override;
  /// The label of this building and of every instance: costAdditionalText + the shared price.
  void UpdateText() override;
  /// (currentLevel, damage at currentLevel).
  UpgradeData& GetUpgradeData() override;

  void OnStart() override;
  /// Pays (base), then hands the building's level and prices to the statics.
  void OnUpdate() override;
  void OnDestroy() override;

  static void Describe(Engine::Describer<Building_ToolUpgrade>& d);

 private:
  double LevelDamage(int level) const;
  /// R(table price of `level`); 0 without a table.
  double LevelPriceOf(int level) const;
  static Building_ToolUpgrade* FirstActive();

  static inline Engine::StaticValue<std::vector<Engine::Ref<Building_ToolUpgrade>>> instances{
      std::vector<Engine::Ref<Building_ToolUpgrade>>()};

  SharedUpgradeLevel shared_;
};

}  // namespace Lodestride
