/*
 * Binds Zone and LevelManager to the text names under which the component registry will know them.
 */
#include "level/level_components.h"

#include "engine/content/component_registry.h"
#include "level/level_manager.h"
#include "level/zone.h"

namespace Lodestride {

void RegisterLevelComponents() {
  Engine::ComponentRegistry::Register<Zone>("Zone");
  Engine::ComponentRegistry::Register<LevelManager>("LevelManager");
}

}  // namespace Lodestride
