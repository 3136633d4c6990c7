// `ButtonClickSound`: gives the button on its own object the game's click, the sound manager's
// button sound, which every button shares so that one asset changes them all.
#pragma once

#include "engine/core/behaviour.h"

namespace Lodestride::Audio {

class ButtonClickSound : public Engine::Behaviour {
 public:
  /// The sound player's PlayButton.
  void Click();

  void OnCreate() override;
  void OnDestroy() override;
};

}  // namespace Lodestride::Audio
