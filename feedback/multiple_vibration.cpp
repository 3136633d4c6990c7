/*
 * Plays a set number of pulses as a coroutine on the owner. The constructors fill settings_, Start
 * passes them to Run, and Run waits out the interval before each Pulse, which goes through
 * QuilHapticsVibrator. Once started, a series has no stop call and ends by its count or with its
 * owner's routines.
 */
#include "feedback/multiple_vibration.h"

#include "engine/core/log.h"
#include "feedback/pulse_levels.h"
#include "feedback/quil_haptics_vibrator.h"

namespace QuilHaptics {
namespace {

constexpr Engine::OwnerLog kLog{"MultipleVibration"};

}  // namespace

MultipleVibration::MultipleVibration(Engine::HapticFeedback hapticType, Engine::Behaviour* owner,
                                     bool rumble, int tapAmount, int frameInterval) {
  settings_.type = VibrationType::Haptics;
  settings_.hapticType = hapticType;
  settings_.owner = owner;
  settings_.rumble = rumble;
  settings_.tapAmount = tapAmount;
  settings_.frameInterval = Lodestride::ClampFrameInterval(frameInterval);
}

MultipleVibration::MultipleVibration(float intensity, float sharpness, Engine::Behaviour* owner,
                                     bool rumble, int tapAmount, int frameInterval)
    : MultipleVibration(Engine::HapticFeedback::Selection, owner, rumble, tapAmount, frameInterval) {
  // Overrides the type from the delegated constructor, which makes Pulse use the two levels below
  // and ignore the Selection preset.
  settings_.type = VibrationType::Transient;
  settings_.intensity = Lodestride::ClampPulseLevel(intensity);
  settings_.sharpness = Lodestride::ClampPulseLevel(sharpness);
}

void MultipleVibration::Start() {
  Engine::Behaviour* owner = settings_.owner.Get();
  if (owner == nullptr) {
    kLog.Error("Trying to start multiple vibration with no owner");
    return;
  }
  owner->StartRoutine(Run(settings_));
}

// Takes the settings by value because the routine outlives the object that started it. With a
// reference, the first wait could leave it reading a destroyed MultipleVibration.
Engine::Routine MultipleVibration::Run(Settings settings) {
  // With 2 taps and an interval of 7, pulses go out after 7 and 14 frame ends. A tapAmount of 0 or
  // less sends none.
  for (int tap = 0; tap < settings.tapAmount; ++tap) {
    for (int frames = 0; frames < settings.frameInterval; ++frames) {
      co_await Engine::WaitEndOfFrame{};
    }
    Pulse(settings);
  }
}

void MultipleVibration::Pulse(const Settings& settings) {
  if (settings.type == VibrationType::Transient) {
    QuilHapticsVibrator::TransientVibration(settings.intensity, settings.sharpness,
                                            settings.rumble, settings.owner.Get());
  } else {
    QuilHapticsVibrator::HapticVibration(settings.hapticType, settings.rumble,
                                         settings.owner.Get(), true);
  }
}

}  // namespace QuilHaptics
