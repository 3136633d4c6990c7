// Named physics layers and the masks that pick them. An object sits on one of 32 layers; a few
// carry the engine's own names ("Default", "TransparentFX", "Ignore Raycast", "Water", "UI"),
// the others are named by content ("Ground", "Block", ...) through SetLayerName. The names are
// process-wide and reset with Engine::Statics.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

struct LayerMask {
  static constexpr int kLayerCount = 32;
  static constexpr int kAllLayers = ~0;
  /// Every layer but "Ignore Raycast" (2): what casts look at unless told otherwise.
  static constexpr int kDefaultRaycastLayers = ~(1 << 2);

  /// One bit per layer.
  int value = 0;

  constexpr LayerMask() = default;
  constexpr LayerMask(int mask) : value(mask) {}
  constexpr operator int() const { return value; }
  constexpr bool Contains(int layer) const {
    return layer >= 0 && layer < kLayerCount && ((static_cast<unsigned>(value) >> layer) & 1u) != 0;
  }

  /// Index of the layer with that name, or -1 when no layer has it.
  static int NameToLayer(std::string_view name);
  /// Name of `layer`, or "" when it has none or is outside 0..31.
  static std::string LayerToName(int layer);
  /// Mask of the named layers; a name that no layer has is left out, with a warning.
  static int GetMask(std::initializer_list<std::string_view> names);
  static int GetMask(const std::vector<std::string>& names);
  /// Names a layer for content ("" clears the name). The engine's own names stay, and no two
  /// layers share a name: a refusal is logged as an error and answers false.
  static bool SetLayerName(int layer, std::string name);
};

}  // namespace Engine
