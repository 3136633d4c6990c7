// `Building_OreBuyer`: the building that buys everything the miner carries. Walking into its
// range hands the whole stack over: the pieces on the back stream into the building and, once
// they have arrived, every carried ore is paid at its ore-table price.
// A sale's coins are pending until they are credited. They are credited at the normal time, or
// all at once (and never twice) when the buyer goes away, when the application pauses, or just
// before the coins are saved, so a quit or a kill after a pause never loses both the ores and
// the coins.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "economy/building.h"
#include "engine/core/event.h"
#include "engine/core/instance_event.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/statics.h"
#include "miner/miner.h"

namespace Engine {
class Animator;
template <class T>
class Describer;
}  // namespace Engine

namespace Lodestride {

class Interactable;
class OreTable;

class Building_OreBuyer : public Building {
 public:
  static constexpr const char* kInteractTrigger = "interact";
  static constexpr const char* kOreStreamedVibration = "OreStreamed";
  static constexpr const char* kCreditPrefix = "+";

  /// Gives every ore name its price; a name it does not know sells for nothing.
  Engine::Ref<OreTable> oreTable;
  /// Receives the trigger "interact" at each sale.
  Engine::Ref<Engine::Animator> animator;
  /// Found among the building's children at creation.
  Engine::Ref<Interactable> interactable;
  /// The miner's instance at creation.
  Engine::Ref<Miner> playerMiner;
  /// This building started a sale.
  Engine::InstanceEvent<> OnSellOre;

  /// Coins of a sale credited to the balance.
  static inline Engine::StaticEvent<double> OnExchangeOres;
  /// Any buyer started a sale.
  static inline Engine::StaticEvent<> OnAnySellOre;
  /// Whether every credited sale asks for an interstitial advert.
  static inline Engine::StaticValue<bool> showAdsOnOreSelling{true};
  static void SetShowAdsOnOreSelling(bool show) { showAdsOnOreSelling = show; }

  /// Sells the whole stack; an empty stack is ignored.
  void PlayerEnter();
  void PlayerExit();
  /// Shows the building whatever the tutorial says; the selling step of the tutorial calls it.
  void ActivateBase();
  /// Shows the building only once the selling step of the tutorial has been shown.
  void OnActivated() override;

  /// What `ores` sell for: the sum of their prices, last ore first.
  double SalePrice(const std::vector<Miner::OreRun>& ores) const;
  /// Coins of the sales started and not credited yet, summed as a save would credit them.
  double PendingCoins() const;

  void OnCreate() override;
  void OnStart() override;
  void OnDisable() override;
  void OnApplicationPause(bool paused) override;
  void OnDestroy() override;

  static void Describe(Engine::Describer<Building_OreBuyer>& d);

 private:
  struct PendingSale {
    uint64_t id = 0;
    double total = 0;
  };

  Engine::Routine ExchangeAfterFlight(uint64_t sale);
  /// The normal credit of one sale, with the punch on the coin counter and the advert request;
  /// nothing when it was already credited.
  void Exchange(uint64_t sale);
  /// Credits every pending sale in one balance change; answers whether there was any.
  bool CreditAllPending();
  void CreditBeforeCoinsSaved();
  /// Credits what is pending and saves the balance, as the buyer may not run again.
  void CreditAndSaveNow();
  void SubscribeRange(bool subscribe);

  std::vector<PendingSale> pendingSales_;
  uint64_t lastSaleId_ = 0;
};

}  // namespace Lodestride
