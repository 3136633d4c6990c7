// `FixedRelativePosition`: keeps its object at a fixed world offset from its parent, whichever
// way the parent turns (a shadow or a ring under the miner that must not swing round with it).
// Placed at the end of every frame, after everything that moves the parent.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/math.h"

namespace Engine {
template <class T>
class Describer;
}  // namespace Engine

namespace Lodestride {

class FixedRelativePosition : public Engine::Behaviour {
 public:
  /// World offset from the parent's position; the parent's rotation is ignored.
  Engine::Vector3 fixedDistance;

  void OnLateUpdate() override;

  static void Describe(Engine::Describer<FixedRelativePosition>& d);
};

}  // namespace Lodestride
