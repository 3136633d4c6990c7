// `StackUpgradeArrow`: the guide arrow over a stack building. It shows from the first time the
// miner's stack is full until the first stack upgrade, and never again after it; the step it
// has reached is stored for every level alike ("StackUpgradeArrow": 0 not yet shown, 1 shown,
// 2 done). Every arrow keeps its own step from creation, so all stack buildings show theirs
// together, as they do after a restart.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace Engine {
class SceneObject;
template <class T>
class Describer;
}  // namespace Engine

namespace Lodestride {

class UpgradeData;

class StackUpgradeArrow : public Engine::Behaviour {
 public:
  enum Step { NotShown = 0, Shown = 1, Done = 2 };

  Engine::Ref<Engine::SceneObject> arrow;

  /// Hides the arrow, reads the stored step: shown again at 1; at 2 the whole object goes and
  /// nothing is followed. A stored value that is no step is reported and read as 0.
  void OnCreate() override;
  void OnDestroy() override;

  static void Describe(Engine::Describer<StackUpgradeArrow>& d);

 private:
  static Step StoredStep();
  void ShowArrow(bool shown);
  /// The first full stack shows the arrow.
  void MaxCapacityReached();
  /// A stack upgrade ends the arrow for good; other upgrades leave it.
  void Upgraded(UpgradeData& data);
  void Unsubscribe();

  Step step_ = NotShown;
};

}  // namespace Lodestride
