// `MinerEvents`: what the miner announces, held apart from the miner so the world below it (the
// terrains follow its walk) and every listener above can hear it without knowing the miner.
// `Miner` derives from it, so the events read as the miner's own (`Miner::OnMinerWalk`).
#pragma once

#include <string>

#include "data/special_effect_type.h"
#include "engine/core/event.h"
#include "engine/core/math.h"

namespace Lodestride {

class MinerEvents {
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
  /// A lying piece picked up went onto the stack (after its OnOreCollected); not raised for a
  /// piece a full stack refuses, nor for ores a building hands over.
  static inline Engine::StaticEvent<const std::string&> OnOrePickedUp;
  static inline Engine::StaticEvent<const std::string&> OnOreRemoved;
  static inline Engine::StaticEvent<const std::string&> OnNewTypeOfOreCollected;
  /// The pile on the back as (walls, levels, columns).
  static inline Engine::StaticEvent<Engine::Vector3> OnStackSizeChanged;
  static inline Engine::StaticEvent<> OnMaxCapacityReached;
  static inline Engine::StaticEvent<> OnMaxCapacityLiberated;
  /// (ore name, count): ores of a loaded stack dropped for lying beyond the backpack, so the HUD
  /// counters, which read the same save, show what the miner kept.
  static inline Engine::StaticEvent<const std::string&, int> OnLoadedOresDropped;

  // Boosts; the started events carry the boost's seconds.
  static inline Engine::StaticEvent<int> OnSpeedBoostStarted;
  static inline Engine::StaticEvent<int> OnStrengthBoostStarted;
  static inline Engine::StaticEvent<int> OnReachBoostStarted;
  static inline Engine::StaticEvent<int> OnDoubleOreBoostStarted;
  static inline Engine::StaticEvent<int> OnMagnetBoostStarted;
  static inline Engine::StaticEvent<SpecialEffectType> OnPickaxeMustChange;
  /// The aura's kind and whether a power-up timer of that kind runs.
  static inline Engine::StaticEvent<SpecialEffectType, bool> OnBuffMustChangeState;
  static inline Engine::StaticEvent<SpecialEffectType> OnBuffEnded;
};

}  // namespace Lodestride
