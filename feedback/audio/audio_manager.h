// `AudioManager`: the game's sounds as one data asset: the sound lists it knows, the switch that
// turns every effect off for the run, and a ring of audio sources the clips play on, so that
// overlapping effects never cut each other off.
//
// The ring grows on demand, one "Basic Audio Source" object at a time (kept across scene
// loads), up to instancedLimit + 1 sources, and is never shrunk. Each play takes the source at
// instancedCount, resets its pitch, plays, and moves on: instancedCount + 1, less instancedLimit
// once it passes instancedLimit. With the default limit of 10 the first pass uses sources 0..10,
// every later one 1..10. A source keeps the volume a play last set on it.
//
// A ring of no sources (instancedLimit below 1, which `lodestride check` names) plays nothing
// and says so once, rather than growing without end.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/describe.h"
#include "engine/core/asset.h"
#include "engine/core/ref.h"
#include "engine/platform/audio_clip.h"
#include "engine/platform/audio_source.h"
#include "feedback/audio/audio_data.h"

namespace Quillon::Audio {

class AudioManager : public Engine::Asset {
 public:
  using Asset::Asset;

  static constexpr const char* kSourceName = "Basic Audio Source";

  /// The ring, in the order its sources were made.
  std::vector<Engine::Ref<Engine::AudioSource>> audiosSources;
  /// The mixer group every ring source plays into.
  std::string SFXGroup = "SFX";
  /// Restored on a source each time it is taken; a new source's own pitch.
  float defaultPitch = 1.0f;
  std::vector<Engine::Ref<AudioData>> audioDatas;
  int instancedLimit = 10;
  /// The ring source the next play takes.
  int instancedCount = 0;
  /// Sound on or off; each run starts with the asset's value.
  bool isEnabled = true;
  /// The buttons' click.
  Engine::Ref<Engine::AudioClip> buttonSound;
  /// The loop a front-end plays under the effects while sound is on, at musicVolume; the core
  /// only names it.
  Engine::Ref<Engine::AudioClip> music;
  float musicVolume = 0.4f;

  bool IsEnabled() const { return isEnabled; }
  void SetEnable(bool enabled) { isEnabled = enabled; }

  /// The ring source the next play takes, made when the ring has not reached it yet (or its
  /// object was destroyed), with the SFX group and the default pitch; nullptr, logged, with
  /// no active scene to make it in.
  Engine::AudioSource* Audio();

  /// The first list whose song key is `songKey`, or nullptr.
  AudioData* FindList(std::string_view songKey) const;
  /// Plays the list named `songKey`; an unknown key plays nothing and reports nothing.
  void Play(std::string_view songKey);
  /// The same, with the source's volume set to `volume` and the clip at `pitch`.
  void Play(std::string_view songKey, float volume, float pitch);
  void Play(const Engine::AudioClip* clip);
  void PlayFromList(AudioData& audioData);
  void PlayFromList(AudioData& audioData, float pitch);
  void PlayButton() { Play(buttonSound.Get()); }

  /// A ring of no sources.
  std::vector<std::string> Problems() const override;

  static void Describe(Engine::Describer<AudioManager>& d);

 private:
  void PlayList(AudioData& list, std::optional<float> volume, std::optional<float> pitch);
  void PlayOnRing(const Engine::AudioClip& clip, std::string_view songKey,
                  std::optional<float> volume, std::optional<float> pitch);
  /// Sound on and a ring that can hold a source.
  bool CanPlay();
  Engine::AudioSource* MakeSource();

  bool reportedNoRing_ = false;
};

}  // namespace Quillon::Audio
