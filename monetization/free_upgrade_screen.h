// `FreeUpgradeScreen`: the offer of a free building level. The upgrade buildings listen for the
// grant (`OnMustGetFreeUpgrade`); the screen itself comes with the reward screens.
#pragma once

#include "economy/monetization_calls.h"

namespace Lodestride {

class FreeUpgradeScreen : public FreeUpgradeEvents {};

}  // namespace Lodestride
