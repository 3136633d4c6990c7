// `AnimationEventReceiver`: how a component hears the named events of the clips an Animator
// plays (the swing's impact, a footstep). A component on the Animator's object or on one of
// its active children implements it next to its other bases:
//
//   class MinerAnimationEvents : public Engine::Behaviour, public Engine::AnimationEventReceiver {
//     bool OnAnimationEvent(std::string_view name) override {
//       if (name != "Mine") return false;
//       Mine();
//       return true;
//     }
//   };
//
// Nothing has to be registered, so a template copy or a swapped character model hears its own
// animator's events at once, and a destroyed receiver is simply no longer found.
#pragma once

#include <string_view>

namespace Engine {

class AnimationEventReceiver {
 public:
  /// Called once for each crossing of an event's time; answers whether `name` is one this
  /// receiver handles (an event no receiver handles is reported once per animator).
  virtual bool OnAnimationEvent(std::string_view name) = 0;

 protected:
  ~AnimationEventReceiver() = default;
};

}  // namespace Engine
