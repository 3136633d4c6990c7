// Which paid upgrade a building sells; the free-upgrade offer and the analytics name it.
#pragma once

namespace Lodestride {

enum class BuildingType { Undefined = 0, IdleMiner = 1, PickaxeUpgrader = 2, StackUpgrader = 3 };

}  // namespace Lodestride
