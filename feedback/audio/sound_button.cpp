/*
 * Keeps the sound buttons in step with the enabled flag of the sound player's manager. That flag
 * is the only record of the choice: Click and SetSoundOn write it, then UpdateButton reads it back
 * through SoundOn and shows one of the two looks. Click refreshes just its own button, SetSoundOn
 * the ones it finds in the scene.
 */
#include "feedback/audio/sound_button.h"

#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "feedback/audio/lodestride_audios.h"

namespace Lodestride::Audio {
namespace {

Quillon::Audio::AudioManager* Manager() {
  LodestrideAudios* player = LodestrideAudios::Instance();
  return player != nullptr ? player->AudioManager() : nullptr;
}

}  // namespace

bool SoundButton::SoundOn() {
  const Quillon::Audio::AudioManager* manager = Manager();
  return manager != nullptr && manager->IsEnabled();
}

void SoundButton::SetSoundOn(Engine::Scene& scene, bool on) {
  if (Quillon::Audio::AudioManager* manager = Manager()) manager->SetEnable(on);
  // Must follow SetEnable, because UpdateButton reads the manager and not `on`. Without a manager
  // the buttons show the off look even when `on` is true.
  for (SoundButton* button : scene.FindObjectsOfType<SoundButton>(true)) button->UpdateButton();
}

void SoundButton::Click() {
  if (Quillon::Audio::AudioManager* manager = Manager()) manager->SetEnable(!manager->IsEnabled());
  UpdateButton();
}

void SoundButton::UpdateButton() {
  const bool on = SoundOn();
  if (Engine::SceneObject* look = buttonOn.Get()) look->SetActive(on);
  if (Engine::SceneObject* look = buttonOff.Get()) look->SetActive(!on);
}

void SoundButton::OnCreate() {
  if (Engine::Button* button = Owner().GetComponent<Engine::Button>()) button->onClick.Subscribe(this, &SoundButton::Click);
}

void SoundButton::OnDestroy() {
  if (Engine::Button* button = Owner().GetComponent<Engine::Button>()) button->onClick.Unsubscribe(this, &SoundButton::Click);
}

void SoundButton::Describe(Engine::Describer<SoundButton>& d) {
  d.Field("buttonOn", &SoundButton::buttonOn);
  d.Field("buttonOff", &SoundButton::buttonOff);
}

}  // namespace Lodestride::Audio
