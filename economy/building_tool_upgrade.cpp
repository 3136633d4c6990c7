/*
 * Supplies the pickaxe shop's side of the shared upgrade: rounded prices and damage from the
 * table, and the events that announce them. The base template drives loading and levelling through
 * these overrides. The developer operations reuse the normal `Upgrade` path on the first active,
 * loaded instance, and since the level is shared, one call moves every building of the kind.
 */
#include "economy/building_tool_upgrade.h"

#include <algorithm>

#include "data/pickaxe_table.h"
#include "engine/content/describe.h"
#include "engine/core/number_text.h"
#include "foundation/save_system.h"

namespace Lodestride {

Building_ToolUpgrade::Building_ToolUpgrade() : Building_SharedUpgrade(BuildingType::PickaxeUpgrader) {}

// ---- Table -----------------------------------------------------------------------------------

bool Building_ToolUpgrade::HasTable() const { return static_cast<bool>(pickaxeTable); }

double Building_ToolUpgrade::LevelDamage(int level) const {
  return pickaxeTable ? pickaxeTable->GetLevelDamage(level) : 0.0;
}

// Halves round to the even neighbour: 2.5 becomes 2 and 3.5 becomes 4. The base uses this value
// for both the full price and the starting remaining price.
double Building_ToolUpgrade::LevelPriceOf(int level) const {
  return pickaxeTable ? Engine::NumberText::RoundHalfToEven(pickaxeTable->GetLevelPrice(level)) : 0.0;
}

int Building_ToolUpgrade::LevelPrice() {
  for (const Engine::Ref<Building_ToolUpgrade>& building : Instances()) {
    if (!building) continue;
    // Only the first existing building is consulted; when it has no table the search stops and the
    // result is 0.
    if (!building->pickaxeTable) break;
    return Engine::NumberText::RoundHalfToEvenToInt(building->pickaxeTable->GetLevelPrice(1));
  }
  kLog.Warning("No pickaxe building with a table: the first level costs 0");
  return 0;
}

// ---- What a level gives ----------------------------------------------------------------------

void Building_ToolUpgrade::AnnounceLevel() { OnCurrentDamageChanged.Invoke(LevelDamage(currentLevel)); }

// The base calls this at the end of a load, after the damage has been announced, and not on an
// upgrade.
void Building_ToolUpgrade::OnLevelLoaded() { OnLevelSet.Invoke(currentLevel); }

UpgradeData& Building_ToolUpgrade::GetUpgradeData() {
  data.Set(currentLevel, LevelDamage(currentLevel));
  return data;
}

// ---- Developer operations --------------------------------------------------------------------

Building_ToolUpgrade* Building_ToolUpgrade::FirstActive() {
  for (const Engine::Ref<Building_ToolUpgrade>& building : Instances()) {
    // `Loaded` matters because `Upgrade` ends in `SaveGame`, which writes nothing for a building
    // that has not loaded.
    if (building && building->isActive && building->Loaded()) return building.Get();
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
  if (building == nullptr || building->currentLevel <= 0) return;
  // From level 5 this goes to 3, stores 3, and `Upgrade` then brings 4 with the full price of
  // level 5. From level 1 it passes through -1, which is stored as 0, and ends at 0. Level 0 was
  // turned away above.
  building->currentLevel -= 2;
  SaveSystem::SetInt(SaveKeys::PickaxeLevel, std::max(0, building->currentLevel.Get()));
  building->Upgrade();
}

// ---- Lifecycle -------------------------------------------------------------------------------

void Building_ToolUpgrade::OnStart() {
  Building_Upgradable::OnStart();
  HideUntilUpgradeStep();
}

void Building_ToolUpgrade::Describe(Engine::Describer<Building_ToolUpgrade>& d) {
  d.Base<Building_Upgradable>();
  d.Field("pickaxeTable", &Building_ToolUpgrade::pickaxeTable);
  d.Field("upgradeText", &Building_ToolUpgrade::upgradeText);
  d.Field("costAdditionalText", &Building_ToolUpgrade::costAdditionalText);
  d.Field("upgradeAdditionalText", &Building_ToolUpgrade::upgradeAdditionalText);
}

}  // namespace Lodestride
