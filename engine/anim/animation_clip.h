// `AnimationClip`: one animation: a length, whether it loops, an optional speed parameter, named
// events at set times, and pose tracks that move the model's parts (the swing of the pickaxe,
// the legs of a walk). The game reads only the timing; the poses are for the eye, so a part a
// track moves must hold nothing the game measures (colliders, anchors it reads).
#pragma once

#include <string>
#include <vector>

#include "engine/anim/pose_track.h"
#include "engine/core/asset.h"

namespace Engine {

/// A named moment of a clip, such as the swing's impact.
struct AnimationEvent {
  float time = 0.0f;
  std::string name;
};

class AnimationClip : public Asset {
 public:
  using Asset::Asset;

  /// Seconds of one play at speed 1.
  float length = 1.0f;
  bool loop = false;
  /// Name of a float parameter that multiplies the play speed (for example "mineSpeed"); empty
  /// for none.
  std::string speedParameter;

  /// Adds an event; events stay sorted by time, equal times in the order added.
  void AddEvent(std::string name, float time);
  /// Replaces every event (content sets them this way); sorted as AddEvent keeps them.
  void SetEvents(std::vector<AnimationEvent> events);
  const std::vector<AnimationEvent>& Events() const { return events_; }

  /// Replaces every pose track, each one's keys sorted by time (equal times in content order).
  void SetTracks(std::vector<PoseTrack> tracks);
  const std::vector<PoseTrack>& Tracks() const { return tracks_; }
  /// The track that moves `path`, or nullptr.
  const PoseTrack* TrackFor(const std::string& path) const;

  /// What is wrong with the clip for content checks: a length below zero, events outside
  /// 0..length, a track with no path or no keys, or keys outside the clip. Empty when the clip
  /// is sound.
  std::vector<std::string> Problems() const override;

 private:
  void TrackProblems(size_t index, std::vector<std::string>& problems) const;

  std::vector<AnimationEvent> events_;
  std::vector<PoseTrack> tracks_;
};

}  // namespace Engine
