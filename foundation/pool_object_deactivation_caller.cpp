#include "foundation/pool_object_deactivation_caller.h"

#include "engine/core/scene_object.h"
#include "foundation/object_pool.h"

namespace QuilResources::QuilUtils {

void PoolObjectDeactivationCaller::OnDisable() {
  if (!activated) return;
  activated = false;
  // An object being destroyed must not enter an idle list and be handed out dead.
  if (Owner().IsBeingDestroyed()) return;
  ObjectPool::PoolObject(Owner());
}

}  // namespace QuilResources::QuilUtils
