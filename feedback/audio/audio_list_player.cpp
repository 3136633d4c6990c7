/*
 * Plays a sound list on a source that belongs to the component's own object. The button's click is
 * connected in OnCreate and released in OnDestroy, while the source is taken in OnStart;
 * PlayFromList does nothing as long as the list or the source is missing.
 */
#include "feedback/audio/audio_list_player.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/ui/button.h"

namespace Quillon::Audio {
namespace {

constexpr Engine::OwnerLog kLog{"AudioListPlayer"};

}  // namespace

void AudioListPlayer::PlayFromList() {
  if (!audioData || !audioSource) return;
  // Asked before ActualClip, so a silenced play doesn't move the list on.
  if (audioManager && !audioManager->IsEnabled()) return;
  if (const Engine::AudioClip* clip = audioData->ActualClip()) {
    audioSource->PlayOneShot(clip, 1.0f, audioData->SongKey());
  }
}

void AudioListPlayer::OnStart() {
  if (!audioData) kLog.Error("Error: must add audioData scriptableObject");
  if (Engine::AudioSource* own = GetComponent<Engine::AudioSource>()) {
    // Replaces whatever audioSource held before, so the sound stays with this object.
    audioSource = own;
  } else {
    audioSource = &Owner().AddComponent<Engine::AudioSource>();
  }
}

void AudioListPlayer::OnCreate() {
  if (Engine::Button* button = Owner().GetComponent<Engine::Button>()) button->onClick.Subscribe(this, &AudioListPlayer::PlayFromList);
}

void AudioListPlayer::OnDestroy() {
  if (Engine::Button* button = Owner().GetComponent<Engine::Button>()) button->onClick.Unsubscribe(this, &AudioListPlayer::PlayFromList);
}

void AudioListPlayer::Describe(Engine::Describer<AudioListPlayer>& d) {
  d.Field("audioData", &AudioListPlayer::audioData);
  d.Field("audioManager", &AudioListPlayer::audioManager);
}

}  // namespace Quillon::Audio
