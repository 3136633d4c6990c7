// `FollowOnEnable`: whenever its object becomes active, it jumps to where `followed` is, so an
// effect switched on later starts where the thing it belongs to stands now.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace Engine {
class Transform;
template <class T>
class Describer;
}  // namespace Engine

namespace Lodestride {

class FollowOnEnable : public Engine::Behaviour {
 public:
  Engine::Ref<Engine::Transform> followed;

  /// Moves to followed's world position; stays put without one.
  void OnEnable() override;

  static void Describe(Engine::Describer<FollowOnEnable>& d);
};

}  // namespace Lodestride
