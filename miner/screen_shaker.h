// `ScreenShaker`: a short shake of the view at every block hit, so a strike feels heavy. Each
// hit turns every camera's shake up to `intensity` and starts its own `time` countdown (game
// seconds); the first countdown to end stills them all, so rapid hits do not stretch the shake.
#pragma once

#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace Engine {
class VirtualCamera;
template <class T>
class Describer;
}  // namespace Engine

namespace Lodestride {

class MiningBlock;

class ScreenShaker : public Engine::Behaviour {
 public:
  std::vector<Engine::Ref<Engine::VirtualCamera>> shakingCameras;
  /// Shake on block hits.
  bool hittingBlocks = true;
  /// The shake's gain while it lasts.
  float intensity = 1.0f;
  /// Seconds a shake lasts.
  float time = 0.15f;

  /// Turns every gathered shake up; a countdown of `time` stills them all.
  void ShakeCameras();

  void OnCreate() override;
  void OnDestroy() override;

  static void Describe(Engine::Describer<ScreenShaker>& d);

 private:
  void BlockHit(MiningBlock& block);
  void SetGains(float gain);

  /// The cameras whose shakes are turned, gathered at creation (each camera holds its noise).
  std::vector<Engine::Ref<Engine::VirtualCamera>> noises_;
};

}  // namespace Lodestride
