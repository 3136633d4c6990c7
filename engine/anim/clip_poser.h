// `ClipPoser`: puts the parts an animator's clips move into the pose of the current clip. The
// parts are found once, below the animated object, by every track path of every state's clip;
// their local pose at that moment is their rest pose. Each frame every part goes back to rest and
// then takes the current clip's offset for it, so a part the clip leaves alone stands at rest and
// a state change never leaves a part halfway through another clip's move. A path that names no
// child is reported once and skipped. Posing allocates nothing once the parts are found.
#pragma once

#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace Engine {

class AnimationClip;
class AnimatorController;
class SceneObject;
class Transform;

class ClipPoser {
 public:
  /// Forgets the parts (a new controller names others); the next Pose finds them again.
  void Reset() { found_ = false; parts_.clear(); }
  /// Poses the parts below `root` for `clip` (may be null: rest) at `clipTime` seconds.
  void Pose(SceneObject& root, const AnimatorController& controller, const AnimationClip* clip,
            float clipTime);

 private:
  struct Part {
    std::string path;
    Ref<Transform> transform;
    Vector3 restPosition;
    Quaternion restRotation;
  };

  void Find(SceneObject& root, const AnimatorController& controller);
  void Add(SceneObject& root, const std::string& path);

  bool found_ = false;
  std::vector<Part> parts_;
};

/// The transform at `path` ('/'-separated child names) below `root`, or nullptr.
Transform* FindPath(Transform& root, const std::string& path);

}  // namespace Engine
