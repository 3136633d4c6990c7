// `MonetizationManager`: the advert policy the buildings ask. Until the advert library is in
// the game, monetization is off: no free-upgrade offers, and interstitial requests are only
// counted.
#pragma once

#include "economy/monetization_calls.h"

namespace Lodestride {

class MonetizationManager : public MonetizationCalls {};

}  // namespace Lodestride
