// `CameraFollow`: keeps its object (a camera) at a fixed offset from a target, looking the one
// way from that offset to a point beside the target, and eases toward the target instead of
// jumping, so the view follows the miner without shaking or turning at every step. It moves
// after every behaviour's frame step, when the target is where it will be drawn.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace Engine {

class Transform;

class CameraFollow final : public Behaviour {
 public:
  Ref<Transform> target;
  /// From the target to the camera, in world axes.
  Vector3 offset{0.0f, 9.0f, -7.0f};
  /// From the target to the point looked at.
  Vector3 lookOffset{0.0f, 0.5f, 0.0f};
  /// How quickly the camera closes the gap, per second; 0 or less snaps.
  float sharpness = 6.0f;

  /// Puts the camera where it belongs now (also used at start, so the first frame is right).
  void Snap();
  void OnStart() override;
  void OnLateUpdate() override;

 private:
  void LookAtTarget();
};

}  // namespace Engine
