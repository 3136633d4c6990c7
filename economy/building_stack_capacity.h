// `Building_StackCapacity`: the stack building: coins paid in raise how many ores the miner's back holds.
// Every building of this kind in the level shares one level and one price (class statics and
// the save store).
#pragma once

#include <vector>

#include "economy/building_upgradable.h"
#include "engine/core/ref.h"
#include "engine/core/statics.h"

namespace Lodestride {

class Building_StackCapacity : public Building_Upgradable {
 public:
  /// Every building of this kind in the level; the level manager fills it at creation.
  static const std::vector<Engine::Ref<Building_StackCapacity>>& Instances() { return instances.Get(); }
  static void SetInstances(std::vector<Engine::Ref<Building_StackCapacity>> buildings) { instances = std::move(buildings); }

 private:
  static inline Engine::StaticValue<std::vector<Engine::Ref<Building_StackCapacity>>> instances{
      std::vector<Engine::Ref<Building_StackCapacity>>()};
};

}  // namespace Lodestride
