/*
 * Raises the noise gain of a set of virtual cameras when a block is hit and drops it to zero after
 * a delay. OnCreate copies the usable cameras into noises_, and the shaking works on that copy, so
 * a camera added to shakingCameras later is not shaken.
 */
#include "miner/screen_shaker.h"

#include "engine/content/describe.h"
#include "engine/platform/virtual_camera.h"
#include "foundation/generic_coroutines.h"
#include "world/mining_block.h"

namespace Lodestride {

using QuilResources::QuilUtils::GenericCoroutines;

void ScreenShaker::Describe(Engine::Describer<ScreenShaker>& d) {
  d.Field("shakingCameras", &ScreenShaker::shakingCameras);
  d.Field("hittingBlocks", &ScreenShaker::hittingBlocks);
  d.Field("intensity", &ScreenShaker::intensity);
  d.Field("time", &ScreenShaker::time);
}

void ScreenShaker::OnCreate() {
  for (const Engine::Ref<Engine::VirtualCamera>& camera : shakingCameras) {
    if (camera) noises_.push_back(camera);
  }
  MiningBlock::OnBlockHit.Subscribe(this, &ScreenShaker::BlockHit);
}

void ScreenShaker::OnDestroy() { MiningBlock::OnBlockHit.Unsubscribe(this, &ScreenShaker::BlockHit); }

void ScreenShaker::BlockHit(MiningBlock& block) {
  (void)block;
  if (hittingBlocks && !noises_.empty()) ShakeCameras();
}

void ScreenShaker::ShakeCameras() {
  SetGains(intensity);
  // Earlier countdowns are not cancelled: with 0.15 s, hits at 0 and 0.10 s go still at 0.15 s.
  GenericCoroutines::DoAfterTime(time, [this] { SetGains(0.0f); }, this);
}

void ScreenShaker::SetGains(float gain) {
  for (const Engine::Ref<Engine::VirtualCamera>& camera : noises_) {
    if (camera) camera->noise.amplitudeGain = gain;
  }
}

}  // namespace Lodestride
