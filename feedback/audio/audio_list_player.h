// `AudioListPlayer`: a sound list played on an audio source of its own object rather than on
// the manager's ring, for a sound that belongs to one thing in the scene. A button on the same
// object plays it. Given a manager, it keeps to that manager's sound switch.
#pragma once

#include "engine/content/describe.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/platform/audio_source.h"
#include "feedback/audio/audio_data.h"
#include "feedback/audio/audio_manager.h"

namespace Quillon::Audio {

class AudioListPlayer : public Engine::Behaviour {
 public:
  Engine::Ref<AudioData> audioData;
  /// Taken from its own object when it first runs, added when the object has none.
  Engine::Ref<Engine::AudioSource> audioSource;
  /// Optional: whose sound switch silences it.
  Engine::Ref<AudioManager> audioManager;

  /// Plays the list's next clip on its own source.
  void PlayFromList();

  /// Logs "[AudioListPlayer] Error: must add audioData scriptableObject" without a list, and
  /// takes its source.
  void OnStart() override;
  /// Listens to the button on its own object, when there is one.
  void OnCreate() override;
  void OnDestroy() override;

  static void Describe(Engine::Describer<AudioListPlayer>& d);
};

}  // namespace Quillon::Audio
