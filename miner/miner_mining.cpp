// The mining part: the walk window, the target pick and turn, the swing's timing and reach test,
// the strike and the upgrade balloon.
#include "miner/miner_mining.h"

#include "engine/core/number_text.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "feedback/quil_haptics_vibrator.h"
#include "miner/miner.h"
#include "miner/mining_sensor.h"
#include "miner/player_character_controller.h"
#include "world/mining_block.h"

namespace Lodestride {

using Engine::Vector3;

namespace {

/// Unit vector from `from` to `to` on the ground plane, or zero when they stand on one spot.
Vector3 FlatDirection(Vector3 from, Vector3 to) {
  return Vector3{to.x - from.x, 0.0f, to.z - from.z}.Normalized();
}

/// Where the pickaxe reaches from: the mining position, or the miner itself without one.
Vector3 ReachCentre(const Miner& miner) {
  return miner.miningPosition ? miner.miningPosition->Position() : miner.GetTransform().Position();
}

}  // namespace

MinerMining::MinerMining() = default;
MinerMining::MinerMining(const MinerMining& other) = default;
MinerMining& MinerMining::operator=(const MinerMining& other) = default;
MinerMining::~MinerMining() = default;

// ---- Frame -----------------------------------------------------------------------------------

void MinerMining::Update(Miner& miner) {
  AnnounceWalk(miner);
  const float deltaTime = Engine::Time::DeltaTime();
  if (hitTimer_ > 0.0f) {
    hitTimer_ -= deltaTime;
    if (hitTimer_ <= 0.0f) hitTimer_ = 0.0f;
  } else {
    SearchAndSwing(miner, deltaTime);
  }
}

// Every frame, moving or not: streaming shows the rows near a miner that stands still too.
void MinerMining::AnnounceWalk(const Miner& miner) {
  const float z = miner.GetTransform().Position().z;
  MinerEvents::OnMinerWalk.Invoke(z + miner.loadingBlocksDistance, z - miner.loadingBlocksDistance);
}

void MinerMining::SearchAndSwing(Miner& miner, float deltaTime) {
  const Engine::Transform& self = miner.GetTransform();
  MiningBlock* target =
      miner.sensor ? miner.sensor->GetClosestBlock(self.Position(), self.Forward()) : nullptr;
  if (target == nullptr) {
    MinerEvents::OnStopMining.Invoke();
    return;
  }
  MinerEvents::OnStartMining.Invoke();
  const bool facing = DotDirection(self, target->GetTransform()) >= miner.miningForward;
  if (!facing) TurnToward(miner, target->GetTransform(), deltaTime);
  // Re-armed on a ready frame even while turning: a missed ready frame costs a full cooldown.
  const bool ready = miningTimer_ <= 0.0f;
  if (ready) {
    miningTimer_ = miner.miningCooldown / miner.Boosts().SpeedMultiplier();
  } else {
    miningTimer_ -= deltaTime;
  }
  if (facing && ready) Swing(miner);
}

void MinerMining::TurnToward(Miner& miner, const Engine::Transform& target, float deltaTime) {
  Engine::Transform& self = miner.GetTransform();
  const float side = DotSide(self, target) >= 0.0f ? 1.0f : -1.0f;
  const float degrees = miner.rotationSpeed * deltaTime * side;
  self.SetRotation(Engine::Quaternion::AngleAxis(degrees, Vector3::Up()) * self.Rotation());
}

float MinerMining::DotDirection(const Engine::Transform& self, const Engine::Transform& block) {
  return Vector3::Dot(self.Forward(), (block.Position() - self.Position()).Normalized());
}

float MinerMining::DotSide(const Engine::Transform& self, const Engine::Transform& block) {
  return Vector3::Dot(self.Right(), (block.Position() - self.Position()).Normalized());
}

// ---- Swing and strike ------------------------------------------------------------------------

// The swing plays whatever the reach test found; the strike comes with the animation.
void MinerMining::Swing(Miner& miner) {
  ReachTest(miner, ReachCentre(miner), miner.miningRadius * miner.Boosts().ReachMultiplier());
  if (miner.controller) miner.controller->SetTrigger(Miner::kSwingTrigger);
  hitTimer_ = miner.miningDelayAfterAnimation;
}

void MinerMining::ReachTest(const Miner& miner, Vector3 center, float radius) {
  Engine::Physics::SphereCastAll(reachScratch_, center, radius, Vector3::Up(), Miner::kReachSweep,
                                 {.layerMask = miner.miningLayer});
  hitInfo_.clear();
  for (const Engine::RaycastHit& hit : reachScratch_) hitInfo_.push_back({hit.collider, hit.point});
}

void MinerMining::Mine(Miner& miner) {
  QuilHaptics::QuilHapticsVibrator::VibrateWithDB(Miner::kMineVibration, &miner, false);
  MinerEvents::OnMine.Invoke();
  const double hitDamage = HitDamage(miner);
  // By index: handlers of a block's hit may run a new reach test.
  for (size_t i = 0; i < hitInfo_.size(); ++i) Strike(miner, hitInfo_[i], hitDamage);
}

double MinerMining::HitDamage(const Miner& miner) {
  return Engine::NumberText::RoundHalfToEven(miner.damage * miner.Boosts().StrengthMultiplier());
}

// A collider gone since the swing, or a block since streamed out or taken again from the pool,
// stands for something else now and takes no hit.
void MinerMining::Strike(Miner& miner, const MiningHit& hit, double hitDamage) {
  Engine::Collider* collider = hit.collider.Get();
  if (collider == nullptr || !collider->Owner().ActiveInHierarchy()) return;
  MiningBlock* block = collider->Owner().GetComponent<MiningBlock>();
  if (block == nullptr) return;
  const Vector3 at = block->GetTransform().Position();
  const Vector3 towardMiner = FlatDirection(at, miner.GetTransform().Position());
  const Vector3 point{at.x + towardMiner.x, ReachCentre(miner).y, at.z + towardMiner.z};
  block->GetHit(hitDamage, point, towardMiner);
  // Barrels, obelisks and fossil blocks count hits, not damage: no upgrade would help there.
  if (block->IsPileBlock()) ConsiderUpgradeBalloon(miner, *block, hitDamage);
}

// ---- Upgrade balloon -------------------------------------------------------------------------

// Shown when this hit is at most the set ratio of what is left: with 0.333, a block needs more
// than three further hits of this strength. A broken block has nothing left and shows nothing.
void MinerMining::ConsiderUpgradeBalloon(Miner& miner, const MiningBlock& block, double hitDamage) {
  if (!miner.upgradeBalloon || miner.upgradeBalloon->ActiveSelf()) return;
  const double left = block.CurrentHP();
  if (left <= 0.0) return;
  if (hitDamage / left <= static_cast<double>(miner.ratioForUpgradeBaloon))
    ActivateUpgradeBalloon(miner);
}

void MinerMining::ActivateUpgradeBalloon(Miner& miner) {
  upgradeBalloonTimer_.Show(miner, miner.upgradeBalloon, static_cast<float>(miner.balloonTime));
}

void MinerMining::SetCurrentDamage(Miner& miner, double newDamage) {
  upgradeBalloonTimer_.Rearm();
  if (newDamage > miner.damage && miner.upgradeBalloon && miner.upgradeBalloon->ActiveSelf()) {
    miner.upgradeBalloon->SetActive(false);
  }
  miner.damage = newDamage;
}

}  // namespace Lodestride
