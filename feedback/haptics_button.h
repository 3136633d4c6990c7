// `HapticsButton`: the settings button that mutes and unmutes vibration. It swaps between its
// two looks and flips the vibrator's mute switch; the choice is not saved, so every run starts
// with vibration on. A button on the same object calls its Click.
#pragma once

#include "engine/content/describe.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"

namespace QuilHaptics {

class HapticsButton : public Engine::Behaviour {
 public:
  /// Shown while vibration is on, and while it is off.
  Engine::Ref<Engine::SceneObject> buttonOn;
  Engine::Ref<Engine::SceneObject> buttonOff;
  bool hapticsOn = true;

  void Click();

  /// Listens to the button on its own object, when there is one.
  void OnCreate() override;
  void OnDestroy() override;

  static void Describe(Engine::Describer<HapticsButton>& d);

 private:
  void ShowLook();
};

}  // namespace QuilHaptics
