// `CoinCollectedOnUI`: the "+39" that punches over the coin counter when coins arrive.
#pragma once

#include "economy/coin_punch_calls.h"

namespace Lodestride {

class CoinCollectedOnUI : public CoinPunchCalls {};

}  // namespace Lodestride
