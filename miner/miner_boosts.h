// `MinerBoosts`: the miner's boosts part. Power-ups run one timer per kind (strength, reach,
// double ores, speed, magnet) in one table; the mining boost grants some of the same powers
// while its gauge is full. Together they set the strength, reach and speed multipliers the
// mining part reads and the double-ore and magnet switches other classes read.
//
// A power-up of a kind already running restarts its duration. Switching a power off never drops
// what a timer or the mining boost still holds.
#pragma once

#include <array>

#include "data/special_effect_type.h"
#include "engine/core/routine.h"

namespace Lodestride {

class Miner;

class MinerBoosts {
 public:
  /// Strength, reach, double ores, speed and magnet.
  static constexpr int kKinds = 5;

  /// The power-up of `kind` for `seconds`: the running timer of that kind stops, the power
  /// switches on, a fresh timer starts, then the start is announced. Other kinds do nothing.
  void Start(Miner& miner, SpecialEffectType kind, int seconds);
  /// The timer of `kind` ran out: the power switches off unless the mining boost holds it, then
  /// the end is announced.
  void End(Miner& miner, SpecialEffectType kind);
  /// Switches one effect on, or off unless a timer or the mining boost still holds it.
  void SetBuff(Miner& miner, SpecialEffectType effect, bool active);
  /// The mining boost turned its powers on or off.
  void BoostChanged(Miner& miner, bool active, SpecialEffectType powers);

  /// Whether a power-up timer of `effect`'s kind runs on `miner`.
  bool BoostTimerRuns(const Miner& miner, SpecialEffectType effect) const;
  bool HasNoPickaxeBuff(const Miner& miner) const;
  bool HasNoAuraBuff(const Miner& miner) const;

  float StrengthMultiplier() const { return strengthMultiplier_; }
  float ReachMultiplier() const { return reachMultiplier_; }
  float SpeedMultiplier() const { return speedMultiplier_; }
  /// What the mining boost grants now; None while it is off.
  SpecialEffectType BoostEffects() const { return boostEffects_; }

 private:
  /// The power-up timers, in the order of the kinds' table; empty where none runs.
  std::array<Engine::RoutineHandle, kKinds> timers_{};
  SpecialEffectType boostEffects_ = SpecialEffectType::None;
  float strengthMultiplier_ = 1.0f;
  float reachMultiplier_ = 1.0f;
  float speedMultiplier_ = 1.0f;
};

}  // namespace Lodestride
