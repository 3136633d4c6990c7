/*
 * Works out a camera's pose on each Advance: it eases towards the wanted place, clamps the result
 * into the confiner and adds the shake last. The eased place is stored before the clamp and the
 * shake, so neither feeds into the next frame's easing. OnCreate draws the shake's phases, which
 * then stay fixed while a clock drives the sway. Cameras share one list of those switched on and
 * one counter that stamps each switch-on.
 */
#include "engine/platform/virtual_camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/number_text.h"
#include "engine/core/scene_object.h"
#include "engine/core/statics.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"

namespace Engine {
namespace {

/// Mixed into the run's seed so the shake's numbers are not the game's first numbers again.
constexpr uint64_t kShakeSeedMix = 0x5ca1ab1e0ddba11ull;
constexpr float kTwoPi = 6.28318530718f;
/// The second sway of each axis runs at this multiple of the first, so the two never line up.
constexpr float kSecondSway = 1.73f;

StaticValue<std::vector<VirtualCamera*>> switchedOn;
StaticValue<uint64_t> switchCount{0};

}  // namespace

const std::vector<VirtualCamera*>& VirtualCamera::SwitchedOn() { return switchedOn.Get(); }

void VirtualCamera::OnCreate() {
  shakeRandom_ = RandomStream(Random::Seed() ^ kShakeSeedMix);
  for (float& phase : shakePhases_) phase = shakeRandom_.Range(0.0f, kTwoPi);
}

void VirtualCamera::OnEnable() {
  // The counter goes up before it is read, so the first switch-on gets 1 and a stamp of 0 means
  // the camera was not switched on yet.
  switchCount = switchCount + 1;
  switchedOnAt_ = switchCount;
  // Without this the camera would ease in from wherever it stood when it was last on.
  snapPending_ = true;
  switchedOn->push_back(this);
}

void VirtualCamera::OnDisable() {
  std::vector<VirtualCamera*>& cameras = switchedOn.Get();
  // std::remove keeps the order of the others, so the list stays oldest first.
  cameras.erase(std::remove(cameras.begin(), cameras.end(), this), cameras.end());
}

void VirtualCamera::Advance(float dt) {
  const Vector3 wanted = Wanted();
  if (snapPending_ || damping <= 0.0f || dt <= 0.0f) {
    eased_ = wanted;
  } else {
    // Frame-rate independent easing: the same share of the gap closes per second at any rate.
    eased_ = Vector3::LerpUnclamped(eased_, wanted, 1.0f - std::exp(-damping * dt));
  }
  snapPending_ = false;
  pose_ = {Confined(eased_) + Shake(dt), Bearing()};
}

Vector3 VirtualCamera::Wanted() const {
  return follow ? follow->Position() + followOffset : GetTransform().Position();
}

Quaternion VirtualCamera::Bearing() const {
  // For a followOffset of (0, 10, -8) and a lookOffset of (0, 0, 0) this is (0, -10, 8): down and
  // forward.
  const Vector3 bearing = lookOffset - followOffset;
  // Two nearly equal offsets give no direction to look along, so the object's own rotation stands
  // in.
  if (!follow || bearing.Magnitude() < 1e-4f) return GetTransform().Rotation();
  return Quaternion::LookRotation(bearing);
}

Vector3 VirtualCamera::Confined(Vector3 position) const {
  if (!confiner) return position;
  const Bounds bounds = confiner->WorldBounds();
  return {std::clamp(position.x, bounds.min.x, bounds.max.x), std::clamp(position.y, bounds.min.y, bounds.max.y),
          std::clamp(position.z, bounds.min.z, bounds.max.z)};
}

Vector3 VirtualCamera::Shake(float dt) {
  if (noise.amplitudeGain == 0.0f) return {};
  // Summing up the clock lets a changed frequency alter the speed without a jump in the sway.
  shakeClock_ += std::max(dt, 0.0f) * noise.frequency * noise.frequencyGain;
  float sway[3];
  for (int axis = 0; axis < 3; ++axis) {
    const float first = std::sin(kTwoPi * shakeClock_ + shakePhases_[2 * axis]);
    const float second = std::sin(kTwoPi * kSecondSway * shakeClock_ + shakePhases_[2 * axis + 1]);
    // The weights add up to 1, so a sway stays within the gain either way.
    sway[axis] = (0.6f * first + 0.4f * second) * noise.amplitudeGain;
  }
  return {noise.amplitude.x * sway[0], noise.amplitude.y * sway[1], noise.amplitude.z * sway[2]};
}

void NotNegative(std::vector<std::string>& problems, const char* field, float value, const char* meaning) {
  if (std::isfinite(value) && value >= 0.0f) return;
  problems.push_back(std::string(field) + ": " + NumberText::FormatGeneral(value) + ": " + meaning);
}

std::vector<std::string> VirtualCamera::Problems() const {
  std::vector<std::string> problems;
  NotNegative(problems, "VirtualCamera.damping", damping, "the camera eases at 0 (snaps) or more per second");
  NotNegative(problems, "VirtualCamera.noise.frequency", noise.frequency, "sways per second are 0 or more");
  NotNegative(problems, "VirtualCamera.noise.amplitudeGain", noise.amplitudeGain, "the shake's gain is 0 (still) or more");
  NotNegative(problems, "VirtualCamera.noise.frequencyGain", noise.frequencyGain, "the shake's speed gain is 0 or more");
  return problems;
}

}  // namespace Engine
