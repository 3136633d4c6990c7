// `SimpleOreCollectedOnUI`: the HUD's one-number ore counter: how many ores the
// backpack holds, whatever their kind. It follows the stack and is rebuilt from
// the saved stack at every load.
#pragma once

#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace Engine {
template <class T> class Describer;
} // namespace Engine

namespace Lodestride {

class OreCollectedView;
class OreTable;

class SimpleOreCollectedOnUI : public Engine::Behaviour {
public:
  /// Only its quantity text is used.
  Engine::Ref<OreCollectedView> oreView;
  /// Which names a saved stack may hold, as the miner reads it; any savable
  /// name when absent.
  Engine::Ref<OreTable> oreTable;
  bool initialized = false;
  int oreQuantity = 0;

  /// Follows the stack and counts the saved stack, once.
  void OnCreate() override;
  void OnDestroy() override;

  void OreCollected(const std::string &oreName);
  /// Never below 0.
  void OreRemoved(const std::string &oreName);
  /// Ores of the saved stack the miner dropped at load.
  void LoadedOresDropped(const std::string &oreName, int count);

  static void Describe(Engine::Describer<SimpleOreCollectedOnUI> &d);

private:
  void Show();
};

} // namespace Lodestride
