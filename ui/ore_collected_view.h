// `OreCollectedView`: one row of the HUD's ore counters: the ore's icon and how many of it the
// backpack holds. The counters own the numbers; the row only shows them.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace Engine {
class Label;
class Sprite;
class UIImage;
template <class T>
class Describer;
}  // namespace Engine

namespace Lodestride {

class OreCollectedView : public Engine::Component {
 public:
  Engine::Ref<Engine::UIImage> oreImage;
  Engine::Ref<Engine::Label> quantityText;

  /// Writes `quantity` as a plain whole number.
  void ShowQuantity(int quantity);
  /// A missing sprite leaves the picture as it is.
  void ShowIcon(Engine::Sprite* sprite);

  static void Describe(Engine::Describer<OreCollectedView>& d);
};

}  // namespace Lodestride
