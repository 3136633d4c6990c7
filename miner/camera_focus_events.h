// `CameraFocusEvents`: the tutorial's requests to show a building for a moment, held apart from
// the tutorial so the mining camera below it hears them without knowing it. `TutorialManager`
// derives from it, so the requests read as its own (`TutorialManager::OnCameraChangeToOreBuyer`).
#pragma once

#include "engine/core/event.h"

namespace Engine {
class VirtualCamera;
}  // namespace Engine

namespace Lodestride {

class CameraFocusEvents {
 public:
  /// The sell step began: show the ore buyer through this camera for these game seconds.
  static inline Engine::StaticEvent<Engine::VirtualCamera*, float> OnCameraChangeToOreBuyer;
  /// The upgrade step began: show the pickaxe shop through this camera for these game seconds.
  static inline Engine::StaticEvent<Engine::VirtualCamera*, float> OnCameraChangeToToolUpgrader;
};

}  // namespace Lodestride
