/*
 * Keeps one table of layer names for the process and turns names into indices and mask bits.
 * Lookups scan the table from layer 0, and SetLayerName, the one writer here, checks range, engine
 * ownership and duplicates before it stores, so a refused call changes nothing.
 */
#include "engine/physics/layer_mask.h"

#include <array>

#include "engine/core/log.h"
#include "engine/core/statics.h"

namespace Engine {
namespace {

using LayerNames = std::array<std::string, LayerMask::kLayerCount>;

LayerNames EngineLayerNames() {
  LayerNames names;
  // Index 3 is left empty, which makes it free for content to name.
  names[0] = "Default";
  names[1] = "TransparentFX";
  names[2] = "Ignore Raycast";
  names[4] = "Water";
  names[5] = "UI";
  return names;
}

// Built on the first call, so the names are ready however early they are asked for.
StaticValue<LayerNames>& Names() {
  static StaticValue<LayerNames> names{EngineLayerNames()};
  return names;
}

// Asks a fresh engine table, not the live one, so layers named by content can be renamed. The
// caller must have checked the range.
bool IsEngineLayer(int layer) { return !EngineLayerNames()[static_cast<size_t>(layer)].empty(); }

int MaskBit(std::string_view name) {
  const int layer = LayerMask::NameToLayer(name);
  // The shift is unsigned so that layer 31 can use the top bit; its mask is then a negative int.
  if (layer >= 0) return static_cast<int>(1u << layer);
  Log::Warning("Layer \"" + std::string(name) + "\" is not named; left out of the mask");
  return 0;
}

}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
  // Without this, an empty name would match the first unnamed layer.
  if (name.empty()) return -1;
  const LayerNames& names = Names().Get();
  for (int i = 0; i < kLayerCount; ++i) {
    if (names[static_cast<size_t>(i)] == name) return i;
  }
  return -1;
}

std::string LayerMask::LayerToName(int layer) {
  if (layer < 0 || layer >= kLayerCount) return {};
  return Names().Get()[static_cast<size_t>(layer)];
}

int LayerMask::GetMask(std::initializer_list<std::string_view> names) {
  int mask = 0;
  // "Water" and "UI" give 16 | 32 = 48; an empty list gives 0.
  for (std::string_view name : names) mask |= MaskBit(name);
  return mask;
}

int LayerMask::GetMask(const std::vector<std::string>& names) {
  int mask = 0;
  for (const std::string& name : names) mask |= MaskBit(name);
  return mask;
}

bool LayerMask::SetLayerName(int layer, std::string name) {
  const std::string wanted = "\"" + name + "\"";
  if (layer < 0 || layer >= kLayerCount) {
    Log::Error("Layer " + std::to_string(layer) + " is outside 0..31; cannot name it " + wanted);
    return false;
  }
  if (IsEngineLayer(layer)) {
    Log::Error("Layer " + std::to_string(layer) + " is the engine's \"" + LayerToName(layer) +
               "\"; cannot rename it " + wanted);
    return false;
  }
  const int holder = NameToLayer(name);
  // Giving a layer the name it already has succeeds. An empty name has no holder, so several
  // layers can be cleared.
  if (holder >= 0 && holder != layer) {
    Log::Error("Layer name " + wanted + " is already layer " + std::to_string(holder) +
               "; cannot give it to layer " + std::to_string(layer));
    return false;
  }
  Names().Get()[static_cast<size_t>(layer)] = std::move(name);
  return true;
}

}  // namespace Engine
