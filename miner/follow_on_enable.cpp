// The jump to the followed object's position at every activation.
#include "miner/follow_on_enable.h"

#include "engine/content/describe.h"
#include "engine/core/transform.h"

namespace Lodestride {

void FollowOnEnable::Describe(Engine::Describer<FollowOnEnable>& d) {
  d.Field("followed", &FollowOnEnable::followed);
}

void FollowOnEnable::OnEnable() {
  if (followed) GetTransform().SetPosition(followed->Position());
}

}  // namespace Lodestride
