/*
 * Writes local positions and rotations to the transforms below an animated object. The first Pose
 * gathers the parts and their rest pose through Find and Add; later calls reuse that list and set
 * rest plus offset, so offsets don't add up from frame to frame.
 */
#include "engine/anim/clip_poser.h"

#include <algorithm>

#include "engine/anim/animation_clip.h"
#include "engine/anim/animator_controller.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"

namespace Engine {

Transform* FindPath(Transform& root, const std::string& path) {
  Transform* at = &root;
  size_t start = 0;
  // The last name ends at path.size(), which puts start past it and stops the loop: "Arm/Hand"
  // gives 0 to 3, then 4 to 8, then start is 9.
  while (at != nullptr && start <= path.size()) {
    const size_t end = std::min(path.find('/', start), path.size());
    at = at->FindChild(path.substr(start, end - start));
    start = end + 1;
  }
  return at;
}

void ClipPoser::Pose(SceneObject& root, const AnimatorController& controller,
                     const AnimationClip* clip, float clipTime) {
  // Must precede the writes below, because Find records the transforms as they stand as the rest
  // pose.
  if (!found_) Find(root, controller);
  for (Part& part : parts_) {
    Transform* transform = part.transform.Get();
    if (transform == nullptr) continue;
    const PoseTrack* track = clip != nullptr ? clip->TrackFor(part.path) : nullptr;
    if (track == nullptr) {
      transform->SetLocalPosition(part.restPosition);
      transform->SetLocalRotation(part.restRotation);
      continue;
    }
    const PoseKey offset = SamplePose(*track, clipTime);
    transform->SetLocalPosition(part.restPosition + offset.position);
    const Vector3 turn = offset.rotation;
    transform->SetLocalRotation(part.restRotation * Quaternion::Euler(turn.x, turn.y, turn.z));
  }
}

void ClipPoser::Find(SceneObject& root, const AnimatorController& controller) {
  // Set even if no part turns up, so failed paths are not searched or logged again until Reset.
  found_ = true;
  for (const AnimatorState& state : controller.states) {
    const AnimationClip* clip = state.clip.Get();
    if (clip == nullptr) continue;
    for (const PoseTrack& track : clip->Tracks()) Add(root, track.path);
  }
}

void ClipPoser::Add(SceneObject& root, const std::string& path) {
  for (const Part& part : parts_) {
    if (part.path == path) return;
  }
  Transform* transform = FindPath(root.GetTransform(), path);
  if (transform == nullptr) {
    Log::Warning("Animator of \"" + root.Name() + "\": no part \"" + path + "\" to pose");
    return;
  }
  parts_.push_back(
      {path, Ref<Transform>(transform), transform->LocalPosition(), transform->LocalRotation()});
}

}  // namespace Engine
