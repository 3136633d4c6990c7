// `Building_ToolUpgrade`: the pickaxe building: coins paid in raise the pickaxe level and with
// it the damage of every hit. Every building of this kind in the level shares one level and one
// price (Building_SharedUpgrade). The miner's damage is only ever set from its events: at load,
// so a restart mines with the saved level, and at each level rise. Prices are charged whole,
// halves to even. Until the tutorial's upgrade step the building stays hidden.
#pragma once

#include <string>

#include "data/upgrade_data.h"
#include "economy/building_shared_upgrade.h"
#include "economy/upgrade_level_store.h"
#include "engine/core/event.h"
#include "engine/core/log.h"
#include "engine/core/ref.h"
#include "foundation/save_keys.h"
#include "miner/upgrade_events.h"

namespace Engine {
template <class T>
class Describer;
}  // namespace Engine

namespace Lodestride {

class PickaxeTable;

class Building_ToolUpgrade : public Building_SharedUpgrade<Building_ToolUpgrade> {
 public:
  /// Price and damage per level.
  Engine::Ref<PickaxeTable> pickaxeTable;
  /// The building's name on the upgrade panel ("Pickaxe"), which comes with the game's panels.
  std::string upgradeAdditionalText;
  PickaxeUpgradeData data;

  /// Damage of one hit at the level, at every load and level rise; declared in
  /// miner/upgrade_events.h, so the miner hears it without knowing the shop.
  static constexpr auto& OnCurrentDamageChanged = ToolUpgradeEvents::OnCurrentDamageChanged;
  /// The level, at every load; declared in miner/upgrade_events.h for the pickaxe model.
  static constexpr auto& OnLevelSet = ToolUpgradeEvents::OnLevelSet;
  // For the pickaxe model; nothing raises them yet.
  static inline Engine::StaticEvent<> OnUpgradeAnimationStarted;
  static inline Engine::StaticEvent<> OnUpgradeAnimationEnded;

  /// The first pickaxe building's table price of level 1 as charged (whole, halves to even);
  /// 0 without a building. The tutorial asks for as many ores.
  static int LevelPrice();
  /// Developer operation: one level up on the first active building.
  static void IncreaseDamageStatic();
  /// Developer operation: one level down, with a fresh price, on the first active building.
  static void DecreaseDamageStatic();

  Building_ToolUpgrade();

  /// (currentLevel, damage at currentLevel).
  UpgradeData& GetUpgradeData() override;

  /// Loads (base); before the tutorial's upgrade step, hides until that step begins.
  void OnStart() override;

  static void Describe(Engine::Describer<Building_ToolUpgrade>& d);

 protected:
  /// R(table price of `level`); 0 without a table.
  double LevelPriceOf(int level) const override;
  bool HasTable() const override;
  /// The damage of the level.
  void AnnounceLevel() override;
  /// The level itself, for the pickaxe counter.
  void OnLevelLoaded() override;

 private:
  friend class Building_SharedUpgrade<Building_ToolUpgrade>;

  // Level "PickaxeLevel", remaining price "PickaxePriceDouble" (the older whole "PickaxePrice"
  // read while it is absent).
  static constexpr UpgradeSaveKeys kSaveKeys{SaveKeys::PickaxeLevel, SaveKeys::PickaxePriceDouble,
                                             SaveKeys::PickaxePrice};
  static constexpr Engine::OwnerLog kLog{"Building_ToolUpgrade"};
  static constexpr const char* kTableField = "pickaxeTable";

  double LevelDamage(int level) const;
  static Building_ToolUpgrade* FirstActive();
};

}  // namespace Lodestride
