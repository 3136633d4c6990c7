/*
 * Decides which clip a sound list gives for each play. ActualClip asks NextIndex for a position,
 * then stores that position and the current real time, and the next stepping pick starts from
 * both. An empty list and a null clip reference both end in NoClip, so callers have to expect
 * nullptr.
 */
#include "feedback/audio/audio_data.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "feedback/audio/sound_random.h"

namespace Quillon::Audio {
namespace {

constexpr Engine::OwnerLog kLog{"AudioData"};

}  // namespace

std::string_view AudioData::SongKey() const {
  const std::string_view name = Name();
  const size_t slash = name.rfind('/');
  return slash == std::string_view::npos ? name : name.substr(slash + 1);
}

const Engine::AudioClip* AudioData::ActualClip() {
  const int count = static_cast<int>(clips.size());
  if (count == 0) return NoClip();
  const double now = Engine::Time::RealTime();
  // NextIndex may answer one past the end: with 3 clips and the last one played, it gives 3, and
  // the clamp turns that into 2, which is how a burst stays on the last clip.
  const int index = std::clamp(NextIndex(count, now), 0, count - 1);
  // Stored before the clip is checked, so a null entry counts as played and stepping moves past
  // it.
  lastClipPlay = index;
  timeOfTheLastAudioGetted = now;
  const Engine::AudioClip* clip = clips[static_cast<size_t>(index)].Get();
  return clip != nullptr ? clip : NoClip();
}

int AudioData::NextIndex(int count, double now) {
  if (randomMode) return SoundRandom().Range(0, count);
  // From the reset value -1 this gives 0; with 3 clips the picks then run 0, 1, 2, 0.
  if (!stayInLastClip) return (lastClipPlay + 1) % count;
  // The gap is measured from the last pick, not from the start of the burst, so a burst lasts as
  // long as its plays keep coming in time.
  if (now - timeOfTheLastAudioGetted > timeoutToContinueInTheSameInteraction) {
    ResetIndex();
    return 0;
  }
  return lastClipPlay + 1;
}

// Once per list: a sound that never plays would otherwise fill the log at every strike.
const Engine::AudioClip* AudioData::NoClip() {
  if (!reportedNoClip_) {
    kLog.Warning("the sound list '" + std::string(SongKey()) + "' has no clip to play; skipped");
    reportedNoClip_ = true;
  }
  return nullptr;
}

std::vector<std::string> AudioData::Problems() const {
  if (!clips.empty()) return {};
  return {"AudioData.clips: the sound list '" + std::string(SongKey()) +
          "' has no clips, so it plays nothing"};
}

void AudioData::Describe(Engine::Describer<AudioData>& d) {
  d.Field("clips", &AudioData::clips);
  d.Field("randomMode", &AudioData::randomMode);
  d.Field("stayInLastClip", &AudioData::stayInLastClip);
  d.Field("timeoutToContinueInTheSameInteraction", &AudioData::timeoutToContinueInTheSameInteraction);
}

}  // namespace Quillon::Audio
