#include "economy/building_tool_upgrade.h"

#include <algorithm>

#include "data/pickaxe_table.h"
#include "economy/tutorial_events.h"
#include "engine/content/describe.h"
#include "engine/core/log.h"
#include "engine/core/number_text.h"
#include "engine/core/scene_object.h"
#include "engine/ui/label.h"
#include "foundation/giant_number_converter.h"
#include "foundation/save_keys.h"
#include "foundation/save_system.h"

namespace Lodestride {

namespace {

constexpr const char* kOwner = "Building_ToolUpgrade";

}  // namespace

Building_ToolUpgrade::Building_ToolUpgrade()
    : shared_({sharedCurrentLevel, sharedCurrentPrice, sharedCurrentPriceFull},
              {SaveKeys::PickaxeLevel, SaveKeys::PickaxePriceDouble, SaveKeys::PickaxePrice}, kOwner) {
  type = BuildingType::PickaxeUpgrader;
}

// ---- Table -----------------------------------------------------------------------------------

double Building_ToolUpgrade::LevelDamage(int level) const {
  return pickaxeTable ? pickaxeTable->GetLevelDamage(level) : 0.0;
}

double Building_ToolUpgrade::LevelPriceOf(int level) const {
  return pickaxeTable ? Engine::NumberText::RoundHalfToEven(pickaxeTable->GetLevelPrice(level)) : 0.0;
}

int Building_ToolUpgrade::LevelPrice() {
  for (const Engine::Ref<Building_ToolUpgrade>& building : Instances()) {
    if (!building) continue;
    if (!building->pickaxeTable) break;
    return Engine::NumberText::RoundHalfToEvenToInt(building->pickaxeTable->GetLevelPrice(1));
  }
  Engine::Log::Warning(std::string("[") + kOwner + "] No pickaxe building with a table: the first level costs 0");
  return 0;
}

// ---- Loading and saving ----------------------------------------------------------------------

void Building_ToolUpgrade::LoadGame() {
  if (!pickaxeTable) Engine::Log::Error(std::string("[") + kOwner + "] " + Owner().Name() + " has no pickaxeTable");
  currentLevel = shared_.LoadLevel();
  currentPriceFull = LevelPriceOf(currentLevel + 1);
  currentPrice = shared_.LoadPrice(currentPriceFull);
  shared_.Publish(*this);
  OnCurrentDamageChanged.Invoke(LevelDamage(currentLevel));
  OnUpgradePctChange.Invoke(PaidFraction());
  OnLevelSet.Invoke(currentLevel);
  UpdateText();
}

void Building_ToolUpgrade::SaveGame() { shared_.Save(*this, SaveAllowed()); }

// ---- Upgrades and text -----------------------------------------------------------------------

void Building_ToolUpgrade::Upgrade() {
  shared_.Follow(*this);
  currentLevel += 1;
  const double damage = LevelDamage(currentLevel);
  currentPrice = currentPriceFull = LevelPriceOf(currentLevel + 1);
  OnCurrentDamageChanged.Invoke(damage);
  data.Set(currentLevel, damage);
  OnUpgrade.Invoke(data);
  upgradeEvent.Invoke();
  SaveGame();
  UpdateText();
}

UpgradeData& Building_ToolUpgrade::GetUpgradeData() {
  data.Set(currentLevel, LevelDamage(currentLevel));
  return data;
}

void Building_ToolUpgrade::UpdateText() {
  const std::string price = GiantNumberConverter::ConvertGiantNumber(sharedCurrentPrice, 0);
  if (upgradeText) upgradeText->text = costAdditionalText + price;
  for (const Engine::Ref<Building_ToolUpgrade>& building : Instances()) {
    if (building && building->upgradeText) building->upgradeText->text = building->costAdditionalText + price;
  }
}

// ---- Developer operations --------------------------------------------------------------------

Building_ToolUpgrade* Building_ToolUpgrade::FirstActive() {
  for (const Engine::Ref<Building_ToolUpgrade>& building : Instances()) {
    if (building && building->isActive && building->shared_.Loaded()) return building.Get();
  }
  return nullptr;
}

void Building_ToolUpgrade::IncreaseDamageStatic() {
  if (Building_ToolUpgrade* building = FirstActive()) building->Upgrade();
}

// Two down and one up, so the level below comes with its full price. The stored level is
// lowered on purpose first: buildings never write a level below the stored one.
void Building_ToolUpgrade::DecreaseDamageStatic() {
  Building_ToolUpgrade* building = FirstActive();
  if (building == nullptr || sharedCurrentLevel <= 0) return;
  building->shared_.Follow(*building);
  sharedCurrentLevel = sharedCurrentLevel - 2;
  building->currentLevel -= 2;
  SaveSystem::SetInt(SaveKeys::PickaxeLevel, std::max(0, building->currentLevel));
  building->Upgrade();
}

// ---- Lifecycle -------------------------------------------------------------------------------

void Building_ToolUpgrade::OnStart() {
  Building_Upgradable::OnStart();
  if (SaveSystem::GetInt(SaveKeys::Tutorial5Shown) != 0) return;
  OnDectivated();
  TutorialEvents::OnToolUpgradeTutorialActivated.Subscribe(static_cast<Building_Upgradable*>(this),
                                                             &Building_Upgradable::ActivateBase);
}

// Also while inactive, the building follows the shared values, so what it shows and saves next
// is never older than them.
void Building_ToolUpgrade::OnUpdate() {
  shared_.Follow(*this);
  Building_Upgradable::OnUpdate();
  shared_.Share(*this, SaveAllowed());
}

void Building_ToolUpgrade::OnDestroy() {
  TutorialEvents::OnToolUpgradeTutorialActivated.Unsubscribe(static_cast<Building_Upgradable*>(this),
                                                               &Building_Upgradable::ActivateBase);
  Building_Upgradable::OnDestroy();
}

void Building_ToolUpgrade::Describe(Engine::Describer<Building_ToolUpgrade>& d) {
  d.Base<Building_Upgradable>();
  d.Field("pickaxeTable", &Building_ToolUpgrade::pickaxeTable);
  d.Field("upgradeText", &Building_ToolUpgrade::upgradeText);
  d.Field("costAdditionalText", &Building_ToolUpgrade::costAdditionalText);
  d.Field("upgradeAdditionalText", &Building_ToolUpgrade::upgradeAdditionalText);
}

}  // namespace Lodestride
