/*
 * Turns coins paid into a stack building into a larger ore capacity for the miner. Loading reads
 * the shared level and the remaining price, publishes both and announces the capacity of that
 * level. In each update the building takes over the shared values, lets the base class pay, and
 * hands the result back; when a payment brings the price to zero, the base calls Upgrade here.
 * SetStackCapacity(false) ends all this by announcing the secondary table's capacity and switching
 * the buildings off.
 */
#include "economy/building_stack_capacity.h"

#include "data/stack_capacity_table.h"
#include "engine/content/describe.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/platform/input.h"
#include "engine/ui/label.h"
#include "foundation/giant_number_converter.h"
#include "foundation/save_keys.h"

namespace Lodestride {

namespace {

constexpr const char* kOwner = "Building_StackCapacity";

}  // namespace

Building_StackCapacity::Building_StackCapacity()
    : shared_({sharedCurrentLevel, sharedCurrentPrice, sharedCurrentPriceFull},
              {SaveKeys::StackCapacityLevel, SaveKeys::StackCapacityPrice, {}}, kOwner) {
  type = BuildingType::StackUpgrader;
}

// ---- Table -----------------------------------------------------------------------------------

int Building_StackCapacity::LevelCapacity(int level) const {
  return stackTable ? stackTable->GetLevelCapacity(level) : 0;
}

double Building_StackCapacity::LevelPriceOf(int level) const {
  return stackTable ? stackTable->GetLevelPrice(level) : 0.0;
}

// The threshold is compared with the capacity at the shared level, not with the level number. With
// a threshold of 20, a capacity of 19 gives 1 and a capacity of 20 already gives the table's
// multiplier.
float Building_StackCapacity::inflationMultiplier() const {
  if (!stackTable || LevelCapacity(sharedCurrentLevel) < stackTable->stackThresholdForInflation) return 1.0f;
  return stackTable->inflationMultiplier;
}

// Skips empty references only. The building returned may lack a table, so both callers test for
// the one they need and do not search further down the list.
Building_StackCapacity* Building_StackCapacity::First() {
  for (const Engine::Ref<Building_StackCapacity>& building : Instances()) {
    if (building) return building.Get();
  }
  return nullptr;
}

void Building_StackCapacity::SetInitialStackValues(int capacity, double price) {
  Building_StackCapacity* first = First();
  if (first == nullptr || !first->stackTable) {
    Engine::Log::Warning(std::string("[") + kOwner + "] No stack building with a table for the initial stack values");
    return;
  }
  // The table takes the price first, the reverse of this method's own order. An int and a double
  // convert into each other silently, so a swap would still compile.
  first->stackTable->SetABInitialCapacity(price, capacity);
}

void Building_StackCapacity::SetStackCapacity(bool enabled) {
  if (enabled) return;
  Building_StackCapacity* first = First();
  // A missing secondary table only skips the announcement; the loop below still switches off and
  // hides every building.
  if (first != nullptr && first->secondaryStackTable) {
    OnStackCapacityChanged.Invoke(first->secondaryStackTable->GetLevelCapacity(0));
  } else {
    Engine::Log::Error(std::string("[") + kOwner + "] No secondaryStackTable on the first stack building: the capacity stays");
  }
  for (const Engine::Ref<Building_StackCapacity>& building : Instances()) {
    if (!building) continue;
    building->isActive = false;
    building->OnDectivated();
    building->stackTable = building->secondaryStackTable;
    building->Owner().SetActive(false);
  }
}

// ---- Loading and saving ----------------------------------------------------------------------

void Building_StackCapacity::LoadGame() {
  if (!stackTable) Engine::Log::Error(std::string("[") + kOwner + "] " + Owner().Name() + " has no stackTable");
  currentLevel = shared_.LoadLevel();
  // The capacity belongs to the current level, the price to the next one: at level 3 the miner
  // holds what level 3 gives and pays for level 4. The full price must be known before LoadPrice,
  // which falls back on it.
  currentPriceFull = LevelPriceOf(currentLevel + 1);
  currentPrice = shared_.LoadPrice(currentPriceFull);
  // Published before UpdateText, which prints the shared price and not this building's own.
  shared_.Publish(*this);
  OnStackCapacityChanged.Invoke(LevelCapacity(currentLevel));
  OnUpgradePctChange.Invoke(PaidFraction());
  UpdateText();
}

void Building_StackCapacity::SaveGame() { shared_.Save(*this, SaveAllowed()); }

// ---- Upgrades and text -----------------------------------------------------------------------

void Building_StackCapacity::Upgrade() {
  // Another building may have raised the shared level since this one last looked. With 5 shared
  // and 4 here, the rise must lead to 6, not to 5 again.
  shared_.Follow(*this);
  currentLevel += 1;
  const int capacity = LevelCapacity(currentLevel);
  currentPrice = currentPriceFull = LevelPriceOf(currentLevel + 1);
  OnStackCapacityChanged.Invoke(capacity);
  data.Set(currentLevel, capacity);
  OnUpgrade.Invoke(data);
  upgradeEvent.Invoke();
  // Saving also shares the new price, so it comes before the text that prints it.
  SaveGame();
  UpdateText();
}

UpgradeData& Building_StackCapacity::GetUpgradeData() {
  data.Set(currentLevel, LevelCapacity(currentLevel));
  return data;
}

void Building_StackCapacity::UpdateText() {
  const std::string price = GiantNumberConverter::ConvertGiantNumber(sharedCurrentPrice, 0);
  // Set apart from the loop so that a building outside Instances() still shows its price.
  if (upgradeText) upgradeText->text = costAdditionalText + price;
  for (const Engine::Ref<Building_StackCapacity>& building : Instances()) {
    if (building && building->upgradeText) building->upgradeText->text = building->costAdditionalText + price;
  }
}

// ---- Lifecycle -------------------------------------------------------------------------------

// Also while inactive, the building follows the shared values, so what it shows and saves next
// is never older than them.
void Building_StackCapacity::OnUpdate() {
  if (Engine::Input::GetKeyDown(Engine::Key::F8)) {
    SetStackCapacity(false);
    // Leaving here keeps the building from paying or sharing in the frame that removed the
    // feature.
    return;
  }
  shared_.Follow(*this);
  Building_Upgradable::OnUpdate();
  shared_.Share(*this, SaveAllowed());
}

void Building_StackCapacity::Describe(Engine::Describer<Building_StackCapacity>& d) {
  d.Base<Building_Upgradable>();
  d.Field("stackTable", &Building_StackCapacity::stackTable);
  d.Field("secondaryStackTable", &Building_StackCapacity::secondaryStackTable);
  d.Field("upgradeText", &Building_StackCapacity::upgradeText);
  d.Field("costAdditionalText", &Building_StackCapacity::costAdditionalText);
}

}  // namespace Lodestride
