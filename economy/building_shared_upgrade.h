// `Building_SharedUpgrade<Kind>`: what the pickaxe and backpack shops have in common. Every
// building of a kind (one per zone) works on the same level and price: the kind's class
// statics, which each building's currentLevel, currentPrice and currentPriceFull are bound to,
// so paying at one building is at once what the others show, and paying goes on at the next
// one. Level and remaining price are stored under the kind's keys (UpgradeLevelStore); a
// building saves only while active, so one left behind in another zone writes nothing.
//
// `Kind` brings its rules: what a level gives the miner and what it costs, its log owner
// (`kLog`), its store keys (`kSaveKeys`) and the name of its table field (`kTableField`).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "economy/building_type.h"
#include "economy/building_upgradable.h"
#include "economy/upgrade_level_store.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/core/statics.h"
#include "engine/ui/label.h"
#include "foundation/giant_number_converter.h"

namespace Lodestride {

template <class Kind>
class Building_SharedUpgrade : public Building_Upgradable {
 public:
  /// Shows the price.
  Engine::Ref<Engine::Label> upgradeText;
  /// Put before the price.
  std::string costAdditionalText;

  // One level and one price for every building of the kind.
  static inline Engine::StaticValue<int> sharedCurrentLevel{0};
  static inline Engine::StaticValue<double> sharedCurrentPrice{0.0};
  static inline Engine::StaticValue<double> sharedCurrentPriceFull{0.0};

  /// Every building of this kind in the level; the level manager fills it at creation.
  static const std::vector<Engine::Ref<Kind>>& Instances() { return instances_.Get(); }
  static void SetInstances(std::vector<Engine::Ref<Kind>> buildings) { instances_ = std::move(buildings); }

  /// Level from the store, full price of the next level, remaining price from the store (else
  /// the full price); announces what the level gives and the paid share, then the labels.
  void LoadGame() override;
  /// Only while active and after a load: writes level and remaining price (UpgradeLevelStore).
  void SaveGame() override;
  /// One level up: what it gives announced, the next level at its full price, saved, shown.
  void Upgrade() override;
  /// The label of this building and of every instance: its costAdditionalText + the price.
  void UpdateText() override;

 protected:
  explicit Building_SharedUpgrade(BuildingType kind)
      : Building_Upgradable(sharedCurrentLevel, sharedCurrentPrice, sharedCurrentPriceFull) {
    type = kind;
  }

  /// This building has loaded since its creation (the kind's values are its own to save).
  bool Loaded() const { return loaded_; }

  /// Full price of `level` as the kind charges it; 0 without a table.
  virtual double LevelPriceOf(int level) const = 0;
  virtual bool HasTable() const = 0;
  /// Tells the miner what the current level gives it.
  virtual void AnnounceLevel() = 0;
  /// After a load has been announced.
  virtual void OnLevelLoaded() {}

 private:
  void ShowPrice(const std::string& price) {
    if (upgradeText) upgradeText->text = costAdditionalText + price;
  }

  static inline Engine::StaticValue<std::vector<Engine::Ref<Kind>>> instances_{std::vector<Engine::Ref<Kind>>()};
  static inline UpgradeLevelStore store_{Kind::kSaveKeys, Kind::kLog};

  bool loaded_ = false;
};

template <class Kind>
void Building_SharedUpgrade<Kind>::LoadGame() {
  if (!HasTable()) Kind::kLog.Error(Owner().Name() + " has no " + Kind::kTableField);
  loaded_ = true;
  currentLevel = store_.LoadLevel();
  currentPriceFull = LevelPriceOf(currentLevel + 1);
  currentPrice = store_.LoadPrice(currentPriceFull);
  AnnounceLevel();
  OnUpgradePctChange.Invoke(PaidFraction());
  OnLevelLoaded();
  UpdateText();
}

template <class Kind>
void Building_SharedUpgrade<Kind>::SaveGame() {
  if (loaded_ && SaveAllowed()) store_.Save(currentLevel, currentPrice);
}

template <class Kind>
void Building_SharedUpgrade<Kind>::Upgrade() {
  currentLevel += 1;
  currentPrice = currentPriceFull = LevelPriceOf(currentLevel + 1);
  AnnounceLevel();
  OnUpgrade.Invoke(GetUpgradeData());
  upgradeEvent.Invoke();
  SaveGame();
  UpdateText();
}

template <class Kind>
void Building_SharedUpgrade<Kind>::UpdateText() {
  const std::string price = GiantNumberConverter::ConvertGiantNumber(sharedCurrentPrice, 0);
  ShowPrice(price);
  for (const Engine::Ref<Kind>& building : Instances()) {
    if (building) building->ShowPrice(price);
  }
}

}  // namespace Lodestride
