// `Animator`: runs an AnimatorController on a scene object: parameter values, the current
// state and how far its clip has played, and the clip events that call into the object.
//
// Each frame, in the late-update phase (so it sees every parameter written in this frame's
// physics steps and updates, whatever the creation order), the animator
// 1. takes at most one transition: any-state transitions first, then the current state's; the
//    first whose conditions (and exit time) hold wins, consumes its triggers and restarts the
//    target state at time 0; a trigger no transition used stays set;
// 2. advances the state by game delta time x `speed` x the state's speed x the clip's speed
//    parameter (when the clip names one);
// 3. fires every clip event whose time was crossed (entering a state counts time 0), in time
//    order, once per crossing: a looping clip fires again on every loop, and a frame that crosses
//    two events (or two loops) fires each of them. Receivers are found on this object and its
//    active children (see animation_event_receiver.h); one that is destroyed by an earlier
//    handler of the same frame is skipped, and the step ends if the animator itself is.
// 4. poses the parts the controller's clips move (clip_poser.h) for the state it ended in.
// Transitions are instant (no blending). Parameter names that do not exist, or a value of the
// wrong kind, are reported once per name and otherwise ignored. Every SetTrigger is counted, so a
// front-end sees each fire once even when a transition consumed the trigger in the same frame.
// Deactivating the object returns to the entry state with the default values unless
// `keepStateOnDisable` is set. A frame step allocates nothing once the receiver list has grown to
// the object's size.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/anim/animation_event_receiver.h"
#include "engine/anim/animator_controller.h"
#include "engine/anim/clip_poser.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace Engine {

class Animator final : public Behaviour {
 public:
  /// Multiplies the play speed of every state; 0 holds the pose, negative counts as 0.
  float speed = 1.0f;
  bool keepStateOnDisable = false;

  /// Starts the controller afresh: default parameter values, its entry state at time 0.
  void SetController(Ref<AnimatorController> controller);
  AnimatorController* Controller() const { return controller_.Get(); }

  void SetFloat(std::string_view name, float value);
  float GetFloat(std::string_view name) const;
  void SetBool(std::string_view name, bool value);
  /// Also reads whether a trigger is set.
  bool GetBool(std::string_view name) const;
  void SetInteger(std::string_view name, int value);
  int GetInteger(std::string_view name) const;
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  bool HasParameter(std::string_view name) const;
  /// Every parameter with its live value (bools and triggers hold theirs in boolValue), in the
  /// controller's order.
  const std::vector<AnimatorParameter>& Parameters() const { return values_; }

  /// Trigger fires of the whole run so far, every animator's together: each SetTrigger of a
  /// trigger that exists counts one. A reader keeps the number it last saw as its mark.
  static uint64_t TriggerFires() { return triggerFires_; }
  /// Whether parameter `index` is a trigger set since the run's fires stood at `mark`.
  bool TriggerFiredSince(size_t index, uint64_t mark) const {
    return index < firedAt_.size() && firedAt_[index] > mark;
  }

  /// Index of the current state in the controller, or -1 with no controller or no states.
  int CurrentStateIndex() const { return state_; }
  /// Name of the current state, or the empty string.
  const std::string& CurrentStateName() const;
  bool IsInState(std::string_view name) const { return CurrentStateName() == name; }
  /// Seconds the current state has played (speed included).
  double StateTime() const { return time_; }
  /// Plays of the current clip so far: 0.5 halfway through the first, 2.25 a quarter into the
  /// third for a looping clip. A state without a clip or with a zero-length clip reads 1.
  float NormalizedTime() const;

  void OnLateUpdate() override;
  void OnDisable() override;

 private:
  struct Receiver {
    Ref<Component> component;
    AnimationEventReceiver* receiver = nullptr;
  };

  const AnimatorState* CurrentState() const;
  const AnimationClip* CurrentClip() const;
  void Restart();
  void Enter(int state);
  void Take(const AnimatorTransition& transition);

  /// Index of the live parameter of that name and kind (`alsoAccepted` is a second kind that
  /// fits), or -1 after reporting a missing name or a wrong kind.
  int ParameterIndex(std::string_view name, AnimatorParameterType wanted,
                     AnimatorParameterType alsoAccepted) const;
  int FindValue(std::string_view name) const;
  float ClipSpeedFactor(const AnimationClip& clip) const;
  void TakeTransition();
  bool Holds(const AnimatorTransition& transition) const;
  bool Holds(const AnimatorCondition& condition) const;

  void Advance(double delta);
  /// Seconds into one play of the current clip: wrapped for a looping clip, held at its end.
  float ClipTime(const AnimationClip& clip) const;
  void PoseParts();
  /// Fires the events in (from, to], or [from, to] when `includeFrom`; false once the step must
  /// end (the animator died, was switched off or restarted by a handler).
  bool FireEvents(const AnimationClip& clip, double from, double to, bool includeFrom);
  bool FireEventsOfOnePlay(const AnimationClip& clip, double playStart, double from, double to,
                           bool includeFrom);
  bool Fire(const std::string& name);
  void CollectReceivers(SceneObject& object);
  /// True the first time a warning of that kind is asked for under that name.
  bool FirstWarning(char kind, std::string_view name) const;
  std::string Who() const;

  Ref<AnimatorController> controller_;
  std::vector<AnimatorParameter> values_;
  /// Per parameter, the run's fire count just after its last SetTrigger (0: never set).
  std::vector<uint64_t> firedAt_;
  inline static uint64_t triggerFires_ = 0;
  int state_ = -1;
  double time_ = 0.0;
  /// Events at the state's time 0 have not fired yet.
  bool freshState_ = false;
  /// Changes on every restart, so a handler that restarts the animator ends the event loop.
  unsigned generation_ = 0;
  std::vector<Receiver> receivers_;
  ClipPoser poser_;
  mutable std::vector<std::pair<char, std::string>> warned_;
};

}  // namespace Engine
