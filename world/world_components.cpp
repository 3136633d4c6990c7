#include "world/world_components.h"

#include "engine/content/component_registry.h"
#include "world/mining_block.h"
#include "world/mining_block_settings.h"
#include "world/mining_terrain.h"
#include "world/mining_terrain_trigger.h"

namespace Lodestride {

void RegisterWorldComponents() {
  Engine::ComponentRegistry::Register<MiningTerrain>("MiningTerrain");
  Engine::ComponentRegistry::Register<MiningTerrainTrigger>("MiningTerrainTrigger");
  Engine::ComponentRegistry::Register<MiningBlock>("MiningBlock");
  Engine::ComponentRegistry::Register<MiningBlockSettings>("MiningBlockSettings");
}

}  // namespace Lodestride
