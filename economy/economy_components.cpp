/*
 * Enters the coin balance, range circle, buildings and guide arrow in the engine's component
 * registry, each class under a string that matches its own name.
 */
#include "economy/economy_components.h"

#include "economy/building_idle_miner.h"
#include "economy/building_ore_buyer.h"
#include "economy/building_stack_capacity.h"
#include "economy/building_tool_upgrade.h"
#include "economy/currency_manager.h"
#include "economy/interactable.h"
#include "economy/stack_upgrade_arrow.h"
#include "engine/content/component_registry.h"

namespace Lodestride {

void RegisterEconomyComponents() {
  // The string is separate from the C++ type, so renaming a class does not change its registered
  // name. Building_Upgradable, being abstract, has no entry.
  Engine::ComponentRegistry::Register<CurrencyManager>("CurrencyManager");
  Engine::ComponentRegistry::Register<Interactable>("Interactable");
  Engine::ComponentRegistry::Register<Building_OreBuyer>("Building_OreBuyer");
  Engine::ComponentRegistry::Register<Building_ToolUpgrade>("Building_ToolUpgrade");
  Engine::ComponentRegistry::Register<Building_StackCapacity>("Building_StackCapacity");
  Engine::ComponentRegistry::Register<StackUpgradeArrow>("StackUpgradeArrow");
  Engine::ComponentRegistry::Register<Building_IdleMiner>("Building_IdleMiner");
}

}  // namespace Lodestride
