/*
 * Samples a track by holding its end keys and blending linearly between the two keys around the
 * time.
 */
#include "engine/anim/pose_track.h"

#include <algorithm>

namespace Engine {

PoseKey SamplePose(const PoseTrack& track, float time) {
  const std::vector<PoseKey>& keys = track.keys;
  if (keys.empty()) return PoseKey{time, {}, {}};
  if (time <= keys.front().time) return keys.front();
  if (time >= keys.back().time) return keys.back();
  // The returns above keep `next` off both ends, and a.time <= time < b.time keeps the divisor
  // positive: keys at 1 and 3 give t = 0.25 at 1.5.
  const auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                     [](float t, const PoseKey& k) { return t < k.time; });
  const PoseKey& a = *(next - 1);
  const PoseKey& b = *next;
  const float t = (time - a.time) / (b.time - a.time);
  return PoseKey{time, Vector3::LerpUnclamped(a.rotation, b.rotation, t),
                 Vector3::LerpUnclamped(a.position, b.position, t)};
}

}  // namespace Engine
