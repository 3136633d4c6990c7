// `PoseTrack`: how one part of a model moves during a clip: the path of a child below the
// animated object and keys of a turn and a shift on top of the part's rest pose. Between keys
// the values blend linearly; before the first key a part holds the first, after the last the
// last, so a track need not start at 0 or end at the clip's length.
#pragma once

#include <string>
#include <vector>

#include "engine/core/math.h"

namespace Engine {

/// A part's offset from its rest pose at one moment: Euler degrees and a local shift.
struct PoseKey {
  float time = 0.0f;
  Vector3 rotation;
  Vector3 position;
};

struct PoseTrack {
  /// Child names from the animated object down, '/' between them ("Arm/Hand").
  std::string path;
  /// Sorted by time (AnimationClip::SetTracks keeps them so).
  std::vector<PoseKey> keys;
};

/// The offset of `track` at `time` seconds into the clip (rest pose for a track with no keys).
PoseKey SamplePose(const PoseTrack& track, float time);

}  // namespace Engine
