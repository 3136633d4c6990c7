/*
 * Plays the manager's button sound when the button on the same object is clicked, listening from
 * OnCreate until OnDestroy.
 */
#include "feedback/audio/button_click_sound.h"

#include "engine/core/scene_object.h"
#include "engine/ui/button.h"
#include "feedback/audio/lodestride_audios.h"

namespace Lodestride::Audio {

void ButtonClickSound::Click() {
  LodestrideAudios* player = LodestrideAudios::Instance();
  // Looked up at each click, so the player may appear after the button; without a player or
  // manager the click is silent.
  if (player != nullptr && player->AudioManager() != nullptr) player->AudioManager()->PlayButton();
}

void ButtonClickSound::OnCreate() {
  if (Engine::Button* button = Owner().GetComponent<Engine::Button>()) button->onClick.Subscribe(this, &ButtonClickSound::Click);
}

void ButtonClickSound::OnDestroy() {
  if (Engine::Button* button = Owner().GetComponent<Engine::Button>()) button->onClick.Unsubscribe(this, &ButtonClickSound::Click);
}

}  // namespace Lodestride::Audio
