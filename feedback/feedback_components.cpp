/*
 * Binds the type names that content uses to C++ types, components through one registry and data
 * assets through another. Each string is a key that content refers to, so changing one cuts off
 * the content that names it.
 */
#include "feedback/feedback_components.h"

#include "engine/content/asset_registry.h"
#include "engine/content/component_registry.h"
#include "feedback/haptics_button.h"
#include "feedback/quil_haptics_vibrator.h"
#include "feedback/vibration_data_asset.h"
#include "feedback/vibration_data_db.h"

namespace QuilHaptics {

void RegisterFeedbackComponents() {
  Engine::ComponentRegistry::Register<QuilHapticsVibrator>("QuilHapticsVibrator");
  Engine::ComponentRegistry::Register<HapticsButton>("HapticsButton");
  Engine::AssetRegistry::Register<VibrationDataAsset>("VibrationDataAsset");
  Engine::AssetRegistry::Register<VibrationDataDB>("VibrationDataDB");
}

}  // namespace QuilHaptics
