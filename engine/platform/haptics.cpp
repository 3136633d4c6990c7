/*
 * Collects vibration requests in one shared list until TakePulses empties it. The request calls
 * only fill in a pulse; Record stamps it with the frame and game time and appends it.
 */
#include "engine/platform/haptics.h"

#include <utility>

#include "engine/core/statics.h"
#include "engine/core/time.h"

namespace Engine {
namespace {

std::vector<HapticPulse>& Waiting() {
  static StaticValue<std::vector<HapticPulse>> waiting{{}};
  return waiting.Get();
}

void Record(HapticPulse pulse) {
  pulse.frame = Time::FrameCount();
  pulse.gameTime = Time::GameTime();
  std::vector<HapticPulse>& waiting = Waiting();
  // At 1024 waiting pulses the oldest 512 are erased before the new one is added, leaving 513.
  // Dropping half at once keeps the shifting of the vector rare.
  if (waiting.size() >= Haptics::kKeptPulseLimit) {
    waiting.erase(waiting.begin(), waiting.begin() + static_cast<std::ptrdiff_t>(waiting.size() / 2));
  }
  waiting.push_back(pulse);
}

}  // namespace

void Haptics::Preset(HapticFeedback kind, bool fallbackToPlain, bool rumble, Behaviour*,
                     int controllerId) {
  HapticPulse pulse;
  pulse.kind = HapticPulseKind::Preset;
  pulse.feedback = kind;
  pulse.fallbackToPlain = fallbackToPlain;
  pulse.rumble = rumble;
  pulse.controllerId = controllerId;
  Record(pulse);
}

void Haptics::Transient(float intensity, float sharpness, bool rumble, Behaviour*,
                        int controllerId) {
  HapticPulse pulse;
  pulse.kind = HapticPulseKind::Transient;
  pulse.intensity = intensity;
  pulse.sharpness = sharpness;
  pulse.rumble = rumble;
  pulse.controllerId = controllerId;
  Record(pulse);
}

// A default pulse already has the kind Plain.
void Haptics::PlainVibration() { Record(HapticPulse{}); }

// Moves the list out and leaves an empty one behind.
std::vector<HapticPulse> Haptics::TakePulses() { return std::exchange(Waiting(), {}); }

size_t Haptics::PulseCount() { return Waiting().size(); }

}  // namespace Engine
