// The haptics library stand-in: what the game hands the phone's vibration motor. Every call is
// kept as a pulse until the view snapshot takes it, so a front-end can vibrate the phone (the
// browser through the Vibration API) and a test can read exactly what was sent. Nothing here
// decides how a feedback feels; that is the front-end's concern.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Engine {

class Behaviour;

/// The library's preset feedbacks, in the library's order.
enum class HapticFeedback {
  Selection,
  Success,
  Warning,
  Failure,
  LightImpact,
  MediumImpact,
  HeavyImpact,
  RigidImpact,
  SoftImpact,
  None,
};

enum class HapticPulseKind { Preset, Transient, Plain };

/// One call the library received.
struct HapticPulse {
  HapticPulseKind kind = HapticPulseKind::Plain;
  /// Preset pulses; None asks for no vibration at all.
  HapticFeedback feedback = HapticFeedback::None;
  /// Transient pulses, as passed (0..1 when the game clamps them).
  float intensity = 0.0f;
  float sharpness = 0.0f;
  /// A preset the phone cannot play becomes a plain vibration instead of nothing.
  bool fallbackToPlain = false;
  /// Also rumble game controllers.
  bool rumble = false;
  /// Controller to rumble; Haptics::kAllControllers for all of them.
  int controllerId = -1;
  /// Time::FrameCount() and Time::GameTime() at the call.
  int64_t frame = 0;
  double gameTime = 0.0;
};

class Haptics {
 public:
  static constexpr int kAllControllers = -1;
  /// Pulses nobody takes (a headless run) are capped: past this many the oldest half goes.
  static constexpr size_t kKeptPulseLimit = 1024;

  /// A preset feedback. `owner` hosts the library's controller rumble on a device; the
  /// stand-in runs no routines of its own, so it only has to be the caller.
  static void Preset(HapticFeedback kind, bool fallbackToPlain, bool rumble, Behaviour* owner,
                     int controllerId = kAllControllers);
  /// A single pulse of a given strength and crispness.
  static void Transient(float intensity, float sharpness, bool rumble, Behaviour* owner,
                        int controllerId = kAllControllers);
  /// The phone's ordinary vibration.
  static void PlainVibration();

  /// Every pulse since the last take, oldest first; the list is empty afterwards.
  static std::vector<HapticPulse> TakePulses();
  /// Pulses waiting to be taken.
  static size_t PulseCount();
};

}  // namespace Engine
