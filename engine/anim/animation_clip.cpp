/*
 * Keeps a clip's events sorted by time whichever way they are set, and reports bad timing as text
 * instead of rejecting it.
 */
#include "engine/anim/animation_clip.h"

#include <algorithm>

#include "engine/core/number_text.h"

namespace Engine {

void AnimationClip::AddEvent(std::string name, float time) {
  // upper_bound finds the first strictly later event, so adding 0.5 to events at 0.2, 0.5 and 0.9
  // places it after the existing 0.5.
  const auto after = std::upper_bound(events_.begin(), events_.end(), time,
                                      [](float t, const AnimationEvent& e) { return t < e.time; });
  events_.insert(after, AnimationEvent{time, std::move(name)});
}

void AnimationClip::SetEvents(std::vector<AnimationEvent> events) {
  std::stable_sort(
      events.begin(), events.end(),
      [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
  events_ = std::move(events);
}

std::vector<std::string> AnimationClip::Problems() const {
  std::vector<std::string> problems;
  const std::string where = "clip \"" + Name() + "\": ";
  if (length < 0.0f) {
    problems.push_back(where + "length " + NumberText::FormatPersisted(length) + " is below 0");
  }
  for (const AnimationEvent& e : events_) {
    // Testing for the valid range and negating by continue means a NaN time is reported too.
    if (e.time >= 0.0f && e.time <= length) continue;
    problems.push_back(where + "event \"" + e.name + "\" at " +
                       NumberText::FormatPersisted(e.time) + " s lies outside the clip");
  }
  return problems;
}

}  // namespace Engine
