// A running scene with a sound manager and sound lists made in code, frames of real time, and
// the one-shots the audio sources recorded.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/scene.h"
#include "engine/platform/audio_clip.h"
#include "engine/platform/audio_source.h"
#include "feedback/audio/audio_data.h"
#include "feedback/audio/audio_manager.h"

namespace FeedbackTests {

class AudioFixture : public testing::Test {
 protected:
  void SetUp() override { scene.MakeActive(); }

  /// Clips "<key>0", "<key>1", ... in a list named "audio/<key>" that the manager knows.
  Quillon::Audio::AudioData& AddList(const std::string& key, int clipCount) {
    lists.push_back(std::make_unique<Quillon::Audio::AudioData>("audio/" + key));
    Quillon::Audio::AudioData& list = *lists.back();
    for (int i = 0; i < clipCount; ++i) list.clips.emplace_back(&AddClip(key + std::to_string(i)));
    manager.audioDatas.emplace_back(&list);
    return list;
  }

  Engine::AudioClip& AddClip(const std::string& name) {
    clips.push_back(std::make_unique<Engine::AudioClip>(name));
    clips.back()->file = "sounds/" + name;
    return *clips.back();
  }

  /// Advances real time by `seconds` in one frame.
  void Wait(float seconds) { scene.Frame(seconds); }

  static std::vector<Engine::OneShot> Plays() { return Engine::AudioSource::TakeOneShots(); }

  /// Ring positions of the sources the plays used, by the source numbers the manager made.
  std::vector<int> RingPositions(const std::vector<Engine::OneShot>& plays) const {
    std::vector<int> positions;
    for (const Engine::OneShot& play : plays) {
      int position = -1;
      for (size_t i = 0; i < manager.audiosSources.size(); ++i) {
        if (manager.audiosSources[i] && manager.audiosSources[i]->Number() == play.source) position = static_cast<int>(i);
      }
      positions.push_back(position);
    }
    return positions;
  }

  std::vector<std::unique_ptr<Engine::AudioClip>> clips;
  std::vector<std::unique_ptr<Quillon::Audio::AudioData>> lists;
  Quillon::Audio::AudioManager manager{"audio/AudioManager"};
  Engine::Scene scene{"Mine"};
};

}  // namespace FeedbackTests
