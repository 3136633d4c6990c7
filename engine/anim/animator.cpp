/*
 * Steps a state machine once per frame and calls the receivers of the clip events it passes. The
 * controller supplies the states, transitions and default parameters; the live values are a copy
 * kept here, which the setters write and the transition conditions read. OnLateUpdate takes a
 * transition, advances time, fires events and then poses the parts, in that order. Handlers run in
 * the middle of this and may disable or restart the animator, so generation_ and the checks after
 * each call decide whether the step goes on.
 */
#include "engine/anim/animator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"

namespace Engine {
namespace {

// The kind is stored beside the name, so the same name can be reported once as a parameter, once
// in a condition and once as an event.
constexpr char kParameterWarning = 'p';
constexpr char kConditionWarning = 'c';
constexpr char kEventWarning = 'e';
constexpr char kControllerWarning = 'n';

const char* KindText(AnimatorParameterType type) {
  switch (type) {
    case AnimatorParameterType::Float: return "a float";
    case AnimatorParameterType::Int: return "an int";
    case AnimatorParameterType::Bool: return "a bool";
    case AnimatorParameterType::Trigger: return "a trigger";
  }
  return "unknown";
}

using Kind = AnimatorParameterType;

// NaN fails the comparison and so counts as 0 too, which keeps time from running backwards or
// turning into NaN through a speed.
double NonNegative(float factor) { return factor > 0.0f ? static_cast<double>(factor) : 0.0; }

}  // namespace

void Animator::SetController(Ref<AnimatorController> controller) {
  controller_ = std::move(controller);
  poser_.Reset();
  Restart();
}

void Animator::Restart() {
  // Raised before anything else, even with no controller, so that Fire notices a restart made by a
  // handler.
  ++generation_;
  state_ = -1;
  const AnimatorController* controller = Controller();
  if (controller == nullptr) {
    values_.clear();
    firedAt_.clear();
    return;
  }
  // A copy, so changing a parameter here leaves the controller's defaults as they are. firedAt_ is
  // sized to match and shares its indices with values_.
  values_ = controller->parameters;
  firedAt_.assign(values_.size(), 0);
  const int entry = controller->entryState;
  // With an entry index out of range state_ stays -1, and OnLateUpdate then does nothing.
  if (entry >= 0 && entry < static_cast<int>(controller->states.size())) Enter(entry);
}

void Animator::Enter(int state) {
  state_ = state;
  time_ = 0.0;
  freshState_ = true;
}

// Parameters.

int Animator::FindValue(std::string_view name) const {
  for (size_t i = 0; i < values_.size(); ++i) {
    if (values_[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

int Animator::ParameterIndex(std::string_view name, AnimatorParameterType wanted,
                             AnimatorParameterType alsoAccepted) const {
  if (Controller() == nullptr) {
    // The empty name makes this one warning per animator, whatever parameters are asked for while
    // it has no controller.
    if (FirstWarning(kControllerWarning, {})) Log::Warning(Who() + ": no animator controller");
    return -1;
  }
  const int index = FindValue(name);
  if (index < 0) {
    if (FirstWarning(kParameterWarning, name)) {
      Log::Warning(Who() + ": no parameter \"" + std::string(name) + "\"");
    }
    return -1;
  }
  const AnimatorParameterType type = values_[static_cast<size_t>(index)].type;
  if (type == wanted || type == alsoAccepted) return index;
  if (FirstWarning(kParameterWarning, name)) {
    Log::Warning(Who() + ": parameter \"" + std::string(name) + "\" is " + KindText(type) +
                 ", not " + KindText(wanted));
  }
  return -1;
}

void Animator::SetFloat(std::string_view name, float value) {
  const int i = ParameterIndex(name, Kind::Float, Kind::Float);
  if (i >= 0) values_[static_cast<size_t>(i)].floatValue = value;
}

float Animator::GetFloat(std::string_view name) const {
  const int i = ParameterIndex(name, Kind::Float, Kind::Float);
  return i >= 0 ? values_[static_cast<size_t>(i)].floatValue : 0.0f;
}

void Animator::SetBool(std::string_view name, bool value) {
  const int i = ParameterIndex(name, Kind::Bool, Kind::Bool);
  if (i >= 0) values_[static_cast<size_t>(i)].boolValue = value;
}

bool Animator::GetBool(std::string_view name) const {
  // Triggers can be read here but not written by SetBool, so setting one goes through SetTrigger
  // and is counted.
  const int i = ParameterIndex(name, Kind::Bool, Kind::Trigger);
  return i >= 0 && values_[static_cast<size_t>(i)].boolValue;
}

void Animator::SetInteger(std::string_view name, int value) {
  const int i = ParameterIndex(name, Kind::Int, Kind::Int);
  if (i >= 0) values_[static_cast<size_t>(i)].intValue = value;
}

int Animator::GetInteger(std::string_view name) const {
  const int i = ParameterIndex(name, Kind::Int, Kind::Int);
  return i >= 0 ? values_[static_cast<size_t>(i)].intValue : 0;
}

void Animator::SetTrigger(std::string_view name) {
  const int i = ParameterIndex(name, Kind::Trigger, Kind::Trigger);
  if (i < 0) return;
  values_[static_cast<size_t>(i)].boolValue = true;
  // The count is raised first, so the first fire is stamped 1 and lies above a mark of 0. A reader
  // whose mark is 41 sees a fire stamped 42, even if a transition has already cleared the flag.
  firedAt_[static_cast<size_t>(i)] = ++triggerFires_;
}

void Animator::ResetTrigger(std::string_view name) {
  const int i = ParameterIndex(name, Kind::Trigger, Kind::Trigger);
  // Only the flag is cleared; the stamp in firedAt_ stays, so TriggerFiredSince still reports the
  // fire.
  if (i >= 0) values_[static_cast<size_t>(i)].boolValue = false;
}

bool Animator::HasParameter(std::string_view name) const { return FindValue(name) >= 0; }

// State.

const AnimatorState* Animator::CurrentState() const {
  const AnimatorController* controller = Controller();
  if (controller == nullptr || state_ < 0) return nullptr;
  if (state_ >= static_cast<int>(controller->states.size())) return nullptr;
  return &controller->states[static_cast<size_t>(state_)];
}

const AnimationClip* Animator::CurrentClip() const {
  const AnimatorState* state = CurrentState();
  return state != nullptr ? state->clip.Get() : nullptr;
}

const std::string& Animator::CurrentStateName() const {
  // The result is returned by reference, so the empty name has to outlive the call.
  static const std::string none;
  const AnimatorState* state = CurrentState();
  return state != nullptr ? state->name : none;
}

float Animator::NormalizedTime() const {
  const AnimationClip* clip = CurrentClip();
  // Reading 1 lets a state with nothing to play meet any exit time up to 1 at once.
  if (clip == nullptr || clip->length <= 0.0f) return 1.0f;
  return static_cast<float>(time_ / static_cast<double>(clip->length));
}

// Frame step.

void Animator::OnLateUpdate() {
  // The steps below use Controller() and CurrentState() without a null check and rely on this
  // return.
  if (CurrentState() == nullptr) return;
  TakeTransition();
  // Read after TakeTransition, so a newly entered state already advances in this frame at its own
  // speed.
  const AnimatorState& state = *CurrentState();
  const AnimationClip* clip = state.clip.Get();
  const double clipFactor = clip != nullptr ? ClipSpeedFactor(*clip) : 1.0;
  Advance(static_cast<double>(Time::DeltaTime()) * NonNegative(speed) * NonNegative(state.speed) *
          clipFactor);
  // An event handler may have ended or restarted this animator.
  if (IsAlive() && IsActiveAndEnabled() && CurrentState() != nullptr) PoseParts();
}

float Animator::ClipTime(const AnimationClip& clip) const {
  const double length = clip.length;
  if (length <= 0.0) return 0.0f;
  if (!clip.loop) return static_cast<float>(std::min(time_, length));
  // Takes off the whole plays: with length 2 and time 5 it gives 5 - 2 * 2 = 1. time_ itself is
  // never wrapped, because NormalizedTime and the event search count plays from it.
  return static_cast<float>(time_ - std::floor(time_ / length) * length);
}

void Animator::PoseParts() {
  const AnimationClip* clip = CurrentClip();
  poser_.Pose(Owner(), *Controller(), clip, clip != nullptr ? ClipTime(*clip) : 0.0f);
}

void Animator::OnDisable() {
  if (!keepStateOnDisable) Restart();
}

float Animator::ClipSpeedFactor(const AnimationClip& clip) const {
  if (clip.speedParameter.empty()) return 1.0f;
  const int i = ParameterIndex(clip.speedParameter, Kind::Float, Kind::Float);
  // A missing or wrongly typed speed parameter plays at normal speed, while one that exists with a
  // value of 0 or below stops the clip.
  if (i < 0) return 1.0f;
  return static_cast<float>(NonNegative(values_[static_cast<size_t>(i)].floatValue));
}

void Animator::TakeTransition() {
  const std::vector<AnimatorTransition>& transitions = Controller()->transitions;
  for (const AnimatorTransition& t : transitions) {
    // Without the self check, an any-state transition on a bool that stays true would re-enter its
    // state every frame and hold it at time 0.
    if (t.from != kAnyState || (!t.canTransitionToSelf && t.to == state_)) continue;
    // The first match ends the search even if Take then refuses its target, so the order in the
    // controller sets the priority.
    if (Holds(t)) return Take(t);
  }
  for (const AnimatorTransition& t : transitions) {
    if (t.from == state_ && Holds(t)) return Take(t);
  }
}

bool Animator::Holds(const AnimatorTransition& transition) const {
  // Normalized time keeps growing over loops, so an exit time of 0.75 is met from 0.75 onwards,
  // also at 1.2 in the second play. all_of is true for an empty list, so a transition with no
  // conditions depends on the exit time alone.
  if (transition.hasExitTime && NormalizedTime() < transition.exitTime) return false;
  return std::all_of(transition.conditions.begin(), transition.conditions.end(),
                     [this](const AnimatorCondition& c) { return Holds(c); });
}

bool Animator::Holds(const AnimatorCondition& condition) const {
  const int index = FindValue(condition.parameter);
  if (index < 0) {
    if (FirstWarning(kConditionWarning, condition.parameter)) {
      Log::Warning(Who() + ": a transition names no parameter \"" + condition.parameter + "\"");
    }
    return false;
  }
  const AnimatorParameter& p = values_[static_cast<size_t>(index)];
  const bool isFlag = p.type == Kind::Bool || p.type == Kind::Trigger;
  const bool isInt = p.type == Kind::Int;
  const float number = isInt ? static_cast<float>(p.intValue) : p.floatValue;
  // Equality compares whole numbers, so a threshold of 2.6 is matched by 3. Greater and Less use
  // the threshold unrounded.
  const int wholeThreshold = static_cast<int>(std::lround(condition.threshold));
  switch (condition.mode) {
    case AnimatorConditionMode::If: return isFlag && p.boolValue;
    // Triggers are left out here: an unset trigger does not satisfy IfNot. A mode that does not
    // suit the parameter's type is simply false.
    case AnimatorConditionMode::IfNot: return p.type == Kind::Bool && !p.boolValue;
    case AnimatorConditionMode::Greater: return !isFlag && number > condition.threshold;
    case AnimatorConditionMode::Less: return !isFlag && number < condition.threshold;
    case AnimatorConditionMode::Equals: return isInt && p.intValue == wholeThreshold;
    case AnimatorConditionMode::NotEquals: return isInt && p.intValue != wholeThreshold;
  }
  return false;
}

void Animator::Take(const AnimatorTransition& transition) {
  // Checked before the triggers are cleared, so a transition with a bad target uses none up.
  if (transition.to < 0 || transition.to >= static_cast<int>(Controller()->states.size())) return;
  for (const AnimatorCondition& c : transition.conditions) {
    const int index = FindValue(c.parameter);
    if (index < 0) continue;
    AnimatorParameter& p = values_[static_cast<size_t>(index)];
    if (p.type == Kind::Trigger) p.boolValue = false;
  }
  Enter(transition.to);
}

// Clip events.

void Animator::Advance(double delta) {
  const double from = time_;
  const bool includeFrom = freshState_;
  time_ += delta;
  // Cleared before any handler runs. A handler that restarts the animator sets it again through
  // Enter, and clearing it afterwards would lose the new state's events at time 0.
  freshState_ = false;
  const AnimationClip* clip = CurrentClip();
  // Without movement the span is empty, unless the state was just entered: its events at time 0
  // fire even at speed 0.
  if (clip == nullptr || clip->Events().empty() || (delta <= 0.0 && !includeFrom)) return;
  FireEvents(*clip, from, time_, includeFrom);
}

bool Animator::FireEvents(const AnimationClip& clip, double from, double to, bool includeFrom) {
  const double length = clip.length;
  // A looping clip of zero length must also go this way, since the loop below divides by the
  // length.
  if (!clip.loop || length <= 0.0) return FireEventsOfOnePlay(clip, 0.0, from, to, includeFrom);
  // Starts at the play that contains `from`. With length 1, an event at 0.2 and a step from 0.9 to
  // 2.3, plays 0, 1 and 2 are searched: 0.2 is already past, and 1.2 and 2.2 fire.
  for (double play = std::floor(from / length); play * length <= to; play += 1.0) {
    if (!FireEventsOfOnePlay(clip, play * length, from, to, includeFrom)) return false;
  }
  return true;
}

bool Animator::FireEventsOfOnePlay(const AnimationClip& clip, double playStart, double from,
                                   double to, bool includeFrom) {
  for (const AnimationEvent& e : clip.Events()) {
    const double at = playStart + static_cast<double>(e.time);
    // Stopping here relies on the clip keeping its events sorted by time.
    if (at > to) break;
    // An event exactly at `from` fired in the step that ended there, so it is skipped unless the
    // state is fresh.
    if (at < from || (at == from && !includeFrom)) continue;
    if (!Fire(e.name)) return false;
  }
  return true;
}

bool Animator::Fire(const std::string& name) {
  const unsigned generation = generation_;
  receivers_.clear();
  CollectReceivers(Owner());
  bool handled = false;
  for (size_t i = 0; i < receivers_.size(); ++i) {
    Component* component = receivers_[i].component.Get();
    // Receivers were collected before the first handler ran, so each is checked again: an earlier
    // one may have destroyed it or deactivated its object.
    if (component == nullptr || !component->Owner().ActiveInHierarchy()) continue;
    // The call stands left of the ||, so every receiver hears the event even after one has handled
    // it.
    handled = receivers_[i].receiver->OnAnimationEvent(name) || handled;
    // A changed generation shows a restart even when the animator is active again. Going on would
    // fire the old clip's remaining events into the new state.
    if (!IsAlive() || !IsActiveAndEnabled() || generation_ != generation) {
      receivers_.clear();
      return false;
    }
  }
  receivers_.clear();
  if (!handled && FirstWarning(kEventWarning, name)) {
    Log::Warning(Who() + ": no receiver for animation event \"" + name + "\"");
  }
  return true;
}

void Animator::CollectReceivers(SceneObject& object) {
  // Returning here also leaves out everything below an inactive object.
  if (!object.ActiveInHierarchy()) return;
  for (const auto& component : object.Components()) {
    if (!component->IsAlive()) continue;
    if (auto* receiver = dynamic_cast<AnimationEventReceiver*>(component.get())) {
      // The Ref is kept beside the plain receiver pointer because only it can tell whether the
      // component still exists.
      receivers_.push_back({Ref<Component>(component.get()), receiver});
    }
  }
  for (Transform* child : object.GetTransform().Children()) CollectReceivers(child->Owner());
}

bool Animator::FirstWarning(char kind, std::string_view name) const {
  for (const auto& [warnedKind, warnedName] : warned_) {
    if (warnedKind == kind && warnedName == name) return false;
  }
  // The list is not emptied by a restart or a new controller, so a name once reported stays quiet
  // for this animator's lifetime.
  warned_.emplace_back(kind, std::string(name));
  return true;
}

std::string Animator::Who() const {
  return "Animator of \"" + (HasOwner() ? Owner().Name() : std::string()) + "\"";
}

}  // namespace Engine
