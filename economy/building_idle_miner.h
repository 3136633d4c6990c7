// `Building_IdleMiner`: the idle-miner generator: it produces ores by itself, also while the game is closed, and hands them to the miner walking onto it.
// Every building of this kind in the level shares one level and one price (class statics and
// the save store).
#pragma once

#include <vector>

#include "economy/building_upgradable.h"
#include "engine/core/ref.h"
#include "engine/core/statics.h"

namespace Lodestride {

class Building_IdleMiner : public Building_Upgradable {
 public:
  /// Every building of this kind in the level; the level manager fills it at creation.
  static const std::vector<Engine::Ref<Building_IdleMiner>>& Instances() { return instances.Get(); }
  static void SetInstances(std::vector<Engine::Ref<Building_IdleMiner>> buildings) { instances = std::move(buildings); }

 private:
  static inline Engine::StaticValue<std::vector<Engine::Ref<Building_IdleMiner>>> instances{
      std::vector<Engine::Ref<Building_IdleMiner>>()};
};

}  // namespace Lodestride
