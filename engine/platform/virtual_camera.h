// `VirtualCamera`: one way of looking at the game (far over the miner, close over a terrain,
// a short look at a building). It does not render: the `CameraBrain` on the real camera picks
// the live one by priority and moves the real camera to its pose. A virtual camera follows its
// target at a world-axes offset, easing after it, looks along one bearing (from the offset to
// the look-at point, so the view never swings while it catches up), stays inside its
// confiner's world bounds, and adds a shake scaled by its noise gains.
//
// The shake draws its phases from a stream of its own, seeded from the run's seed: a seed
// replays the same shake, and the game's own random draws stay untouched.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/core/random.h"
#include "engine/core/ref.h"

namespace Engine {

class Collider;
class Transform;

/// Where a camera stands and which way it looks.
struct CameraPose {
  Vector3 position;
  Quaternion rotation;
  bool operator==(const CameraPose&) const = default;
};

/// The shake of a virtual camera; silent while `amplitudeGain` is 0.
struct CameraNoise {
  /// Greatest sway per world axis at gain 1, in units.
  Vector3 amplitude{0.25f, 0.25f, 0.1f};
  /// Sways per second at gain 1.
  float frequency = 14.0f;
  float amplitudeGain = 0.0f;
  float frequencyGain = 1.0f;
};

/// Adds "field: value: meaning" to `problems` unless `value` is a finite number 0 or more.
void NotNegative(std::vector<std::string>& problems, const char* field, float value, const char* meaning);

class VirtualCamera final : public Behaviour {
 public:
  /// The live camera is the one with the highest priority among those switched on.
  int priority = 10;
  /// Followed target; without one the camera keeps its own object's place and rotation.
  Ref<Transform> follow;
  /// From the target to the camera, in world axes.
  Vector3 followOffset{0.0f, 10.0f, -8.0f};
  /// From the target to the point looked at.
  Vector3 lookOffset;
  /// A collider whose world bounds the camera's position stays within; none leaves it free.
  Ref<Collider> confiner;
  CameraNoise noise;
  /// How quickly the camera closes the gap to its target, per second; 0 snaps.
  float damping = 6.0f;

  /// Every camera switched on and on an active object, of every scene, oldest switch first.
  static const std::vector<VirtualCamera*>& SwitchedOn();
  /// Counts up with every switch-on, so the newer of two cameras answers the larger number.
  uint64_t SwitchedOnAt() const { return switchedOnAt_; }
  /// The pose of the last Advance.
  const CameraPose& Pose() const { return pose_; }
  /// One frame of `dt` seconds: eases after the target, clamps, shakes. The first frame after
  /// a switch-on lands on the target at once.
  void Advance(float dt);

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  /// A negative damping, or a shake frequency or gain that is not a finite number 0 or more.
  std::vector<std::string> Problems() const override;

 private:
  Vector3 Wanted() const;
  Quaternion Bearing() const;
  Vector3 Confined(Vector3 position) const;
  Vector3 Shake(float dt);

  RandomStream shakeRandom_{0};
  /// Start of each axis's two sways, in radians.
  std::array<float, 6> shakePhases_{};
  float shakeClock_ = 0.0f;
  /// The followed place before the confiner and the shake.
  Vector3 eased_;
  bool snapPending_ = true;
  uint64_t switchedOnAt_ = 0;
  CameraPose pose_;
};

}  // namespace Engine
