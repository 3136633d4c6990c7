/*
 * Holds a clip's events and pose tracks in time order and lists what is wrong with them. Sorting
 * happens as data comes in, so readers can walk events and keys forward and stop early. Bad times
 * are accepted by the setters and show up only when Problems is called.
 */
#include "engine/anim/animation_clip.h"

#include <algorithm>

#include "engine/core/number_text.h"

namespace Engine {

void AnimationClip::AddEvent(std::string name, float time) {
  // upper_bound finds the place after all events of the same time: adding 0.5 to 0.2, 0.5, 0.9
  // puts it third. This needs events_ sorted already, which both ways of filling it ensure.
  const auto after = std::upper_bound(events_.begin(), events_.end(), time,
                                      [](float t, const AnimationEvent& e) { return t < e.time; });
  events_.insert(after, AnimationEvent{time, std::move(name)});
}

void AnimationClip::SetEvents(std::vector<AnimationEvent> events) {
  // A stable sort keeps events of equal time in the order given, which is also their firing order.
  std::stable_sort(
      events.begin(), events.end(),
      [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
  events_ = std::move(events);
}

void AnimationClip::SetTracks(std::vector<PoseTrack> tracks) {
  for (PoseTrack& track : tracks) {
    std::stable_sort(track.keys.begin(), track.keys.end(),
                     [](const PoseKey& a, const PoseKey& b) { return a.time < b.time; });
  }
  tracks_ = std::move(tracks);
}

const PoseTrack* AnimationClip::TrackFor(const std::string& path) const {
  for (const PoseTrack& track : tracks_) {
    // The first track wins if two share a path. The pointer goes into tracks_, so it must not be
    // used after SetTracks replaces the list.
    if (track.path == path) return &track;
  }
  return nullptr;
}

void AnimationClip::TrackProblems(size_t index, std::vector<std::string>& problems) const {
  const PoseTrack& track = tracks_[index];
  const std::string where = "clip \"" + Name() + "\": track " + std::to_string(index) + " (\"" +
                            track.path + "\"): ";
  if (track.path.empty()) problems.push_back(where + "has no path");
  if (track.keys.empty()) problems.push_back(where + "has no keys");
  for (const PoseKey& key : track.keys) {
    // Both ends count as inside: for a length of 1, a key at 1 passes and one at 1.2 is reported.
    // With a length below 0 no time can pass, so every key is listed as well.
    if (key.time >= 0.0f && key.time <= length) continue;
    problems.push_back(where + "a key at " + NumberText::FormatPersisted(key.time) +
                       " s lies outside the clip");
  }
}

std::vector<std::string> AnimationClip::Problems() const {
  std::vector<std::string> problems;
  const std::string where = "clip \"" + Name() + "\": ";
  if (length < 0.0f) {
    problems.push_back(where + "length " + NumberText::FormatPersisted(length) + " is below 0");
  }
  for (const AnimationEvent& e : events_) {
    if (e.time >= 0.0f && e.time <= length) continue;
    problems.push_back(where + "event \"" + e.name + "\" at " +
                       NumberText::FormatPersisted(e.time) + " s lies outside the clip");
  }
  for (size_t i = 0; i < tracks_.size(); ++i) TrackProblems(i, problems);
  return problems;
}

}  // namespace Engine
