/*
 * Finds a preset by walking the list in order and comparing the part of each asset name after its
 * last slash. Presets in different folders that end in the same name therefore collide, and the
 * earlier entry answers.
 */
#include "feedback/vibration_data_db.h"

namespace QuilHaptics {

const VibrationData* VibrationDataDB::GetVibrationData(const std::string& name) const {
  for (const Engine::Ref<VibrationDataAsset>& entry : VibrationDataAssets) {
    const VibrationDataAsset* asset = entry.Get();
    // The pointer leads into the asset itself, so it must not outlive that asset.
    if (asset != nullptr && PresetName(*asset) == name) return &asset->data;
  }
  return nullptr;
}

std::string_view VibrationDataDB::PresetName(const VibrationDataAsset& asset) {
  const std::string_view name = asset.Name();
  const size_t slash = name.rfind('/');
  return slash == std::string_view::npos ? name : name.substr(slash + 1);
}

void VibrationDataDB::Describe(Engine::Describer<VibrationDataDB>& d) {
  d.Field("VibrationDataAssets", &VibrationDataDB::VibrationDataAssets);
}

}  // namespace QuilHaptics
