// `AudioData`: one sound list, a data asset whose name is the song key the game plays it by
// ("audio/Mine" is "Mine", so lists may sit in folders). Each play takes the list's next clip:
// a random one, or, stepping through the list, the next one while the plays come in quick
// succession (a burst), staying on the last clip or starting over after it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/content/describe.h"
#include "engine/core/asset.h"
#include "engine/core/ref.h"
#include "engine/platform/audio_clip.h"

namespace Quillon::Audio {

class AudioData : public Engine::Asset {
 public:
  using Asset::Asset;

  std::vector<Engine::Ref<Engine::AudioClip>> clips;
  /// Pick a random clip each play.
  bool randomMode = true;
  /// Not random: step through the clips during a burst and stay on the last one; otherwise
  /// step on and start over after the last.
  bool stayInLastClip = true;
  /// Seconds of real time: a longer gap between two plays starts a new burst.
  float timeoutToContinueInTheSameInteraction = 0.5f;

  // Where the list stands; the run's own, never read from content.
  int lastClipPlay = -1;
  /// Time::RealTime() of the last pick.
  double timeOfTheLastAudioGetted = 0.0;

  /// The song key: the asset's name without the folders it sits in.
  std::string_view SongKey() const;
  /// Picks the next clip and answers it; nullptr, with one log line for the list, when the
  /// list has no clip to give.
  const Engine::AudioClip* ActualClip();
  void ResetIndex() { lastClipPlay = -1; }

  /// A list without clips.
  std::vector<std::string> Problems() const override;

  static void Describe(Engine::Describer<AudioData>& d);

 private:
  int NextIndex(int count, double now);
  const Engine::AudioClip* NoClip();

  bool reportedNoClip_ = false;
};

}  // namespace Quillon::Audio
