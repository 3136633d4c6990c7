// `Miner`: the player character, the hub whose static events most of the game follows.
//
// Only the declaration lives here for now: the events, so terrains, zones and the interface can
// subscribe, and the lookup of the one miner. Movement, the mining loop, the ore stack and the
// boosts that raise these events come with the miner's own work.
#pragma once

#include <string>

#include "engine/core/event.h"
#include "engine/core/math.h"
#include "foundation/singleton.h"
#include "miner/special_effect_type.h"

namespace Lodestride {

class Miner : public BaseInstance<Miner> {
 public:
  // Mining loop.
  /// At every strike, before any damage is dealt.
  static inline Engine::StaticEvent<> OnMine;
  /// Every frame in which a target block is found.
  static inline Engine::StaticEvent<> OnStartMining;
  /// Every frame in which no target block is found.
  static inline Engine::StaticEvent<> OnStopMining;
  /// Every frame: the miner's z plus and minus the loading distance (north, south).
  static inline Engine::StaticEvent<float, float> OnMinerWalk;

  // Ore stack; each carries the ore name.
  static inline Engine::StaticEvent<const std::string&> OnOreCollected;
  static inline Engine::StaticEvent<const std::string&> OnOreRemoved;
  static inline Engine::StaticEvent<const std::string&> OnNewTypeOfOreCollected;
  /// The pile on the back as (walls, levels, columns).
  static inline Engine::StaticEvent<Engine::Vector3> OnStackSizeChanged;
  static inline Engine::StaticEvent<> OnMaxCapacityReached;
  static inline Engine::StaticEvent<> OnMaxCapacityLiberated;

  // Boosts; the started events carry the boost's seconds.
  static inline Engine::StaticEvent<int> OnSpeedBoostStarted;
  static inline Engine::StaticEvent<int> OnStrengthBoostStarted;
  static inline Engine::StaticEvent<int> OnReachBoostStarted;
  static inline Engine::StaticEvent<int> OnDoubleOreBoostStarted;
  static inline Engine::StaticEvent<int> OnMagnetBoostStarted;
  static inline Engine::StaticEvent<SpecialEffectType> OnPickaxeMustChange;
  static inline Engine::StaticEvent<SpecialEffectType> OnBuffMustChangeState;
  static inline Engine::StaticEvent<SpecialEffectType> OnBuffEnded;
};

}  // namespace Lodestride
