/*
 * Runs a timed buzz as a coroutine on its owner. The constructors fill a shared state, Start hands
 * it to Run, and Run waits out frames and calls Pulse, which sends one pulse through
 * QuilHapticsVibrator. Stop only clears the shared running flag, which Run tests between
 * intervals.
 */
#include "feedback/continuous_vibration.h"

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "feedback/pulse_levels.h"
#include "feedback/quil_haptics_vibrator.h"

namespace QuilHaptics {
namespace {

constexpr Engine::OwnerLog kLog{"ContinuousVibration"};

}  // namespace

ContinuousVibration::ContinuousVibration(float intensity, float sharpness, Engine::Behaviour* owner,
                                         bool rumble, float duration, int frameInterval)
    : ContinuousVibration(Engine::HapticFeedback::Selection, owner, rumble, duration, frameInterval) {
  // Replaces the type set by the delegated constructor. The Selection passed to it is a filler
  // that Pulse ignores for transient pulses.
  state_->type = VibrationType::Transient;
  state_->intensity = Lodestride::ClampPulseLevel(intensity);
  state_->sharpness = Lodestride::ClampPulseLevel(sharpness);
}

ContinuousVibration::ContinuousVibration(Engine::HapticFeedback hapticType, Engine::Behaviour* owner,
                                         bool rumble, float duration, int frameInterval)
    : state_(std::make_shared<State>()) {
  state_->type = VibrationType::Haptics;
  state_->hapticType = hapticType;
  state_->owner = owner;
  state_->rumble = rumble;
  state_->duration = duration;
  // The lower limit of 1 matters: with 0 frames Run would never wait, the time left would never
  // drop and its loop would not end.
  state_->frameInterval = Lodestride::ClampFrameInterval(frameInterval);
}

ContinuousVibration& ContinuousVibration::Start() {
  Engine::Behaviour* owner = state_->owner.Get();
  if (owner == nullptr) {
    kLog.Error("Trying to start continuous vibration with no owner");
    return *this;
  }
  // Set before StartRoutine, because Run tests the flag on entry and would end without a pulse if
  // it were still false.
  state_->running = true;
  // An inactive owner starts nothing; a buzz of no duration has already ended.
  if (!owner->StartRoutine(Run(state_))) state_->running = false;
  return *this;
}

ContinuousVibration& ContinuousVibration::Stop() {
  state_->running = false;
  return *this;
}

Engine::Routine ContinuousVibration::Run(std::shared_ptr<State> state) {
  // Also clears the flag when the owner's deactivation ends the routine at a wait.
  struct ClearRunningAtEnd {
    State& state;
    ~ClearRunningAtEnd() { state.running = false; }
  } clearRunning{*state};

  float remaining = state->duration;
  // With a duration of 0.5, an interval of 7 and frames of 0.02 s, each pass takes off 0.14: 0.36,
  // 0.22, 0.08, then -0.06, so four pulses go out over about 0.56 s.
  while (state->running && remaining > 0.0f) {
    for (int frames = 0; frames < state->frameInterval; ++frames) {
      co_await Engine::WaitEndOfFrame{};
      remaining -= Engine::Time::DeltaTime();
    }
    Pulse(*state);
  }
}

void ContinuousVibration::Pulse(const State& state) {
  if (state.type == VibrationType::Transient) {
    QuilHapticsVibrator::TransientVibration(state.intensity, state.sharpness, state.rumble,
                                            state.owner.Get());
  } else {
    QuilHapticsVibrator::HapticVibration(state.hapticType, state.rumble, state.owner.Get(), false);
  }
}

}  // namespace QuilHaptics
