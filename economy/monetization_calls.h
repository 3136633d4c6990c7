// What the buildings ask of monetization, held apart from it so the buildings need not know the
// advert side: whether adverts are used, the interstitial request after a sale, and the free
// level a rewarded offer grants. `MonetizationManager` and `FreeUpgradeScreen` derive from
// these, so the calls read as theirs (`MonetizationManager::UseMonetization`).
#pragma once

#include "engine/core/event.h"
#include "engine/core/statics.h"

namespace Lodestride {

class Building_Upgradable;

class MonetizationCalls {
 public:
  /// Whether adverts and rewarded offers are used at all.
  static bool UseMonetization() { return useMonetization_.Get(); }
  static void SetUseMonetization(bool use) { useMonetization_ = use; }
  /// Asks whether an interstitial advert is due (after a sale).
  static void CallInterstitialDeliver() { interstitialRequests_ = interstitialRequests_.Get() + 1; }
  static int InterstitialRequests() { return interstitialRequests_.Get(); }

 private:
  static inline Engine::StaticValue<bool> useMonetization_{false};
  static inline Engine::StaticValue<int> interstitialRequests_{0};
};

class FreeUpgradeEvents {
 public:
  /// The player earned a free level of this building.
  static inline Engine::StaticEvent<Building_Upgradable*> OnMustGetFreeUpgrade;
};

}  // namespace Lodestride
