// `FreeUpgradeScreen`: the offer of a free building level. The upgrade buildings listen for the
// grant; the screen itself comes with the reward screens.
#pragma once

#include "engine/core/event.h"

namespace Lodestride {

class Building_Upgradable;

class FreeUpgradeScreen {
 public:
  /// The player earned a free level of this building.
  static inline Engine::StaticEvent<Building_Upgradable*> OnMustGetFreeUpgrade;
};

}  // namespace Lodestride
