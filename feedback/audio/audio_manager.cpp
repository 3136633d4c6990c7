/*
 * Plays clips on a shared ring of audio sources. Every play passes CanPlay first and then
 * PlayOnRing, which takes its source from Audio and afterwards moves instancedCount on. Audio
 * itself doesn't move the count, so calling it twice without a play between gives the same source.
 * Lists choose their clip before a source is taken, and a list without a clip leaves the ring
 * where it is.
 */
#include "feedback/audio/audio_manager.h"

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"

namespace Quillon::Audio {
namespace {

constexpr Engine::OwnerLog kLog{"AudioManager"};

}  // namespace

Engine::AudioSource* AudioManager::Audio() {
  const auto index = static_cast<size_t>(instancedCount);
  while (audiosSources.size() <= index) {
    Engine::AudioSource* made = MakeSource();
    if (made == nullptr) return nullptr;
    audiosSources.emplace_back(made);
  }
  // A destroyed source is replaced in its own slot, so the other sources keep their places in the
  // ring.
  if (!audiosSources[index]) {
    Engine::AudioSource* made = MakeSource();
    if (made == nullptr) return nullptr;
    audiosSources[index] = made;
  }
  Engine::AudioSource* source = audiosSources[index].Get();
  source->outputAudioMixerGroup = SFXGroup;
  source->pitch = defaultPitch;
  return source;
}

Engine::AudioSource* AudioManager::MakeSource() {
  Engine::Scene* scene = Engine::Scene::Active();
  if (scene == nullptr) {
    kLog.Error("no active scene to make an audio source in; nothing played");
    return nullptr;
  }
  Engine::SceneObject& holder = scene->CreateObject(kSourceName);
  holder.SetKeepAcrossLoads(true);
  auto& source = holder.AddComponent<Engine::AudioSource>();
  // Overwritten each time a source is made, so a value set from outside lasts only until then.
  defaultPitch = source.pitch;
  return &source;
}

AudioData* AudioManager::FindList(std::string_view songKey) const {
  for (const Engine::Ref<AudioData>& list : audioDatas) {
    if (list && list->SongKey() == songKey) return list.Get();
  }
  return nullptr;
}

void AudioManager::Play(std::string_view songKey) {
  if (AudioData* list = FindList(songKey)) PlayList(*list, std::nullopt, std::nullopt);
}

void AudioManager::Play(std::string_view songKey, float volume, float pitch) {
  if (AudioData* list = FindList(songKey)) PlayList(*list, volume, pitch);
}

void AudioManager::Play(const Engine::AudioClip* clip) {
  // An unset buttonSound arrives here as nullptr and is simply silent.
  if (clip == nullptr || !CanPlay()) return;
  // A clip played directly belongs to no list, so its song key is empty.
  PlayOnRing(*clip, {}, std::nullopt, std::nullopt);
}

void AudioManager::PlayFromList(AudioData& audioData) { PlayList(audioData, std::nullopt, std::nullopt); }

void AudioManager::PlayFromList(AudioData& audioData, float pitch) { PlayList(audioData, std::nullopt, pitch); }

// Sound off leaves the list where it stands, as it leaves the ring.
void AudioManager::PlayList(AudioData& list, std::optional<float> volume, std::optional<float> pitch) {
  if (!CanPlay()) return;
  if (const Engine::AudioClip* clip = list.ActualClip()) PlayOnRing(*clip, list.SongKey(), volume, pitch);
}

void AudioManager::PlayOnRing(const Engine::AudioClip& clip, std::string_view songKey,
                              std::optional<float> volume, std::optional<float> pitch) {
  Engine::AudioSource* source = Audio();
  // Leaves before the count moves, so the next play tries the same slot again.
  if (source == nullptr) return;
  // Without a volume the source keeps the one it has; without a pitch it keeps the default that
  // Audio has just set.
  if (volume) source->volume = *volume;
  if (pitch) source->pitch = *pitch;
  source->PlayOneShot(&clip, 1.0f, songKey);
  instancedCount += 1;
  // Subtracts once per play, so a limit lowered during the run takes effect gradually: at count 10
  // with a new limit of 3, the plays use sources 10, 8, 6, 4, 2. With a limit of 1 the first play
  // uses source 0 and all later ones source 1.
  if (instancedCount > instancedLimit) instancedCount -= instancedLimit;
}

bool AudioManager::CanPlay() {
  // Tested first, so plays while sound is off don't use up the single warning about the limit.
  if (!isEnabled) return false;
  if (instancedLimit >= 1) return true;
  if (!reportedNoRing_) {
    kLog.Warning("instancedLimit is " + std::to_string(instancedLimit) +
                 ": a ring of no audio sources plays nothing; skipped");
    reportedNoRing_ = true;
  }
  return false;
}

std::vector<std::string> AudioManager::Problems() const {
  // The same bound as in CanPlay; the two have to change together.
  if (instancedLimit >= 1) return {};
  return {"AudioManager.instancedLimit: the ring of audio sources needs a limit of 1 or more, not " +
          std::to_string(instancedLimit)};
}

// The ring, its position and defaultPitch are left out because they are state of the run, not
// content.
void AudioManager::Describe(Engine::Describer<AudioManager>& d) {
  d.Field("SFXGroup", &AudioManager::SFXGroup);
  d.Field("audioDatas", &AudioManager::audioDatas);
  d.Field("instancedLimit", &AudioManager::instancedLimit);
  d.Field("isEnabled", &AudioManager::isEnabled);
  d.Field("buttonSound", &AudioManager::buttonSound);
  d.Field("music", &AudioManager::music);
  d.Field("musicVolume", &AudioManager::musicVolume);
}

}  // namespace Quillon::Audio
