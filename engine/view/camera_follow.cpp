#include "engine/view/camera_follow.h"

#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"

namespace Engine {

void CameraFollow::Snap() {
  if (!target) return;
  GetTransform().SetPosition(target->Position() + offset);
  LookAtTarget();
}

void CameraFollow::OnStart() { Snap(); }

void CameraFollow::OnLateUpdate() {
  if (!target) return;
  const float dt = Time::DeltaTime();
  if (sharpness <= 0.0f || dt <= 0.0f) {
    Snap();
    return;
  }
  // Frame-rate independent easing: the same share of the gap closes per second at any rate.
  const float share = 1.0f - std::exp(-sharpness * dt);
  const Vector3 now = GetTransform().Position();
  const Vector3 wanted = target->Position() + offset;
  GetTransform().SetPosition(Vector3::LerpUnclamped(now, wanted, share));
  LookAtTarget();
}

// The view keeps one bearing, from the offset to the looked-at point, even while the camera
// still eases after the miner: looking at the miner from the lagging place would swing a
// camera that looks almost straight down round and round.
void CameraFollow::LookAtTarget() {
  const Vector3 bearing = lookOffset - offset;
  if (bearing.Magnitude() > 1e-4f) GetTransform().SetRotation(Quaternion::LookRotation(bearing));
}

}  // namespace Engine
