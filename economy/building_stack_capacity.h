// `Building_StackCapacity`: the stack building: coins paid in raise how many ores the miner's
// back holds. Every building of this kind in the level shares one level and one price
// (Building_SharedUpgrade), charged as the table gives it. The miner's capacity is set from its
// event at load and at each level rise. The shop shows from the start: the guide arrow points at
// it from the first full backpack on. A developer key (F8, where a keyboard exists) removes the
// feature.
#pragma once

#include "data/upgrade_data.h"
#include "economy/building_shared_upgrade.h"
#include "economy/upgrade_level_store.h"
#include "engine/core/log.h"
#include "engine/core/ref.h"
#include "foundation/save_keys.h"
#include "miner/upgrade_events.h"

namespace Engine {
template <class T>
class Describer;
}  // namespace Engine

namespace Lodestride {

class StackCapacityTable;

class Building_StackCapacity : public Building_SharedUpgrade<Building_StackCapacity> {
 public:
  /// Declared in miner/upgrade_events.h, so the miner hears it without knowing the shop.
  static constexpr auto& OnStackCapacityChanged = StackCapacityEvents::OnStackCapacityChanged;

  /// Price and capacity per level.
  Engine::Ref<StackCapacityTable> stackTable;
  /// Takes the place of stackTable when the feature is removed.
  Engine::Ref<StackCapacityTable> secondaryStackTable;
  StackUpgradeData data;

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

  /// (currentLevel, capacity at currentLevel).
  UpgradeData& GetUpgradeData() override;

  /// The developer key, then pays (base).
  void OnUpdate() override;

  static void Describe(Engine::Describer<Building_StackCapacity>& d);

 protected:
  bool WaitsForUpgradeStep() const override { return false; }
  /// The table price of `level` as it stands; 0 without a table.
  double LevelPriceOf(int level) const override;
  bool HasTable() const override;
  /// The capacity of the level.
  void AnnounceLevel() override;

 private:
  friend class Building_SharedUpgrade<Building_StackCapacity>;

  // Level "StackCapacityLevel", remaining price "StackCapacityPrice".
  static constexpr UpgradeSaveKeys kSaveKeys{SaveKeys::StackCapacityLevel, SaveKeys::StackCapacityPrice, {}};
  static constexpr Engine::OwnerLog kLog{"Building_StackCapacity"};
  static constexpr const char* kTableField = "stackTable";

  int LevelCapacity(int level) const;
  static Building_StackCapacity* First();
};

}  // namespace Lodestride
