#include "miner/miner_components.h"

#include "engine/content/component_registry.h"
#include "miner/collectable.h"
#include "miner/collectable_ore.h"
#include "miner/miner.h"
#include "miner/ore_magnet.h"

namespace Lodestride {

void RegisterMinerComponents() {
  Engine::ComponentRegistry::Register<Miner>("Miner");
  Engine::ComponentRegistry::Register<CollectableOre>("CollectableOre");
  Engine::ComponentRegistry::Register<Collectable>("Collectable");
  Engine::ComponentRegistry::Register<OreMagnet>("OreMagnet");
}

}  // namespace Lodestride
