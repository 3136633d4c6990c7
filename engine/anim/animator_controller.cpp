/*
 * Builds the parameter and state lists of a controller, looks entries up by name, and checks the
 * finished content. The Add methods and the public lists accept anything; Problems is where
 * mistakes show, and it gathers them all as text instead of stopping at the first. It handles the
 * entry state and the states itself and passes each transition to CheckTransition. Transitions
 * refer to states by index but to parameters by name, so reordering the states changes what the
 * transitions mean.
 */
#include "engine/anim/animator_controller.h"

#include <utility>

namespace Engine {
namespace {

// Mirrors the kinds that Animator::Holds accepts for each mode; a pair refused here can never hold
// at run time. Change both together.
bool Fits(AnimatorConditionMode mode, AnimatorParameterType type) {
  switch (mode) {
    case AnimatorConditionMode::If:
      return type == AnimatorParameterType::Bool || type == AnimatorParameterType::Trigger;
    case AnimatorConditionMode::IfNot:
      return type == AnimatorParameterType::Bool;
    case AnimatorConditionMode::Greater:
    case AnimatorConditionMode::Less:
      return type == AnimatorParameterType::Float || type == AnimatorParameterType::Int;
    case AnimatorConditionMode::Equals:
    case AnimatorConditionMode::NotEquals:
      return type == AnimatorParameterType::Int;
  }
  return false;
}

}  // namespace

// The Add methods do not look for duplicates. The lookups answer the first match, so a second
// parameter of the same name cannot be reached by name.
void AnimatorController::AddFloat(std::string name, float value) {
  parameters.push_back({std::move(name), AnimatorParameterType::Float, value, 0, false});
}

void AnimatorController::AddInt(std::string name, int value) {
  parameters.push_back({std::move(name), AnimatorParameterType::Int, 0.0f, value, false});
}

void AnimatorController::AddBool(std::string name, bool value) {
  parameters.push_back({std::move(name), AnimatorParameterType::Bool, 0.0f, 0, value});
}

void AnimatorController::AddTrigger(std::string name) {
  parameters.push_back({std::move(name), AnimatorParameterType::Trigger, 0.0f, 0, false});
}

int AnimatorController::AddState(std::string name, Ref<AnimationClip> clip, float speed) {
  states.push_back({std::move(name), std::move(clip), speed});
  // The first state gets index 0, which is also the default entryState.
  return static_cast<int>(states.size()) - 1;
}

int AnimatorController::FindParameter(std::string_view name) const {
  for (size_t i = 0; i < parameters.size(); ++i) {
    if (parameters[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

int AnimatorController::FindState(std::string_view name) const {
  for (size_t i = 0; i < states.size(); ++i) {
    if (states[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

std::vector<std::string> AnimatorController::Problems() const {
  std::vector<std::string> problems;
  const std::string where = "animator controller \"" + Name() + "\": ";
  // A controller without states is not reported, although its entryState of 0 names nothing.
  if (!states.empty() && !ValidState(entryState)) {
    problems.push_back(where + "entry state " + std::to_string(entryState) + " does not exist");
  }
  for (const AnimatorState& state : states) {
    if (!state.clip) {
      problems.push_back(where + "state \"" + state.name + "\" has no clip");
      // The checks below read the clip, so a state without one ends here.
      continue;
    }
    // A clip shared by two states has its problems listed once for each.
    for (std::string& p : state.clip->Problems()) problems.push_back(where + std::move(p));
    const std::string& speedName = state.clip->speedParameter;
    if (speedName.empty()) continue;
    const int index = FindParameter(speedName);
    // The index is tested first, so -1 never reaches the list.
    if (index < 0 || parameters[static_cast<size_t>(index)].type != AnimatorParameterType::Float) {
      problems.push_back(where + "state \"" + state.name + "\" is sped by \"" + speedName +
                         "\", which is not a float parameter");
    }
  }
  for (const AnimatorTransition& t : transitions) CheckTransition(t, problems);
  return problems;
}

void AnimatorController::CheckTransition(const AnimatorTransition& t,
                                         std::vector<std::string>& problems) const {
  const auto stateName = [this](int index) {
    // kAnyState is -1, which ValidState would reject, so it has to be tested first.
    if (index == kAnyState) return std::string("any state");
    return ValidState(index) ? "\"" + states[static_cast<size_t>(index)].name + "\""
                             : "state " + std::to_string(index);
  };
  const std::string where = "animator controller \"" + Name() + "\": transition " +
                            stateName(t.from) + " -> " + stateName(t.to) + ": ";
  if (t.from != kAnyState && !ValidState(t.from)) {
    problems.push_back(where + "it leaves a state that does not exist");
  }
  if (!ValidState(t.to)) problems.push_back(where + "it leads to a state that does not exist");
  // An empty condition list counts as holding, so without an exit time nothing would delay the
  // transition.
  if (t.conditions.empty() && !t.hasExitTime) {
    problems.push_back(where + "it has neither a condition nor an exit time, so it fires every "
                               "frame");
  }
  // Conditions are checked even when an end of the transition is invalid, so one run shows every
  // mistake.
  for (const AnimatorCondition& c : t.conditions) {
    const int index = FindParameter(c.parameter);
    if (index < 0) {
      problems.push_back(where + "no parameter \"" + c.parameter + "\"");
    } else if (!Fits(c.mode, parameters[static_cast<size_t>(index)].type)) {
      problems.push_back(where + "the condition does not fit the kind of parameter \"" +
                         c.parameter + "\"");
    }
  }
}

}  // namespace Engine
