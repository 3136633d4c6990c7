// `AudioSource`: the stand-in for the engine's audio source, the thing a clip is played on.
// Nothing is heard here: every one-shot is kept as a record until the view snapshot takes it,
// so a front-end can play it (the browser with Web Audio), a headless run can log it, and a test
// can read exactly what was asked for. A source keeps its volume between plays; the front-end
// gives each source a volume of its own, so the records carry the source's number.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"

namespace Engine {

class AudioClip;

/// One clip started as a one-shot.
struct OneShot {
  /// Time::FrameCount() at the play.
  int64_t frame = 0;
  /// What the game calls the sound (a sound list's name); empty for a clip played by itself.
  std::string songKey;
  /// The clip asset's name and its file (see AudioClip::file).
  std::string clip;
  std::string file;
  /// AudioSource::Number() of the source it played on.
  uint32_t source = 0;
  /// The source's volume times the play's own scale, and the source's pitch.
  float volume = 1.0f;
  float pitch = 1.0f;
};

class AudioSource final : public Component {
 public:
  /// One-shots nobody takes (a headless run) are capped: past this many the oldest half goes.
  static constexpr size_t kKeptOneShotLimit = 1024;

  AudioSource();
  /// A copy (a template instantiated) is a source of its own, with a number of its own.
  AudioSource(const AudioSource& other);

  float volume = 1.0f;
  /// Playback speed, which also raises the tone.
  float pitch = 1.0f;
  /// The mixer group the source plays into ("SFX").
  std::string outputAudioMixerGroup;

  /// This run's sources numbered in the order they were made, from 0.
  uint32_t Number() const { return number_; }

  /// Starts `clip` once at volume * volumeScale, over whatever the source is playing. Without a
  /// clip (content left it out) nothing is recorded.
  void PlayOneShot(const AudioClip* clip, float volumeScale = 1.0f, std::string_view songKey = {});

  /// Every one-shot since the last take, oldest first; the list is empty afterwards.
  static std::vector<OneShot> TakeOneShots();
  /// One-shots waiting to be taken.
  static size_t OneShotCount();

 private:
  uint32_t number_;
};

}  // namespace Engine
