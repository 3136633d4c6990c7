/*
 * Drains coins from the shared balance into a building's remaining price, frame by frame, while
 * the player is in range, and decides when the building shows, loads and saves. Entering the range
 * loads, starts paying and raises the screen event; OnUpdate then runs PayStep, which works out
 * the frame's share before PayFrame moves the coins. The subclass supplies the level rise, the
 * texts and the store access through virtual calls. Subscriptions made in OnCreate and
 * HideUntilUpgradeStep are all undone in OnDestroy.
 */
#include "economy/building_upgradable.h"

#include <algorithm>

#include "economy/currency_manager.h"
#include "economy/interactable.h"
#include "economy/monetization_calls.h"
#include "economy/tutorial_events.h"
#include "engine/anim/animator.h"
#include "engine/content/describe.h"
#include "engine/core/number_text.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "foundation/save_keys.h"
#include "foundation/save_system.h"
#include "miner/miner.h"

namespace Lodestride {

bool Building_Upgradable::ToolUpgradeStepShown() { return SaveSystem::GetInt(SaveKeys::Tutorial5Shown) != 0; }

bool Building_Upgradable::FreeUpgradeOffered() {
  return TutorialEvents::TutorialIsFinished() && MonetizationCalls::UseMonetization();
}

Building_Upgradable::Building_Upgradable(Engine::StaticValue<int>& level, Engine::StaticValue<double>& price,
                                         Engine::StaticValue<double>& priceFull)
    : currentLevel(level), currentPrice(price), currentPriceFull(priceFull) {}

// ---- Lifetime --------------------------------------------------------------------------------

// Creation only shows or hides: the pool and the level's lists may not be ready to load from.
void Building_Upgradable::OnCreate() {
  playerMiner = Engine::Ref<Miner>(Miner::Instance());
  interactable = Engine::Ref<Interactable>(Owner().GetComponentInChildren<Interactable>(true));
  SubscribeRange();
  FreeUpgradeEvents::OnMustGetFreeUpgrade.Subscribe(this, &Building_Upgradable::FreeIncreaseLevel);
  // An active building still waiting for the tutorial step takes neither branch, so its objects
  // stay as they were.
  if (!isActive) {
    ShowActiveOnlyObjects(false);
  } else if (!WaitsForUpgradeStep() || ToolUpgradeStepShown()) {
    ShowActiveOnlyObjects(true);
  }
}

void Building_Upgradable::OnStart() {
  LoadGame();
  UpdateText();
}

void Building_Upgradable::OnUpdate() {
  if (isActive) PayStep(Engine::Time::DeltaTime());
}

void Building_Upgradable::OnApplicationPause(bool paused) {
  if (paused) SaveGame();
}

void Building_Upgradable::OnDestroy() {
  // ActivateBase is unsubscribed here even though only HideUntilUpgradeStep subscribes it.
  UnsubscribeRange();
  TutorialEvents::OnToolUpgradeTutorialActivated.Unsubscribe(this, &Building_Upgradable::ActivateBase);
  FreeUpgradeEvents::OnMustGetFreeUpgrade.Unsubscribe(this, &Building_Upgradable::FreeIncreaseLevel);
  SaveGame();
}

void Building_Upgradable::SubscribeRange() {
  if (!interactable) return;
  interactable->OnPlayerEnterRangeInstance.Subscribe(this, &Building_Upgradable::PlayerEnter);
  interactable->OnPlayerExitRangeInstance.Subscribe(this, &Building_Upgradable::PlayerExit);
}

void Building_Upgradable::UnsubscribeRange() {
  if (!interactable) return;
  interactable->OnPlayerEnterRangeInstance.Unsubscribe(this, &Building_Upgradable::PlayerEnter);
  interactable->OnPlayerExitRangeInstance.Unsubscribe(this, &Building_Upgradable::PlayerExit);
}

// ---- Showing ---------------------------------------------------------------------------------

void Building_Upgradable::SetActive(bool active) {
  if (active) {
    Building::SetActive(true);
    return;
  }
  // The flag spans the base call, so a save made inside it passes SaveAllowed even once isActive
  // is false.
  savingOnDeactivation_ = true;
  Building::SetActive(false);
  savingOnDeactivation_ = false;
}

// Loading waits for the first active step, which loads anyway.
void Building_Upgradable::ActivateBase() {
  if (!isActive) return;
  Building::OnActivated();
  if (Started()) LoadGame();
}

void Building_Upgradable::OnActivated() {
  if (WaitsForUpgradeStep() && !ToolUpgradeStepShown()) return;
  Building::OnActivated();
  if (Started()) LoadGame();
}

// Calls OnDectivated directly instead of SetActive(false), since ActivateBase later returns early
// on a building whose isActive is false.
void Building_Upgradable::HideUntilUpgradeStep() {
  if (ToolUpgradeStepShown()) return;
  OnDectivated();
  TutorialEvents::OnToolUpgradeTutorialActivated.Subscribe(this, &Building_Upgradable::ActivateBase);
}

void Building_Upgradable::OnDectivated() {
  SaveGame();
  Building::OnDectivated();
}

// ---- The range -------------------------------------------------------------------------------

void Building_Upgradable::PlayerEnter() {
  // Loading comes first, so that paying and the screen both work on the level and price it brings.
  LoadGame();
  StartPaying();
  OnMustShowScreen.Invoke(GetUpgradeData(), *this);
}

void Building_Upgradable::PlayerExit() {
  OnMustHideFreeUpgradeScreen.Invoke();
  EndPaying();
}

void Building_Upgradable::FreeIncreaseLevel(Building_Upgradable* upgradable) {
  // Every living building hears this event, so the pointer picks the one meant. Upgrade is called
  // without touching the balance.
  if (upgradable == this && MonetizationCalls::UseMonetization()) Upgrade();
}

// ---- Paying ----------------------------------------------------------------------------------

void Building_Upgradable::StartPaying() {
  if (CurrencyManager::Currency() > 0) {
    isPaying = true;
    coinTimer = 0;
    // PayStep computes the first share before PayFrame evaluates the curve, so without this reset
    // that share would use the pace at which the last visit ended.
    currentTimePerLevel = timePerLevel;
    payStartTime = static_cast<float>(Engine::Time::GameTime());
    if (animator) animator->SetBool(kInteractingBool, true);
  } else if (FreeUpgradeOffered()) {
    OnMustShowFreeUpgradeScreen.Invoke(type);
  }
}

void Building_Upgradable::EndPaying() {
  isPaying = false;
  if (animator) animator->SetBool(kInteractingBool, false);
}

double Building_Upgradable::CoinsForFrame(float deltaTime) const {
  // With a full price of 300 over 3 seconds, a frame of 0.02 s gives 2 coins. A full price of 30
  // gives 0.2, which rounds to 0 and is raised to 1, so cheap levels still progress. The outer
  // minimum then stops the last payment at what remains.
  const double share = Engine::NumberText::RoundHalfToEven(currentPriceFull / currentTimePerLevel * deltaTime);
  return std::min(currentPrice.Get(), std::max(1.0, share));
}

float Building_Upgradable::PaidFraction() const {
  // Keeps the division away from a zero full price. Otherwise 50 left of 200 gives 0.75.
  if (!(currentPriceFull > 0)) return 1.0f;
  return std::clamp(static_cast<float>(1.0 - currentPrice / currentPriceFull), 0.0f, 1.0f);
}

void Building_Upgradable::PayStep(float deltaTime) {
  // Refreshed even while not paying; PayFrame relies on it being set first and may lower it to the
  // balance.
  currencyPerFrame = CoinsForFrame(deltaTime);
  if (!isPaying) return;
  PayFrame();
  coinTimer -= deltaTime;
  if (coinTimer > 0) return;
  // StartPaying zeroes the timer, so the first paying frame sends a coin at once. Restarting from
  // the full interval limits this to one coin per frame, however long the frame was.
  coinTimer = timeBetweenCoins;
  FlyCoinFromMiner();
}

// The curve's new seconds-per-level take effect in the next frame's share.
void Building_Upgradable::PayFrame() {
  currentTimePerLevel =
      timePerLevel * timePerLevelDecRate.Evaluate(static_cast<float>(Engine::Time::GameTime() - payStartTime));
  const double balance = CurrencyManager::Currency();
  // A balance of 5 against a share of 8 pays the 5. The next frame finds 0, its share no longer
  // fits, and paying ends with the offer.
  if (balance > 0 && currencyPerFrame > balance) currencyPerFrame = balance;
  if (!(currencyPerFrame <= balance)) {
    EndPaying();
    if (FreeUpgradeOffered()) OnMustShowFreeUpgradeScreen.Invoke(type);
    return;
  }
  currentPrice -= currencyPerFrame;
  CurrencyManager::SetCurrency(balance - currencyPerFrame);
  // Runs after the coins have left the balance, and before the event, save and text below, so
  // those three see the new level's values.
  if (currentPrice <= 0) Upgrade();
  OnUpgradePctChange.Invoke(PaidFraction());
  SaveGame();
  UpdateText();
}

void Building_Upgradable::FlyCoinFromMiner() {
  // The miner may not have existed when OnCreate asked, so it is looked up again until found.
  if (!playerMiner) playerMiner = Engine::Ref<Miner>(Miner::Instance());
  if (!playerMiner) return;
  FlyCoin(playerMiner->GetTransform().Position() + Engine::Vector3::Up(), coinMoveTime);
}

void Building_Upgradable::Describe(Engine::Describer<Building_Upgradable>& d) {
  // Level, prices and paying state are left out, as they are set at run time.
  d.Base<Building>();
  d.Enum("type", &Building_Upgradable::type,
         {{"Undefined", BuildingType::Undefined},
          {"IdleMiner", BuildingType::IdleMiner},
          {"PickaxeUpgrader", BuildingType::PickaxeUpgrader},
          {"StackUpgrader", BuildingType::StackUpgrader}});
  d.Field("timePerLevel", &Building_Upgradable::timePerLevel);
  d.Field("timePerLevelDecRate", &Building_Upgradable::timePerLevelDecRate);
  d.Field("timeBetweenCoins", &Building_Upgradable::timeBetweenCoins);
  d.Field("coinMoveTime", &Building_Upgradable::coinMoveTime);
  d.Field("animator", &Building_Upgradable::animator);
}

}  // namespace Lodestride
