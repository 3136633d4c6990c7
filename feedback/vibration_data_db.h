// The preset database: every vibration preset of the game, looked up by name. A preset's name is
// its asset name without the content folders it sits in ("haptics/Mine" is "Mine"), so
// designers may sort presets into folders without renaming what the game calls.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/content/describe.h"
#include "engine/core/asset.h"
#include "engine/core/ref.h"
#include "feedback/vibration_data_asset.h"

namespace QuilHaptics {

class VibrationDataDB : public Engine::Asset {
 public:
  using Asset::Asset;

  std::vector<Engine::Ref<VibrationDataAsset>> VibrationDataAssets;

  /// The data of the first preset whose name is exactly `name`, or nullptr; entries whose asset
  /// is absent are passed over.
  const VibrationData* GetVibrationData(const std::string& name) const;
  /// "haptics/Mine" -> "Mine".
  static std::string_view PresetName(const VibrationDataAsset& asset);

  static void Describe(Engine::Describer<VibrationDataDB>& d);
};

}  // namespace QuilHaptics
