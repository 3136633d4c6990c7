// `MonetizationManager`: the advert policy the buildings ask. Until the advert library is in
// the game, monetization is off: no free-upgrade offers, and interstitial requests are only
// counted.
#pragma once

#include "engine/core/statics.h"

namespace Lodestride {

class MonetizationManager {
 public:
  /// Whether adverts and rewarded offers are used at all.
  static bool UseMonetization() { return useMonetization.Get(); }
  static void SetUseMonetization(bool use) { useMonetization = use; }
  /// Asks whether an interstitial advert is due (after a sale).
  static void CallInterstitialDeliver() { interstitialRequests = interstitialRequests.Get() + 1; }
  static int InterstitialRequests() { return interstitialRequests.Get(); }

 private:
  static inline Engine::StaticValue<bool> useMonetization{false};
  static inline Engine::StaticValue<int> interstitialRequests{0};
};

}  // namespace Lodestride
