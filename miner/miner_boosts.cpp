// The miner's boosts: power-up timers, the mining boost's grants and the switches they share.
#include "engine/core/scene_object.h"
#include "feedback/quil_haptics_vibrator.h"
#include "foundation/generic_coroutines.h"
#include "miner/miner.h"
#include "miner/player_character_controller.h"
#include "world/collectable_ore.h"
#include "world/mining_block.h"
#include "world/ore_magnet.h"

namespace Lodestride {

namespace {

constexpr const char* kPickaxeVibration = "CollectSpecialPickaxe";
constexpr const char* kAuraVibration = "CollectObelisk";
constexpr const char* kMineSpeed = "mineSpeed";
constexpr float kBoostedStrength = 4.0f;
constexpr float kBoostedReach = 3.0f;
/// A reach power-up outliving the mining boost, or the reverse, goes on at this reach.
constexpr float kOverlapReach = 2.0f;
constexpr float kBoostedSpeed = 2.0f;

bool HasFlag(SpecialEffectType set, SpecialEffectType flag) {
  return (static_cast<int>(set) & static_cast<int>(flag)) != 0;
}

void Vibrate(const char* preset, Miner* miner) {
  QuilHaptics::QuilHapticsVibrator::VibrateWithDB(preset, miner, false);
}

}  // namespace

// ---- Power-ups -------------------------------------------------------------------------------

// Each kind: stop the running timer, switch on, start a fresh timer, then announce.
void Miner::ChangeStrengthForTime(float /*strengthMultiplier*/, int time) {
  StopRoutine(strengthCoroutine);
  SetBuff(SpecialEffectType::Strength, true);
  strengthCoroutine = QuilResources::QuilUtils::GenericCoroutines::DoAfterTime(
      static_cast<float>(time), [this] { StrengthBoostEnded(); }, this);
  OnStrengthBoostStarted.Invoke(time);
  OnPickaxeMustChange.Invoke(SpecialEffectType::Strength);
  Vibrate(kPickaxeVibration, this);
}

void Miner::ChangeReachForTime(float /*reachMultiplier*/, int time) {
  StopRoutine(reachCoroutine);
  SetBuff(SpecialEffectType::Reach, true);
  reachCoroutine = QuilResources::QuilUtils::GenericCoroutines::DoAfterTime(
      static_cast<float>(time), [this] { ReachBoostEnded(); }, this);
  OnReachBoostStarted.Invoke(time);
  OnPickaxeMustChange.Invoke(SpecialEffectType::Reach);
  Vibrate(kPickaxeVibration, this);
}

void Miner::ChangeSpeedForTime(float /*speedMultiplier*/, int time) {
  StopRoutine(speedCoroutine);
  SetBuff(SpecialEffectType::Speed, true);
  speedCoroutine = QuilResources::QuilUtils::GenericCoroutines::DoAfterTime(
      static_cast<float>(time), [this] { SpeedBoostEnded(); }, this);
  OnSpeedBoostStarted.Invoke(time);
  OnBuffMustChangeState.Invoke(SpecialEffectType::Speed, true);
  Vibrate(kAuraVibration, this);
}

void Miner::ChangeDoubleOresForTime(int time) {
  StopRoutine(doubleOresCoroutine);
  SetBuff(SpecialEffectType::DoubleOres, true);
  doubleOresCoroutine = QuilResources::QuilUtils::GenericCoroutines::DoAfterTime(
      static_cast<float>(time), [this] { DoubleOresBoostEnded(); }, this);
  OnDoubleOreBoostStarted.Invoke(time);
  OnBuffMustChangeState.Invoke(SpecialEffectType::DoubleOres, true);
  Vibrate(kAuraVibration, this);
}

void Miner::ApplyMagnetBuffForTime(int time) {
  StopRoutine(magnetCoroutine);
  SetBuff(SpecialEffectType::Magnet, true);
  magnetCoroutine = QuilResources::QuilUtils::GenericCoroutines::DoAfterTime(
      static_cast<float>(time), [this] { MagnetBuffEnded(); }, this);
  OnMaxCapacityLiberated.Invoke();
  OnMagnetBoostStarted.Invoke(time);
}

// ---- Timer ends ------------------------------------------------------------------------------

void Miner::StrengthBoostEnded() {
  strengthCoroutine = {};
  SetBuff(SpecialEffectType::Strength, false);
  if (HasNoPickaxeBuff()) OnPickaxeMustChange.Invoke(SpecialEffectType::None);
  OnBuffEnded.Invoke(SpecialEffectType::Strength);
}

void Miner::ReachBoostEnded() {
  reachCoroutine = {};
  SetBuff(SpecialEffectType::Reach, false);
  if (HasNoPickaxeBuff()) OnPickaxeMustChange.Invoke(SpecialEffectType::None);
  OnBuffEnded.Invoke(SpecialEffectType::Reach);
}

void Miner::SpeedBoostEnded() {
  speedCoroutine = {};
  SetBuff(SpecialEffectType::Speed, false);
  OnBuffMustChangeState.Invoke(SpecialEffectType::Speed, false);
  OnBuffEnded.Invoke(SpecialEffectType::Speed);
}

void Miner::DoubleOresBoostEnded() {
  doubleOresCoroutine = {};
  SetBuff(SpecialEffectType::DoubleOres, false);
  OnBuffMustChangeState.Invoke(SpecialEffectType::DoubleOres, false);
  OnBuffEnded.Invoke(SpecialEffectType::DoubleOres);
}

void Miner::MagnetBuffEnded() {
  magnetCoroutine = {};
  SetBuff(SpecialEffectType::Magnet, false);
  OnBuffEnded.Invoke(SpecialEffectType::Magnet);
  // The stack took pieces beyond capacity while the magnet ran.
  if (IsFullCapacity()) OnMaxCapacityReached.Invoke();
}

// ---- Switches --------------------------------------------------------------------------------

bool Miner::BoostTimerRuns(SpecialEffectType effect) const {
  switch (effect) {
    case SpecialEffectType::Strength:
      return IsRoutineRunning(strengthCoroutine);
    case SpecialEffectType::Reach:
      return IsRoutineRunning(reachCoroutine);
    case SpecialEffectType::Speed:
      return IsRoutineRunning(speedCoroutine);
    case SpecialEffectType::DoubleOres:
      return IsRoutineRunning(doubleOresCoroutine);
    case SpecialEffectType::Magnet:
      return IsRoutineRunning(magnetCoroutine);
    default:
      return false;
  }
}

bool Miner::HasNoPickaxeBuff() const {
  return !BoostTimerRuns(SpecialEffectType::Strength) && !BoostTimerRuns(SpecialEffectType::Reach);
}

bool Miner::HasNoAuraBuff() const {
  return !BoostTimerRuns(SpecialEffectType::DoubleOres) && !BoostTimerRuns(SpecialEffectType::Speed);
}

bool Miner::IsMagnetActive() const { return BoostTimerRuns(SpecialEffectType::Magnet); }

// Switching off never drops what a timer or the mining boost still holds; only reach falls back
// from 3 to 2 when one of its two sources ends.
void Miner::SetBuff(SpecialEffectType effect, bool active) {
  const bool held = active || BoostTimerRuns(effect) || HasFlag(boostEffects, effect);
  switch (effect) {
    case SpecialEffectType::Strength:
      strengthMultiplier = held ? kBoostedStrength : 1.0f;
      break;
    case SpecialEffectType::Reach:
      reachMultiplier = active ? kBoostedReach : held ? kOverlapReach : 1.0f;
      break;
    case SpecialEffectType::Speed:
      speedMultiplier = held ? kBoostedSpeed : 1.0f;
      if (controller) controller->SetAnimatorFloat(kMineSpeed, speedMultiplier);
      break;
    case SpecialEffectType::DoubleOres:
      MiningBlock::DoubleOres = held;
      break;
    case SpecialEffectType::Magnet:
      CollectableOre::AutoCollect = held;
      if (oreMagnet) oreMagnet->Owner().SetActive(held);
      break;
    default:
      break;
  }
}

// The grants are cleared before switching off, so only the power-up timers hold on.
void Miner::BoostChanged(bool active, SpecialEffectType powers) {
  if (boostFXObj) boostFXObj->SetActive(active);
  boostEffects = active ? powers : SpecialEffectType::None;
  for (SpecialEffectType flag : {SpecialEffectType::Strength, SpecialEffectType::Speed,
                                 SpecialEffectType::Reach, SpecialEffectType::DoubleOres,
                                 SpecialEffectType::Magnet}) {
    if (HasFlag(powers, flag)) SetBuff(flag, active);
  }
}

}  // namespace Lodestride
