/*
 * Puts the mining world's component types into the engine's component registry in one call,
 * pairing each class with a text key spelled like the class; the key is a separate literal, so
 * renaming a class does not change it.
 */
#include "world/world_components.h"

#include "engine/content/component_registry.h"
#include "world/level_manager.h"
#include "world/mining_block.h"
#include "world/mining_block_settings.h"
#include "world/mining_terrain.h"
#include "world/mining_terrain_trigger.h"
#include "world/zone.h"

namespace Lodestride {

void RegisterWorldComponents() {
  Engine::ComponentRegistry::Register<MiningTerrain>("MiningTerrain");
  Engine::ComponentRegistry::Register<MiningTerrainTrigger>("MiningTerrainTrigger");
  Engine::ComponentRegistry::Register<MiningBlock>("MiningBlock");
  Engine::ComponentRegistry::Register<MiningBlockSettings>("MiningBlockSettings");
  Engine::ComponentRegistry::Register<Zone>("Zone");
  Engine::ComponentRegistry::Register<LevelManager>("LevelManager");
}

}  // namespace Lodestride
