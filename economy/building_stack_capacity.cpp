/*
 * Supplies the stack shop's side of the shared upgrade: table lookups for price and capacity, and
 * the event that carries the current capacity to the miner. Loading and levelling run in the base
 * template, which calls back into these lookups. The static operations work on the registered
 * instances, taking the first one that still exists as the source of table values.
 */
#include "economy/building_stack_capacity.h"

#include "data/stack_capacity_table.h"
#include "engine/content/describe.h"
#include "engine/core/scene_object.h"
#include "engine/platform/input.h"

namespace Lodestride {

Building_StackCapacity::Building_StackCapacity() : Building_SharedUpgrade(BuildingType::StackUpgrader) {}

// ---- Table -----------------------------------------------------------------------------------

bool Building_StackCapacity::HasTable() const { return static_cast<bool>(stackTable); }

int Building_StackCapacity::LevelCapacity(int level) const {
  return stackTable ? stackTable->GetLevelCapacity(level) : 0;
}

double Building_StackCapacity::LevelPriceOf(int level) const {
  return stackTable ? stackTable->GetLevelPrice(level) : 0.0;
}

// Judged by the shared level's capacity, not by the level number. With a threshold of 50, a
// capacity of 40 gives 1 and a capacity of 50 already gives the table's multiplier.
float Building_StackCapacity::inflationMultiplier() const {
  if (!stackTable || LevelCapacity(sharedCurrentLevel) < stackTable->stackThresholdForInflation) return 1.0f;
  return stackTable->inflationMultiplier;
}

Building_StackCapacity* Building_StackCapacity::First() {
  for (const Engine::Ref<Building_StackCapacity>& building : Instances()) {
    if (building) return building.Get();
  }
  return nullptr;
}

void Building_StackCapacity::SetInitialStackValues(int capacity, double price) {
  Building_StackCapacity* first = First();
  if (first == nullptr || !first->stackTable) {
    kLog.Warning("No stack building with a table for the initial stack values");
    return;
  }
  // `SetABInitialCapacity` takes the price first, the reverse of this method's own parameter
  // order.
  first->stackTable->SetABInitialCapacity(price, capacity);
}

void Building_StackCapacity::SetStackCapacity(bool enabled) {
  if (enabled) return;
  Building_StackCapacity* first = First();
  if (first != nullptr && first->secondaryStackTable) {
    // Announces level 0 of the secondary table whatever level the player has reached; the shared
    // level itself is not changed here.
    OnStackCapacityChanged.Invoke(first->secondaryStackTable->GetLevelCapacity(0));
  } else {
    kLog.Error("No secondaryStackTable on the first stack building: the capacity stays");
  }
  for (const Engine::Ref<Building_StackCapacity>& building : Instances()) {
    if (!building) continue;
    // The flag is cleared before `OnDectivated` runs, so code called from there already sees an
    // inactive building. After the swap below, this building's price and capacity lookups read the
    // secondary table.
    building->isActive = false;
    building->OnDectivated();
    building->stackTable = building->secondaryStackTable;
    building->Owner().SetActive(false);
  }
}

// ---- What a level gives ----------------------------------------------------------------------

void Building_StackCapacity::AnnounceLevel() { OnStackCapacityChanged.Invoke(LevelCapacity(currentLevel)); }

UpgradeData& Building_StackCapacity::GetUpgradeData() {
  // Refills the one member object and returns a reference to it, so a later call changes what an
  // earlier caller still holds.
  data.Set(currentLevel, LevelCapacity(currentLevel));
  return data;
}

// ---- Lifecycle -------------------------------------------------------------------------------

void Building_StackCapacity::OnUpdate() {
  // Returns before the base update, so the building does not go on to take payment in the frame
  // that switches it off.
  if (Engine::Input::GetKeyDown(Engine::Key::F8)) {
    SetStackCapacity(false);
    return;
  }
  Building_Upgradable::OnUpdate();
}

void Building_StackCapacity::Describe(Engine::Describer<Building_StackCapacity>& d) {
  d.Base<Building_Upgradable>();
  d.Field("stackTable", &Building_StackCapacity::stackTable);
  d.Field("secondaryStackTable", &Building_StackCapacity::secondaryStackTable);
  d.Field("upgradeText", &Building_StackCapacity::upgradeText);
  d.Field("costAdditionalText", &Building_StackCapacity::costAdditionalText);
}

}  // namespace Lodestride
