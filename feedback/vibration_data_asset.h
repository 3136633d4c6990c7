// A named vibration preset as a data asset: the asset's name is the name the game vibrates by
// ("Mine", "BarrelExplosion", ...).
#pragma once

#include "engine/content/describe.h"
#include "engine/core/asset.h"
#include "feedback/vibration_data.h"

namespace QuilHaptics {

class VibrationDataAsset : public Engine::Asset {
 public:
  using Asset::Asset;

  VibrationData data;

  static void Describe(Engine::Describer<VibrationDataAsset>& d) {
    d.Field("data", &VibrationDataAsset::data);
  }
};

}  // namespace QuilHaptics
