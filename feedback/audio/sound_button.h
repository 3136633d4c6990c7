// `SoundButton`: the settings button that turns every sound effect off and on for the run (the
// page also silences its music and remembers the choice). It flips the switch of the sound
// player's manager and shows one of its two looks; a button on the same object calls its Click.
#pragma once

#include "engine/content/describe.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"

namespace Engine {
class Scene;
}  // namespace Engine

namespace Lodestride::Audio {

class SoundButton : public Engine::Behaviour {
 public:
  /// Shown while sound is on, and while it is off.
  Engine::Ref<Engine::SceneObject> buttonOn;
  Engine::Ref<Engine::SceneObject> buttonOff;

  /// Flips sound on or off, then shows the look that says which.
  void Click();
  /// Shows the look of the sound player's switch; off without a manager to play anything.
  void UpdateButton();

  /// Whether the sound player's manager plays sounds now.
  static bool SoundOn();
  /// Sets the switch and shows the look on every sound button of `scene` (the page applies the
  /// player's remembered choice this way).
  static void SetSoundOn(Engine::Scene& scene, bool on);

  /// Listens to the button on its own object, when there is one.
  void OnCreate() override;
  void OnStart() override { UpdateButton(); }
  void OnDestroy() override;

  static void Describe(Engine::Describer<SoundButton>& d);
};

}  // namespace Lodestride::Audio
