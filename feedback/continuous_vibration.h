// `ContinuousVibration`: a buzz made of a pulse every few frames for a number of seconds, run as
// a routine on its owner (it ends early when the owner is deactivated or destroyed).
//
// Frames are counted at frame ends: after each one the time left drops by that frame's game time,
// and every `frameInterval` frames one pulse goes out. The buzz goes on while it runs and time is
// left, so the last interval always ends with its pulse, even past the duration or after Stop().
// Copies share one buzz: stopping a copy stops the one that runs.
#pragma once

#include <memory>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/platform/haptics.h"
#include "feedback/vibration_data.h"

namespace QuilHaptics {

class ContinuousVibration {
 public:
  static constexpr int kDefaultFrameInterval = 7;

  /// Transient pulses; intensity and sharpness are clamped to 0.01..1.
  ContinuousVibration(float intensity, float sharpness, Engine::Behaviour* owner, bool rumble,
                      float duration, int frameInterval = kDefaultFrameInterval);
  /// Preset feedback pulses. In both, `frameInterval` is clamped to 1..10.
  ContinuousVibration(Engine::HapticFeedback hapticType, Engine::Behaviour* owner, bool rumble,
                      float duration, int frameInterval = kDefaultFrameInterval);

  /// Starts the routine on the owner. With no owner (none given, or destroyed since) it only
  /// logs the error "[ContinuousVibration] Trying to start continuous vibration with no owner".
  ContinuousVibration& Start();
  /// Lets the interval in progress end with its pulse, then ends the buzz.
  ContinuousVibration& Stop();

  VibrationType Type() const { return state_->type; }
  Engine::Behaviour* Owner() const { return state_->owner.Get(); }
  bool Rumble() const { return state_->rumble; }
  float Duration() const { return state_->duration; }
  int FrameInterval() const { return state_->frameInterval; }
  float Intensity() const { return state_->intensity; }
  float Sharpness() const { return state_->sharpness; }
  Engine::HapticFeedback HapticType() const { return state_->hapticType; }
  /// Always false: nothing in the game pauses a buzz.
  bool Pause() const { return state_->pause; }
  /// True from Start until the routine ends, however it ends.
  bool Running() const { return state_->running; }

 private:
  struct State {
    VibrationType type = VibrationType::Transient;
    Engine::Ref<Engine::Behaviour> owner;
    bool rumble = false;
    float duration = 0.0f;
    int frameInterval = kDefaultFrameInterval;
    float intensity = 0.01f;
    float sharpness = 0.01f;
    Engine::HapticFeedback hapticType = Engine::HapticFeedback::Selection;
    bool pause = false;
    bool running = false;
  };

  /// Holds the state, so the buzz lives as long as its routine.
  static Engine::Routine Run(std::shared_ptr<State> state);
  static void Pulse(const State& state);

  std::shared_ptr<State> state_;
};

}  // namespace QuilHaptics
