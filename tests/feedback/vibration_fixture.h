// A running scene with a vibrator, its preset database and a caller whose routines play the
// presets; frames of 1/60 s, and the pulses the haptics library received, by frame.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/platform/haptics.h"
#include "feedback/quil_haptics_vibrator.h"
#include "feedback/vibration_data_asset.h"
#include "feedback/vibration_data_db.h"

namespace FeedbackTests {

inline constexpr float kFrame = 1.0f / 60.0f;

/// Stands for any game component that vibrates (the miner, a barrel, a button).
class Caller : public Engine::Behaviour {};

class VibrationFixture : public testing::Test {
 protected:
  void SetUp() override { scene.MakeActive(); }

  QuilHaptics::QuilHapticsVibrator& AddVibrator(const std::string& name = "Vibrator") {
    auto& vibrator = scene.CreateObject(name).AddComponent<QuilHaptics::QuilHapticsVibrator>();
    vibrator.vibrationDataDB = &db;
    return vibrator;
  }

  void AddPreset(const std::string& name, const QuilHaptics::VibrationData& data) {
    presets.push_back(std::make_unique<QuilHaptics::VibrationDataAsset>(name));
    presets.back()->data = data;
    db.VibrationDataAssets.emplace_back(presets.back().get());
  }

  void RunFrames(int frames) {
    for (int i = 0; i < frames; ++i) scene.Frame(kFrame);
  }

  /// Frames, counted from `start`, of the pulses taken now.
  static std::vector<int64_t> PulseFramesSince(int64_t start) {
    std::vector<int64_t> frames;
    for (const Engine::HapticPulse& pulse : Engine::Haptics::TakePulses()) {
      frames.push_back(pulse.frame - start);
    }
    return frames;
  }

  std::vector<std::unique_ptr<QuilHaptics::VibrationDataAsset>> presets;
  QuilHaptics::VibrationDataDB db{"Vibration_Pattern1"};
  Engine::Scene scene{"Mine"};
  Caller& caller = scene.CreateObject("Miner").AddComponent<Caller>();
};

}  // namespace FeedbackTests
