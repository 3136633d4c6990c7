/*
 * Registers the vibrator and the haptics button as components and the two vibration data types as
 * assets. Content names the types by these strings, so a string changed here must change there
 * too.
 */
#include "feedback/feedback_components.h"

#include "engine/content/asset_registry.h"
#include "engine/content/component_registry.h"
#include "feedback/haptics_button.h"
#include "feedback/quil_haptics_vibrator.h"
#include "feedback/vibration_data_asset.h"
#include "feedback/vibration_data_db.h"

namespace Lodestride {

void RegisterFeedbackComponents() {
  Engine::ComponentRegistry::Register<QuilHaptics::QuilHapticsVibrator>("QuilHapticsVibrator");
  Engine::ComponentRegistry::Register<QuilHaptics::HapticsButton>("HapticsButton");
  Engine::AssetRegistry::Register<QuilHaptics::VibrationDataAsset>("VibrationDataAsset");
  Engine::AssetRegistry::Register<QuilHaptics::VibrationDataDB>("VibrationDataDB");
}

}  // namespace Lodestride
