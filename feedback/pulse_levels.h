// Limits shared by the vibration kinds: how strong a transient pulse may be and how many frames
// may pass between the pulses of a buzz or a series.
#pragma once

#include <algorithm>

namespace Lodestride {

inline constexpr float kMinPulseLevel = 0.01f;
inline constexpr float kMaxPulseLevel = 1.0f;
inline constexpr int kMinFrameInterval = 1;
inline constexpr int kMaxFrameInterval = 10;

/// Intensity or sharpness as the library accepts it.
inline float ClampPulseLevel(float level) { return std::clamp(level, kMinPulseLevel, kMaxPulseLevel); }
inline int ClampFrameInterval(int frames) { return std::clamp(frames, kMinFrameInterval, kMaxFrameInterval); }

}  // namespace Lodestride
