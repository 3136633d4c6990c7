// `StackAndPickaxeHud`: the two counters beside the coins: how full the backpack is
// ("7/12") and the pickaxe's level ("Pickaxe Lv 3", levels shown from 1). It follows the miner's
// stack and the upgrade buildings' events, and reads the miner for the carried count.
#pragma once

#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace Engine {
class Label;
template <class T>
class Describer;
}  // namespace Engine

namespace Lodestride {

class UpgradeData;

class StackAndPickaxeHud : public Engine::Behaviour {
 public:
  static constexpr const char* kPickaxePrefix = "Pickaxe Lv ";

  /// Shows carried ores over the capacity.
  Engine::Ref<Engine::Label> stackText;
  Engine::Ref<Engine::Label> pickaxeText;

  /// Follows the stack and the upgrades from now on.
  void OnCreate() override;
  /// Writes both counters, once every object of the scene is created.
  void OnStart() override;
  void OnDestroy() override;

  static void Describe(Engine::Describer<StackAndPickaxeHud>& d);

 private:
  void OreCollected(const std::string& ore);
  void OreRemoved(const std::string& ore);
  void StackSizeChanged(Engine::Vector3 pile);
  /// The capacity comes with the event: the miner may hear of it after this HUD does.
  void StackCapacityChanged(int capacity);
  void PickaxeLevelSet(int level);
  /// Only pickaxe levels move the pickaxe counter.
  void Upgraded(UpgradeData& data);
  void ShowStack();
  void ShowPickaxeLevel(int level);

  int capacity_ = 0;
};

}  // namespace Lodestride
