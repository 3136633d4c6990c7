// The boosts part: the table of power-up kinds with their timers, the mining boost's grants and
// the switches both share.
#include "miner/miner_boosts.h"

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

/// Where a power-up shows: on the pickaxe, as an aura around the miner, or as the magnet.
enum class Look { Pickaxe, Aura, Magnet };

struct BoostKind {
  SpecialEffectType effect;
  Engine::StaticEvent<int>* started;
  Look look;
  /// The phone's tap when it starts; none for the magnet.
  const char* vibration;
};

// The timers follow this order.
constexpr std::array<BoostKind, MinerBoosts::kKinds> kBoostKinds{{
    {SpecialEffectType::Strength, &MinerEvents::OnStrengthBoostStarted, Look::Pickaxe,
     kPickaxeVibration},
    {SpecialEffectType::Reach, &MinerEvents::OnReachBoostStarted, Look::Pickaxe, kPickaxeVibration},
    {SpecialEffectType::DoubleOres, &MinerEvents::OnDoubleOreBoostStarted, Look::Aura,
     kAuraVibration},
    {SpecialEffectType::Speed, &MinerEvents::OnSpeedBoostStarted, Look::Aura, kAuraVibration},
    {SpecialEffectType::Magnet, &MinerEvents::OnMagnetBoostStarted, Look::Magnet, nullptr},
}};

/// The place of `effect` in the table, or -1 for an effect no power-up times.
int Slot(SpecialEffectType effect) {
  for (int slot = 0; slot < MinerBoosts::kKinds; ++slot) {
    if (kBoostKinds[static_cast<size_t>(slot)].effect == effect) return slot;
  }
  return -1;
}

// True as soon as the two values share one bit, so a mask of several powers can be tested against
// one power at a time.
bool HasFlag(SpecialEffectType set, SpecialEffectType flag) {
  return (static_cast<int>(set) & static_cast<int>(flag)) != 0;
}

void AnnounceStart(Miner& miner, const BoostKind& kind, int seconds) {
  if (kind.look == Look::Magnet) MinerEvents::OnMaxCapacityLiberated.Invoke();
  kind.started->Invoke(seconds);
  if (kind.look == Look::Pickaxe) MinerEvents::OnPickaxeMustChange.Invoke(kind.effect);
  if (kind.look == Look::Aura) MinerEvents::OnBuffMustChangeState.Invoke(kind.effect, true);
  if (kind.vibration != nullptr)
    QuilHaptics::QuilHapticsVibrator::VibrateWithDB(kind.vibration, &miner, false);
}

}  // namespace

// ---- Power-up timers -------------------------------------------------------------------------

void MinerBoosts::Start(Miner& miner, SpecialEffectType kind, int seconds) {
  const int slot = Slot(kind);
  if (slot < 0) return;
  Engine::RoutineHandle& timer = timers_[static_cast<size_t>(slot)];
  miner.StopRoutine(timer);
  SetBuff(miner, kind, true);
  // Runs on the miner, so it never calls back into a part whose miner is gone.
  timer = QuilResources::QuilUtils::GenericCoroutines::DoAfterTime(
      static_cast<float>(seconds), [this, &miner, kind] { End(miner, kind); }, &miner);
  AnnounceStart(miner, kBoostKinds[static_cast<size_t>(slot)], seconds);
}

// The handle is cleared first: the timer still runs while it calls back, and would hold the power.
void MinerBoosts::End(Miner& miner, SpecialEffectType kind) {
  const int slot = Slot(kind);
  if (slot < 0) return;
  timers_[static_cast<size_t>(slot)] = {};
  SetBuff(miner, kind, false);
  const Look look = kBoostKinds[static_cast<size_t>(slot)].look;
  if (look == Look::Pickaxe && HasNoPickaxeBuff(miner)) {
    MinerEvents::OnPickaxeMustChange.Invoke(SpecialEffectType::None);
  }
  if (look == Look::Aura) MinerEvents::OnBuffMustChangeState.Invoke(kind, false);
  MinerEvents::OnBuffEnded.Invoke(kind);
  // The stack took pieces beyond capacity while the magnet ran.
  if (look == Look::Magnet && miner.IsFullCapacity()) MinerEvents::OnMaxCapacityReached.Invoke();
}

bool MinerBoosts::BoostTimerRuns(const Miner& miner, SpecialEffectType effect) const {
  const int slot = Slot(effect);
  return slot >= 0 && miner.IsRoutineRunning(timers_[static_cast<size_t>(slot)]);
}

bool MinerBoosts::HasNoPickaxeBuff(const Miner& miner) const {
  return !BoostTimerRuns(miner, SpecialEffectType::Strength) &&
         !BoostTimerRuns(miner, SpecialEffectType::Reach);
}

bool MinerBoosts::HasNoAuraBuff(const Miner& miner) const {
  return !BoostTimerRuns(miner, SpecialEffectType::DoubleOres) &&
         !BoostTimerRuns(miner, SpecialEffectType::Speed);
}

// ---- Switches --------------------------------------------------------------------------------

// Only reach falls back from 3 to 2 when one of its two sources ends.
void MinerBoosts::SetBuff(Miner& miner, SpecialEffectType effect, bool active) {
  const bool held = active || BoostTimerRuns(miner, effect) || HasFlag(boostEffects_, effect);
  switch (effect) {
    case SpecialEffectType::Strength:
      strengthMultiplier_ = held ? kBoostedStrength : 1.0f;
      break;
    case SpecialEffectType::Reach:
      reachMultiplier_ = active ? kBoostedReach : held ? kOverlapReach : 1.0f;
      break;
    case SpecialEffectType::Speed:
      speedMultiplier_ = held ? kBoostedSpeed : 1.0f;
      if (miner.controller) miner.controller->SetAnimatorFloat(kMineSpeed, speedMultiplier_);
      break;
    case SpecialEffectType::DoubleOres:
      MiningBlock::DoubleOres = held;
      break;
    case SpecialEffectType::Magnet:
      CollectableOre::AutoCollect = held;
      if (miner.oreMagnet) miner.oreMagnet->Owner().SetActive(held);
      break;
    default:
      break;
  }
}

// The grants are cleared before switching off, so only the power-up timers hold on.
void MinerBoosts::BoostChanged(Miner& miner, bool active, SpecialEffectType powers) {
  if (miner.boostFXObj) miner.boostFXObj->SetActive(active);
  boostEffects_ = active ? powers : SpecialEffectType::None;
  for (SpecialEffectType flag : {SpecialEffectType::Strength, SpecialEffectType::Speed,
                                 SpecialEffectType::Reach, SpecialEffectType::DoubleOres,
                                 SpecialEffectType::Magnet}) {
    if (HasFlag(powers, flag)) SetBuff(miner, flag, active);
  }
}

}  // namespace Lodestride
