// `Building_Upgradable`: the base of the buildings coins are paid into (pickaxe, stack, idle
// miner). While the miner stands in the range circle, a little of the price leaves the balance
// every frame, with coin pieces flying from the miner into the building, until the level rises;
// then paying goes on into the next level. The level costs its full price at any frame rate,
// never more than the remaining price and never more than the balance. Leaving keeps what was
// paid; the subclass saves the remaining price after every paid frame.
#pragma once

#include "data/upgrade_data.h"
#include "economy/building.h"
#include "economy/building_type.h"
#include "economy/upgrade_value.h"
#include "engine/anim/animation_curve.h"
#include "engine/core/event.h"
#include "engine/core/instance_event.h"
#include "engine/core/ref.h"
#include "engine/core/statics.h"
#include "miner/upgrade_events.h"

namespace Engine {
class Animator;
template <class T>
class Describer;
}  // namespace Engine

namespace Lodestride {

class Interactable;
class Miner;

class Building_Upgradable : public Building {
 public:
  static constexpr const char* kInteractingBool = "interacting";

  BuildingType type = BuildingType::Undefined;
  /// Seconds one level takes to pay at the start of a visit.
  float timePerLevel = 3.0f;
  /// Factor on timePerLevel by seconds since paying started; constant 1 when it has no keys.
  Engine::AnimationCurve timePerLevelDecRate;
  float timeBetweenCoins = 0.1f;
  float coinMoveTime = 0.4f;
  /// Optional; its bool "interacting" is true while paying.
  Engine::Ref<Engine::Animator> animator;
  /// Invoked by the subclasses at each level rise.
  Engine::InstanceEvent<> upgradeEvent;

  /// The level reached. This and the two prices are the building's own, or those its whole
  /// kind shares (see the constructors).
  UpgradeValue<int> currentLevel;
  /// Coins still to pay for the next level.
  UpgradeValue<double> currentPrice;
  /// Full price of the next level.
  UpgradeValue<double> currentPriceFull;
  Engine::Ref<Interactable> interactable;
  Engine::Ref<Miner> playerMiner;
  bool isPaying = false;
  double currencyPerFrame = 0;
  float coinTimer = 0;
  float currentTimePerLevel = 0;
  float payStartTime = 0;

  /// Range entry, with this building's current upgrade data.
  static inline Engine::StaticEvent<UpgradeData&, Building_Upgradable&> OnMustShowScreen;
  /// A payment cannot start or ran out of coins (after the tutorial, with monetization on).
  static inline Engine::StaticEvent<BuildingType> OnMustShowFreeUpgradeScreen;
  static inline Engine::StaticEvent<> OnMustHideFreeUpgradeScreen;
  /// Raised by the subclasses at each level rise; declared in miner/upgrade_events.h, so the
  /// miner's look hears the pickaxe's.
  static constexpr auto& OnUpgrade = UpgradableEvents::OnUpgrade;
  /// Paid share of the level, 0..1, after every paid frame and after loading.
  static inline Engine::StaticEvent<float> OnUpgradePctChange;

  /// The building keeps its level and prices to itself.
  Building_Upgradable() = default;
  /// The building works on the level and prices its kind shares: whatever one building of the
  /// kind pays or loads, every other one reads at once.
  Building_Upgradable(Engine::StaticValue<int>& level, Engine::StaticValue<double>& price,
                      Engine::StaticValue<double>& priceFull);

  virtual void Upgrade() = 0;
  virtual void UpdateText() = 0;
  virtual void LoadGame() = 0;
  virtual void SaveGame() = 0;
  virtual UpgradeData& GetUpgradeData() = 0;
  /// A free level from the free-upgrade offer, when it names this building and monetization
  /// is used.
  virtual void FreeIncreaseLevel(Building_Upgradable* upgradable);
  virtual void PlayerEnter();
  virtual void PlayerExit();

  void StartPaying();
  void EndPaying();
  /// When active: shows the building and loads; the tutorial's upgrade step calls it.
  void ActivateBase();
  /// Shows and loads only once the tool-upgrade step of the tutorial is done.
  void OnActivated() override;
  /// Saves (still as an active building, so the save is not skipped), then hides.
  void OnDectivated() override;
  void SetActive(bool active) override;

  /// Coins to move this frame: the price over the seconds per level, whole (halves to even),
  /// at least 1 and never more than the remaining price.
  double CoinsForFrame(float deltaTime) const;
  /// Step of paying for one frame (steps of the per-frame payment, coin pieces included).
  void PayStep(float deltaTime);

  void OnCreate() override;
  void OnStart() override;
  void OnUpdate() override;
  void OnApplicationPause(bool paused) override;
  void OnDestroy() override;

  static void Describe(Engine::Describer<Building_Upgradable>& d);

 protected:
  /// clamp01(1 - currentPrice / currentPriceFull); 1 when the full price is 0 or less.
  float PaidFraction() const;
  /// Active, or saving on its way out of being active.
  bool SaveAllowed() const { return isActive || savingOnDeactivation_; }
  /// Hidden until the tutorial's upgrade step has been shown. The backpack shop is not: the
  /// guide arrow points at it from the first full backpack on.
  virtual bool WaitsForUpgradeStep() const { return true; }
  /// After the first load, before the tutorial's upgrade step: saves and hides, and shows and
  /// loads again once the step begins. Nothing once the step has been shown.
  void HideUntilUpgradeStep();

 private:
  /// The tutorial's tool-upgrade step has been shown ("Tutorial5Shown" non-zero).
  static bool ToolUpgradeStepShown();
  /// The free-upgrade offer may be asked for: the tutorial is done and monetization is on.
  static bool FreeUpgradeOffered();
  /// The paying part of a frame: the curve's seconds per level, the coins taken, the level rise
  /// and the save; the coin pieces fly in PayStep.
  void PayFrame();
  void FlyCoinFromMiner();
  void SubscribeRange();
  void UnsubscribeRange();

  /// True while OnDectivated runs from SetActive(false): the subclass's save runs as if active.
  bool savingOnDeactivation_ = false;
};

}  // namespace Lodestride
