/*
 * Ties the keys of a preset in content to the fields of VibrationData. Enum values are paired with
 * names, so content depends on these strings and not on the numeric values of the enumerators.
 */
#include "feedback/vibration_data.h"

namespace QuilHaptics {

void VibrationData::Describe(Engine::Describer<VibrationData>& d) {
  using Engine::HapticFeedback;
  d.Enum("type", &VibrationData::type,
         {{"Haptics", VibrationType::Haptics}, {"Transient", VibrationType::Transient}});
  d.Enum("mode", &VibrationData::mode,
         {{"Tap", VibrationMode::Tap},
          {"Continuous", VibrationMode::Continuous},
          {"Multiple", VibrationMode::Multiple}});
  d.Enum("haptic", &VibrationData::haptic,
         {{"Selection", HapticFeedback::Selection},
          {"Success", HapticFeedback::Success},
          {"Warning", HapticFeedback::Warning},
          {"Failure", HapticFeedback::Failure},
          {"LightImpact", HapticFeedback::LightImpact},
          {"MediumImpact", HapticFeedback::MediumImpact},
          {"HeavyImpact", HapticFeedback::HeavyImpact},
          {"RigidImpact", HapticFeedback::RigidImpact},
          {"SoftImpact", HapticFeedback::SoftImpact},
          {"None", HapticFeedback::None}});
  // Values are taken as written here; the limits are applied on the way to playback, where for
  // example an intensity of 2 becomes 1.
  d.Field("intensity", &VibrationData::intensity);
  d.Field("sharpness", &VibrationData::sharpness);
  // For a Multiple preset an interval of 0 is raised to 1 frame, while an amount of 0 stays as it
  // is and plays nothing.
  d.Field("multipleInterval", &VibrationData::multipleInterval);
  d.Field("multipleAmount", &VibrationData::multipleAmount);
  d.Field("continuousInterval", &VibrationData::continuousInterval);
  d.Field("continuousDuration", &VibrationData::continuousDuration);
}

}  // namespace QuilHaptics
