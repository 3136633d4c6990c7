// One vibration preset's settings: a single tap, a continuous buzz, or a series of taps, each
// built from a preset feedback of the haptics library or from a transient pulse.
#pragma once

#include "engine/content/describe.h"
#include "engine/platform/haptics.h"

namespace QuilHaptics {

enum class VibrationType {
  Haptics = 0,    ///< a preset feedback of the haptics library
  Transient = 1,  ///< a pulse with an intensity and a sharpness
};

enum class VibrationMode {
  Tap = 0,         ///< one feedback
  Continuous = 1,  ///< a pulse every few frames for a time
  Multiple = 2,    ///< a fixed number of pulses
};

struct VibrationData {
  VibrationType type = VibrationType::Haptics;
  VibrationMode mode = VibrationMode::Tap;
  Engine::HapticFeedback haptic = Engine::HapticFeedback::Selection;
  /// Transient pulses only; sent clamped to 0.01..1.
  float intensity = 0.0f;
  float sharpness = 0.0f;
  /// Frames between taps, and how many taps (Multiple).
  int multipleInterval = 0;
  int multipleAmount = 0;
  /// Frames between pulses, and for how many seconds (Continuous).
  int continuousInterval = 0;
  float continuousDuration = 0.0f;

  static void Describe(Engine::Describer<VibrationData>& d);
};

}  // namespace QuilHaptics
