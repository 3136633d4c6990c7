// `MinerAnimationEvents`: sits on the character model and hears its animator's clip events;
// the swing's impact event "Mine" strikes through the miner.
#pragma once

#include <string_view>

#include "engine/anim/animation_event_receiver.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace Engine {
template <class T>
class Describer;
}  // namespace Engine

namespace Lodestride {

class Miner;

class MinerAnimationEvents : public Engine::Behaviour, public Engine::AnimationEventReceiver {
 public:
  static constexpr std::string_view kMineEvent = "Mine";

  Engine::Ref<Miner> miner;

  /// The impact of the swing; a model with no miner set strikes nothing.
  void Mine();
  bool OnAnimationEvent(std::string_view name) override;

  static void Describe(Engine::Describer<MinerAnimationEvents>& d);
};

}  // namespace Lodestride
