// `AnimatorController`: the state machine an Animator runs, shared content like any asset.
// Parameters (float, int, bool, trigger) with their defaults; states, each playing one clip;
// transitions from one state (or from any state) to another when all their conditions hold,
// optionally only once the clip has played to its exit time. The controller is read-only at
// run time: every Animator keeps its own parameter values and current state.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animation_clip.h"
#include "engine/core/asset.h"
#include "engine/core/ref.h"

namespace Engine {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

/// A parameter and its value: the default in a controller, the live value in an Animator.
/// Bools and triggers keep their state in `boolValue`.
struct AnimatorParameter {
  std::string name;
  AnimatorParameterType type = AnimatorParameterType::Float;
  float floatValue = 0.0f;
  int intValue = 0;
  bool boolValue = false;
};

enum class AnimatorConditionMode {
  If,         // bool true, or trigger set
  IfNot,      // bool false
  Greater,    // float or int above the threshold
  Less,       // float or int below the threshold
  Equals,     // int equal to the threshold
  NotEquals,  // int different from the threshold
};

struct AnimatorCondition {
  std::string parameter;
  AnimatorConditionMode mode = AnimatorConditionMode::If;
  float threshold = 0.0f;
};

struct AnimatorState {
  std::string name;
  Ref<AnimationClip> clip;
  /// Multiplies the clip's play speed.
  float speed = 1.0f;
};

inline constexpr int kAnyState = -1;

struct AnimatorTransition {
  /// Index of the state it leaves, or kAnyState.
  int from = kAnyState;
  int to = 0;
  /// All must hold; triggers named here are consumed when the transition is taken.
  std::vector<AnimatorCondition> conditions;
  /// Only once the state's normalized time (1 = one full play of the clip) reaches exitTime.
  bool hasExitTime = false;
  float exitTime = 1.0f;
  /// For any-state transitions: whether it may restart the state it leads to.
  bool canTransitionToSelf = true;
};

class AnimatorController : public Asset {
 public:
  using Asset::Asset;

  std::vector<AnimatorParameter> parameters;
  std::vector<AnimatorState> states;
  /// Any-state transitions are tried first, then those of the current state, each group in
  /// this order; the first whose conditions hold is taken.
  std::vector<AnimatorTransition> transitions;
  /// The state an Animator starts in.
  int entryState = 0;

  void AddFloat(std::string name, float value = 0.0f);
  void AddInt(std::string name, int value = 0);
  void AddBool(std::string name, bool value = false);
  void AddTrigger(std::string name);
  /// Adds a state and answers its index.
  int AddState(std::string name, Ref<AnimationClip> clip, float speed = 1.0f);

  /// Index of the parameter or state of that name, or -1.
  int FindParameter(std::string_view name) const;
  int FindState(std::string_view name) const;

  /// What is wrong with the controller for content checks (unknown states or parameters,
  /// conditions that do not fit their parameter, transitions that would fire every frame,
  /// states without a clip, problems of the clips). Empty when the controller is sound.
  std::vector<std::string> Problems() const override;

 private:
  void CheckTransition(const AnimatorTransition& t, std::vector<std::string>& problems) const;
  bool ValidState(int index) const { return index >= 0 && index < static_cast<int>(states.size()); }
};

}  // namespace Engine
