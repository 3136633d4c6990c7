// What the pickaxe and backpack shops tell the miner, declared at the miner's layer so the miner
// hears them without knowing the shops. The shops derive from these, so the events read as
// theirs (`Building_ToolUpgrade::OnCurrentDamageChanged`).
#pragma once

#include "engine/core/event.h"

namespace Lodestride {

class ToolUpgradeEvents {
 public:
  /// Damage of one hit at the level: at every load and level rise.
  static inline Engine::StaticEvent<double> OnCurrentDamageChanged;
};

class StackCapacityEvents {
 public:
  /// Ores the stack holds: at every load and level rise, and when the feature is removed.
  static inline Engine::StaticEvent<int> OnStackCapacityChanged;
};

}  // namespace Lodestride
