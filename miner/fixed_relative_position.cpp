// A fixed world offset from the parent, set at the end of every frame.
#include "miner/fixed_relative_position.h"

#include "engine/content/describe.h"
#include "engine/core/transform.h"

namespace Lodestride {

void FixedRelativePosition::Describe(Engine::Describer<FixedRelativePosition>& d) {
  d.Field("fixedDistance", &FixedRelativePosition::fixedDistance);
}

void FixedRelativePosition::OnLateUpdate() {
  Engine::Transform& transform = GetTransform();
  const Engine::Transform* parent = transform.Parent();
  if (parent == nullptr) return;
  transform.SetPosition(parent->Position() + fixedDistance);
}

}  // namespace Lodestride
