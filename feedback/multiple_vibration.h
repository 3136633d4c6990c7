// `MultipleVibration`: a fixed number of pulses, one every few frames, run as a routine on its
// owner (it ends early when the owner is deactivated or destroyed). Frames are counted at frame
// ends, and the first pulse also waits its interval. Preset pulses fall back to a plain
// vibration where the phone lacks the preset, unlike taps and continuous buzzes.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/platform/haptics.h"
#include "feedback/vibration_data.h"

namespace QuilHaptics {

class MultipleVibration {
 public:
  static constexpr int kDefaultTapAmount = 2;
  static constexpr int kDefaultFrameInterval = 7;

  /// Preset feedback pulses; `frameInterval` is clamped to 1..10, `tapAmount` is not.
  MultipleVibration(Engine::HapticFeedback hapticType, Engine::Behaviour* owner, bool rumble,
                    int tapAmount = kDefaultTapAmount, int frameInterval = kDefaultFrameInterval);
  /// Transient pulses; intensity and sharpness are also clamped to 0.01..1.
  MultipleVibration(float intensity, float sharpness, Engine::Behaviour* owner, bool rumble,
                    int tapAmount = kDefaultTapAmount, int frameInterval = kDefaultFrameInterval);

  /// Starts the routine on the owner. With no owner (none given, or destroyed since) it only
  /// logs the error "[MultipleVibration] Trying to start multiple vibration with no owner".
  void Start();

  VibrationType Type() const { return settings_.type; }
  Engine::Behaviour* Owner() const { return settings_.owner.Get(); }
  bool Rumble() const { return settings_.rumble; }
  int TapAmount() const { return settings_.tapAmount; }
  int FrameInterval() const { return settings_.frameInterval; }
  float Intensity() const { return settings_.intensity; }
  float Sharpness() const { return settings_.sharpness; }
  Engine::HapticFeedback HapticType() const { return settings_.hapticType; }

 private:
  struct Settings {
    VibrationType type = VibrationType::Transient;
    Engine::Ref<Engine::Behaviour> owner;
    bool rumble = false;
    int tapAmount = kDefaultTapAmount;
    int frameInterval = kDefaultFrameInterval;
    float intensity = 0.01f;
    float sharpness = 0.01f;
    Engine::HapticFeedback hapticType = Engine::HapticFeedback::Selection;
  };

  static Engine::Routine Run(Settings settings);
  static void Pulse(const Settings& settings);

  Settings settings_;
};

}  // namespace QuilHaptics
