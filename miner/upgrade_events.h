// What the upgrade shops tell the miner and its look, declared at the miner's layer so the miner
// hears them without knowing the shops. The shops derive from these or name them as their own,
// so the events read as theirs (`Building_ToolUpgrade::OnCurrentDamageChanged`).
#pragma once

#include "data/upgrade_data.h"
#include "engine/core/event.h"

namespace Lodestride {

class ToolUpgradeEvents {
 public:
  /// Damage of one hit at the level: at every load and level rise.
  static inline Engine::StaticEvent<double> OnCurrentDamageChanged;
  /// The pickaxe level, at every load.
  static inline Engine::StaticEvent<int> OnLevelSet;
};

class UpgradableEvents {
 public:
  /// Any shop's level rise, with what the new level gives (PickaxeUpgradeData for the pickaxe).
  static inline Engine::StaticEvent<UpgradeData&> OnUpgrade;
};

class StackCapacityEvents {
 public:
  /// Ores the stack holds: at every load and level rise, and when the feature is removed.
  static inline Engine::StaticEvent<int> OnStackCapacityChanged;
};

}  // namespace Lodestride
