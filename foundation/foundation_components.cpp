/*
 * Registers the object pool and its companion with the engine's component registry, each under its
 * bare class name without the namespace, the text that content uses.
 */
#include "foundation/foundation_components.h"

#include "engine/content/component_registry.h"
#include "foundation/object_pool.h"
#include "foundation/pool_object_deactivation_caller.h"

namespace Lodestride {

void RegisterFoundationComponents() {
  using QuilResources::QuilUtils::ObjectPool;
  using QuilResources::QuilUtils::PoolObjectDeactivationCaller;
  Engine::ComponentRegistry::Register<ObjectPool>("ObjectPool");
  Engine::ComponentRegistry::Register<PoolObjectDeactivationCaller>("PoolObjectDeactivationCaller");
}

}  // namespace Lodestride
