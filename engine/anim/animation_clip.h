// `AnimationClip`: one animation as the state machine sees it: a length, whether it loops, an
// optional speed parameter and named events at set times. The poses themselves belong to the
// front-end; the core only needs the timing.
#pragma once

#include <string>
#include <vector>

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

  /// What is wrong with the clip for content checks: a length below zero, events outside
  /// 0..length. Empty when the clip is sound.
  std::vector<std::string> Problems() const override;

 private:
  std::vector<AnimationEvent> events_;
};

}  // namespace Engine
