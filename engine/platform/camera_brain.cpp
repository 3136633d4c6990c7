/*
 * Picks the live virtual camera each late frame and writes its pose, or a blend toward it, to the
 * object's transform. While no camera is on, OnLateUpdate returns early, so the blend clock stands
 * still as well.
 */
#include "engine/platform/camera_brain.h"

#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"

namespace Engine {

void CameraBrain::OnLateUpdate() {
  const float dt = Time::DeltaTime();
  VirtualCamera* next = AdvanceCameras(dt);
  if (next == nullptr) return;
  if (next != live_.Get()) {
    BeginBlend(*next);
  } else {
    blendElapsed_ += dt;
  }
  const CameraPose pose = Blended();
  GetTransform().SetPositionAndRotation(pose.position, pose.rotation);
}

VirtualCamera* CameraBrain::AdvanceCameras(float dt) {
  VirtualCamera* best = nullptr;
  const Scene& scene = Owner().GetScene();
  for (VirtualCamera* camera : VirtualCamera::SwitchedOn()) {
    if (&camera->Owner().GetScene() != &scene) continue;
    camera->Advance(dt);
    const bool higher = best == nullptr || camera->priority > best->priority;
    // An equal priority is settled by the later switch-on, so the result doesn't depend on list
    // order.
    const bool newerTie = best != nullptr && camera->priority == best->priority &&
                          camera->SwitchedOnAt() > best->SwitchedOnAt();
    if (higher || newerTie) best = camera;
  }
  return best;
}

// The very first camera is cut to: there is no view yet to ease from.
void CameraBrain::BeginBlend(VirtualCamera& next) {
  live_ = &next;
  // Starts from the pose now on view, so a switch in mid-blend continues without a jump.
  blendFrom_ = {GetTransform().Position(), GetTransform().Rotation()};
  blendElapsed_ = 0.0f;
  blendDuration_ = hasView_ ? defaultBlend : 0.0f;
  hasView_ = true;
}

CameraPose CameraBrain::Blended() const {
  const CameraPose& to = live_->Pose();
  // Also keeps a zero duration, as for a cut, out of the division below.
  if (!IsBlending()) return to;
  const float t = blendElapsed_ / blendDuration_;
  // Smoothstep: slow at both ends. At 0.2 of 0.8 seconds, t is 0.25 and eased is 0.15625.
  const float eased = t * t * (3.0f - 2.0f * t);
  return {Vector3::LerpUnclamped(blendFrom_.position, to.position, eased),
          Quaternion::Slerp(blendFrom_.rotation, to.rotation, eased)};
}

std::vector<std::string> CameraBrain::Problems() const {
  std::vector<std::string> problems;
  NotNegative(problems, "CameraBrain.defaultBlend", defaultBlend, "a blend lasts 0 seconds (a cut) or more");
  return problems;
}

}  // namespace Engine
