// The layer of a mask, put on an object or its branch.
#include "miner/layer_applier.h"

#include <bit>
#include <cstdint>

#include "engine/content/describe.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"

namespace Lodestride {

// Reduces a layer mask to one layer index and writes that index to an object alone or, by
// recursion, to the object and everything below it.
void LayerApplier::Describe(Engine::Describer<LayerApplier>& d) {
  d.Field("layer", &LayerApplier::layer);
  d.Field("applyToChildren", &LayerApplier::applyToChildren);
}

int LayerApplier::ToLayer(Engine::LayerMask mask) {
  const auto bits = static_cast<uint32_t>(mask.value);
  // An empty mask has to leave here: bit_width(0) is 0, and the line below would return layer -1.
  if (bits == 0 || mask.Contains(kLastLayer)) return kLastLayer;
  // bit_width is one more than the index of the highest set bit: mask 20 (binary 10100) has width
  // 5, so layer 4.
  return std::bit_width(bits) - 1;
}

void LayerApplier::ApplyLayerStatic(Engine::SceneObject& object, Engine::LayerMask mask) {
  ApplyToBranch(object, ToLayer(mask));
}

void LayerApplier::OnCreate() {
  if (applyToChildren) {
    ApplyToBranch(Owner(), ToLayer(layer));
  } else {
    Owner().SetLayer(ToLayer(layer));
  }
}

void LayerApplier::ApplyToBranch(Engine::SceneObject& object, int index) {
  object.SetLayer(index);
  for (Engine::Transform* child : object.GetTransform().Children())
    ApplyToBranch(child->Owner(), index);
}

}  // namespace Lodestride
