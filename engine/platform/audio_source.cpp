/*
 * Turns each play request into a self-contained record in one list shared by the sources, which
 * TakeOneShots empties. Records copy the clip's name and file, so they don't depend on the clip
 * afterwards.
 */
#include "engine/platform/audio_source.h"

#include <utility>

#include "engine/core/statics.h"
#include "engine/core/time.h"
#include "engine/platform/audio_clip.h"

namespace Engine {
namespace {

std::vector<OneShot>& Waiting() {
  static StaticValue<std::vector<OneShot>> waiting{{}};
  return waiting.Get();
}

uint32_t NextNumber() {
  static StaticValue<uint32_t> made{0};
  return made.Get()++;
}

void Record(OneShot shot) {
  std::vector<OneShot>& waiting = Waiting();
  if (waiting.size() >= AudioSource::kKeptOneShotLimit) {
    // At 1024 waiting records the oldest 512 go, leaving 513 after the append; dropping half at
    // once keeps this shift rare.
    waiting.erase(waiting.begin(), waiting.begin() + static_cast<std::ptrdiff_t>(waiting.size() / 2));
  }
  waiting.push_back(std::move(shot));
}

}  // namespace

AudioSource::AudioSource() : number_(NextNumber()) {}

// The number is drawn anew, not copied, so records of the copy and the original stay
// distinguishable.
AudioSource::AudioSource(const AudioSource& other)
    : Component(other),
      volume(other.volume),
      pitch(other.pitch),
      outputAudioMixerGroup(other.outputAudioMixerGroup),
      number_(NextNumber()) {}

void AudioSource::PlayOneShot(const AudioClip* clip, float volumeScale, std::string_view songKey) {
  if (clip == nullptr) return;
  OneShot shot;
  shot.frame = Time::FrameCount();
  shot.songKey = songKey;
  shot.clip = clip->Name();
  shot.file = clip->file;
  shot.source = number_;
  shot.volume = volume * volumeScale;
  shot.pitch = pitch;
  Record(std::move(shot));
}

std::vector<OneShot> AudioSource::TakeOneShots() { return std::exchange(Waiting(), {}); }

size_t AudioSource::OneShotCount() { return Waiting().size(); }

}  // namespace Engine
