/*
 * Binds the mining world's component types to the text names content uses for them, with one
 * Register call per type.
 */
#include "world/world_components.h"

#include "engine/content/component_registry.h"
#include "world/collectable.h"
#include "world/collectable_ore.h"
#include "world/confiner_triggers.h"
#include "world/mining_block.h"
#include "world/mining_block_settings.h"
#include "world/mining_terrain.h"
#include "world/mining_terrain_trigger.h"
#include "world/ore_magnet.h"

namespace Lodestride {

// The strings are separate from the C++ type names: a class can be renamed freely while its string
// stays, but changing a string cuts off content that still uses the old one. A new component type
// needs its own include and line here before content can name it.
void RegisterWorldComponents() {
  Engine::ComponentRegistry::Register<MiningTerrain>("MiningTerrain");
  Engine::ComponentRegistry::Register<MiningTerrainTrigger>("MiningTerrainTrigger");
  Engine::ComponentRegistry::Register<MiningBlock>("MiningBlock");
  Engine::ComponentRegistry::Register<MiningBlockSettings>("MiningBlockSettings");
  Engine::ComponentRegistry::Register<CollectableOre>("CollectableOre");
  Engine::ComponentRegistry::Register<Collectable>("Collectable");
  Engine::ComponentRegistry::Register<OreMagnet>("OreMagnet");
  Engine::ComponentRegistry::Register<ConfinerBoundingChanger>("ConfinerBoundingChanger");
  Engine::ComponentRegistry::Register<ConfinerDisabler>("ConfinerDisabler");
}

}  // namespace Lodestride
