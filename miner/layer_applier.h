// `LayerApplier`: puts an object, and with `applyToChildren` its whole branch, on one layer at
// creation, so a model made of many parts is drawn or picked as one. The layer comes from a
// mask: the highest of bits 0..30 that is set; an empty mask or one with bit 31 means layer 31.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/physics/layer_mask.h"

namespace Engine {
class SceneObject;
template <class T>
class Describer;
}  // namespace Engine

namespace Lodestride {

class LayerApplier : public Engine::Behaviour {
 public:
  static constexpr int kLastLayer = 31;

  /// Layer bits; see ToLayer.
  Engine::LayerMask layer;
  bool applyToChildren = true;

  /// The layer `mask` stands for: its highest set bit among 0..30, or 31 for 0 or bit 31 set.
  static int ToLayer(Engine::LayerMask mask);
  /// Puts `object` and all it holds on ToLayer(mask).
  static void ApplyLayerStatic(Engine::SceneObject& object, Engine::LayerMask mask);

  /// Applies the layer.
  void OnCreate() override;

  static void Describe(Engine::Describer<LayerApplier>& d);

 private:
  static void ApplyToBranch(Engine::SceneObject& object, int index);
};

}  // namespace Lodestride
