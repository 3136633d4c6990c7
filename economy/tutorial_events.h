// `TutorialEvents`: the onboarding steps the buildings wait for, held apart from the tutorial so
// the buildings hear them without knowing it. `TutorialManager` derives from it, so the steps
// read as its own (`TutorialEvents::OnSellOresTutorialActivated`).
#pragma once

#include "engine/core/event.h"
#include "foundation/save_keys.h"
#include "foundation/save_system.h"

namespace Lodestride {

class TutorialEvents {
 public:
  /// The sell step begins: the ore buyer shows itself.
  static inline Engine::StaticEvent<> OnSellOresTutorialActivated;
  /// The upgrade step begins: the pickaxe and idle-miner buildings show themselves.
  static inline Engine::StaticEvent<> OnToolUpgradeTutorialActivated;
  static inline Engine::StaticEvent<> OnCompletedOnboarding;

  /// The saved "Tutorial5Shown" is 1.
  static bool TutorialIsFinished() { return SaveSystem::GetInt(SaveKeys::Tutorial5Shown, 0) == 1; }
};

}  // namespace Lodestride
