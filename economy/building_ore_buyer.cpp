/*
 * Sells the miner's whole stack when the player enters the range, and holds the coins back until
 * the pieces have had time to fly in. Entering prices the carried ores, queues the total in
 * `pendingSales_` under an id, and starts a routine that later credits that id. Disabling, pausing
 * and a coin save instead empty the whole queue at once. Both paths take a sale out of the queue
 * before touching the balance, which is what keeps one sale from being paid twice. Visibility
 * depends on a saved tutorial flag, or on the tutorial event that shows the building directly.
 */
#include "economy/building_ore_buyer.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "data/ore_table.h"
#include "economy/coin_punch_calls.h"
#include "economy/currency_manager.h"
#include "economy/interactable.h"
#include "economy/monetization_calls.h"
#include "economy/tutorial_events.h"
#include "engine/anim/animator.h"
#include "engine/content/describe.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "foundation/save_keys.h"
#include "foundation/save_system.h"

namespace Lodestride {

namespace {

bool SellingTutorialShown() { return SaveSystem::GetInt(SaveKeys::Tutorial4Shown, 0) != 0; }

}  // namespace

void Building_OreBuyer::Describe(Engine::Describer<Building_OreBuyer>& d) {
  d.Base<Building>();
  d.Field("oreTable", &Building_OreBuyer::oreTable);
  d.Field("animator", &Building_OreBuyer::animator);
}

// ---- Lifetime --------------------------------------------------------------------------------

void Building_OreBuyer::OnCreate() {
  interactable = Engine::Ref<Interactable>(Owner().GetComponentInChildren<Interactable>());
  playerMiner = Engine::Ref<Miner>(Miner::Instance());
  SubscribeRange(true);
  CurrencyManager::OnBeforeCoinsSaved.Subscribe(this, &Building_OreBuyer::CreditBeforeCoinsSaved);
  if (isActive) {
    OnActivated();
  } else {
    OnDectivated();
  }
}

// Until the selling step has been shown, the building stays hidden and waits for the tutorial
// event. That event calls `ActivateBase`, which skips the flag check in `OnActivated`.
void Building_OreBuyer::OnStart() {
  if (SellingTutorialShown()) return;
  ShowActiveOnlyObjects(false);
  TutorialEvents::OnSellOresTutorialActivated.Subscribe(this, &Building_OreBuyer::ActivateBase);
}

// A routine waiting for its flight ends with the buyer, so its coins go in now.
void Building_OreBuyer::OnDisable() { CreditAndSaveNow(); }

void Building_OreBuyer::OnApplicationPause(bool paused) {
  if (paused) CreditAndSaveNow();
}

// Releases what `OnCreate` and `OnStart` subscribed; the tutorial event is released even when
// `OnStart` returned before subscribing to it.
void Building_OreBuyer::OnDestroy() {
  SubscribeRange(false);
  TutorialEvents::OnSellOresTutorialActivated.Unsubscribe(this, &Building_OreBuyer::ActivateBase);
  CurrencyManager::OnBeforeCoinsSaved.Unsubscribe(this, &Building_OreBuyer::CreditBeforeCoinsSaved);
}

void Building_OreBuyer::SubscribeRange(bool subscribe) {
  if (!interactable) return;
  if (subscribe) {
    interactable->OnPlayerEnterRangeInstance.Subscribe(this, &Building_OreBuyer::PlayerEnter);
    interactable->OnPlayerExitRangeInstance.Subscribe(this, &Building_OreBuyer::PlayerExit);
  } else {
    interactable->OnPlayerEnterRangeInstance.Unsubscribe(this, &Building_OreBuyer::PlayerEnter);
    interactable->OnPlayerExitRangeInstance.Unsubscribe(this, &Building_OreBuyer::PlayerExit);
  }
}

// ---- Showing ---------------------------------------------------------------------------------

void Building_OreBuyer::ActivateBase() { Building::OnActivated(); }

void Building_OreBuyer::OnActivated() {
  if (SellingTutorialShown()) Building::OnActivated();
}

// ---- Sale ------------------------------------------------------------------------------------

void Building_OreBuyer::PlayerEnter() {
  if (!playerMiner || playerMiner->BlocksCollected() <= 0) return;
  // The price is taken before `GetOres` is called, so the total describes the stack as it was on
  // entry.
  const double total = SalePrice(playerMiner->CarriedOres());
  std::vector<Engine::Ref<Engine::Transform>> pieces;
  for (Engine::Transform* piece : playerMiner->GetOres(std::numeric_limits<int>::max())) {
    pieces.emplace_back(piece);
  }
  // Ids start at 1 and are not reused by this buyer. The sale is queued before the routine starts,
  // because `Exchange` pays only what it finds in the queue, also when called directly below.
  const uint64_t sale = ++lastSaleId_;
  pendingSales_.push_back({sale, total});
  // A buyer that cannot host the wait (switched off) still pays.
  if (!StartRoutine(ExchangeAfterFlight(sale))) Exchange(sale);
  MovePiecesCoroutine(std::move(pieces), kOreStreamedVibration);
  if (animator) animator->SetTrigger(kInteractTrigger);
  OnSellOre.Invoke();
  OnAnySellOre.Invoke();
}

void Building_OreBuyer::PlayerExit() {}

// Walks the runs from the back. With 2 ores at 5 followed by 3 ores at 10, it adds 10 three times
// and then 5 twice, giving 40. Without a table the total is 0.
double Building_OreBuyer::SalePrice(const std::vector<Miner::OreRun>& ores) const {
  double total = 0;
  if (!oreTable) return total;
  for (auto run = ores.rbegin(); run != ores.rend(); ++run) {
    const auto found = oreTable->definitionsDictionary.find(run->name);
    if (found == oreTable->definitionsDictionary.end()) continue;
    // One addition per ore, as for a list of names: the total does not depend on how the
    // stack groups them.
    for (int ore = 0; ore < run->count; ++ore) total += found->second.price;
  }
  return total;
}

// Adds in queue order, the same order as `CreditAllPending`, so both sums round alike.
double Building_OreBuyer::PendingCoins() const {
  double sum = 0;
  for (const PendingSale& pending : pendingSales_) sum += pending.total;
  return sum;
}

// Carries the id rather than a reference or index, since the queue can grow or be emptied during
// the wait.
Engine::Routine Building_OreBuyer::ExchangeAfterFlight(uint64_t sale) {
  co_await Engine::WaitSeconds{timeToMoveObjs};
  Exchange(sale);
}

void Building_OreBuyer::Exchange(uint64_t sale) {
  const auto found = std::find_if(pendingSales_.begin(), pendingSales_.end(),
                                  [sale](const PendingSale& pending) { return pending.id == sale; });
  if (found == pendingSales_.end()) return;
  // The total is copied out because erasing invalidates `found`. Erasing comes before the balance
  // change, so a coin save raised from there no longer finds this sale.
  const double total = found->total;
  pendingSales_.erase(found);
  CurrencyManager::SetCurrency(CurrencyManager::Currency() + total);
  CoinPunchCalls::ShowWithPunchAnimation(total, kCreditPrefix);
  OnExchangeOres.Invoke(total);
  if (showAdsOnOreSelling.Get()) MonetizationCalls::CallInterstitialDeliver();
}

// No punch and no advert here: the game is going away or to the background.
bool Building_OreBuyer::CreditAllPending() {
  if (pendingSales_.empty()) return false;
  // The queue is emptied before anything is credited or announced. Pending sales of 40 and 15
  // raise the balance once by 55, while listeners still hear 40 and 15 separately.
  const std::vector<PendingSale> credited = std::exchange(pendingSales_, {});
  double sum = 0;
  for (const PendingSale& pending : credited) sum += pending.total;
  CurrencyManager::SetCurrency(CurrencyManager::Currency() + sum);
  for (const PendingSale& pending : credited) OnExchangeOres.Invoke(pending.total);
  return true;
}

// The save that raised this writes the balance right after.
void Building_OreBuyer::CreditBeforeCoinsSaved() { CreditAllPending(); }

// Saves only when something was credited, so switching off an idle buyer writes nothing.
void Building_OreBuyer::CreditAndSaveNow() {
  if (!CreditAllPending()) return;
  if (CurrencyManager* coins = CurrencyManager::Instance()) coins->SaveCoins();
}

}  // namespace Lodestride
