#include "miner/miner.h"

#include "data/ore_table.h"
#include "engine/content/describe.h"
#include "engine/core/number_text.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/platform/input.h"
#include "feedback/quil_haptics_vibrator.h"
#include "miner/mining_boost.h"
#include "miner/mining_sensor.h"
#include "miner/player_character_controller.h"
#include "miner/upgrade_events.h"
#include "world/collectable_ore.h"
#include "world/mining_block.h"
#include "world/ore_magnet.h"

namespace Lodestride {

using Engine::Vector3;

namespace {

constexpr float kFastTimeScale = 10.0f;
constexpr float kDeveloperReachRadius = 5.0f;
constexpr int kDeveloperMagnetSeconds = 60;
constexpr int kDeveloperReachSeconds = 30;

void Hide(Engine::SceneObject* object) {
  if (object != nullptr) object->SetActive(false);
}

/// Unit vector from `from` to `to` on the ground plane, or zero when they stand on one spot.
Vector3 FlatDirection(Vector3 from, Vector3 to) {
  return Vector3{to.x - from.x, 0.0f, to.z - from.z}.Normalized();
}

}  // namespace

void Miner::Describe(Engine::Describer<Miner>& d) {
  d.Field("miningPosition", &Miner::miningPosition);
  d.Field("miningLayer", &Miner::miningLayer);
  d.Field("rotationSpeed", &Miner::rotationSpeed);
  d.Field("miningCooldown", &Miner::miningCooldown);
  d.Field("miningRadius", &Miner::miningRadius);
  d.Field("damage", &Miner::damage);
  d.Field("miningDelayAfterAnimation", &Miner::miningDelayAfterAnimation);
  d.Field("miningForward", &Miner::miningForward);
  d.Field("loadingBlocksDistance", &Miner::loadingBlocksDistance);
  d.Field("pickaxeObj", &Miner::pickaxeObj);
  d.Field("upgradeBalloon", &Miner::upgradeBalloon);
  d.Field("ratioForUpgradeBaloon", &Miner::ratioForUpgradeBaloon);
  d.Field("balloonTime", &Miner::balloonTime);
  d.Field("controller", &Miner::controller);
  d.Field("sensor", &Miner::sensor);
  d.Field("oreMagnet", &Miner::oreMagnet);
  d.Field("sellOresBalloon", &Miner::sellOresBalloon);
  d.Field("boostFXObj", &Miner::boostFXObj);
  d.Field("oreTable", &Miner::oreTable);
  d.Field("collectOreTime", &Miner::collectOreTime);
  d.Field("magnetCollectOreTime", &Miner::magnetCollectOreTime);
  d.Field("backpackTopObj", &Miner::backpackTopObj);
  d.Field("backpackRootObj", &Miner::backpackRootObj);
  d.Field("blocksForEachBackpackSlot", &Miner::blocksForEachBackpackSlot);
  d.Field("blockDistanceOffset", &Miner::blockDistanceOffset);
  d.Field("minHeight", &Miner::minHeight);
  d.Field("backpackWidth", &Miner::backpackWidth);
  d.Field("backpackLength", &Miner::backpackLength);
  d.Field("oresForSellOresBalloon", &Miner::oresForSellOresBalloon);
  d.Field("currentCapacity", &Miner::currentCapacity);
}

// ---- Lifecycle -------------------------------------------------------------------------------

void Miner::OnCreate() {
  ClearBoostSwitches();
  if (!controller) controller = GetComponent<PlayerCharacterController>();
  if (!sensor) sensor = Owner().GetComponentInChildren<MiningSensor>(true);
  if (oreMagnet) Hide(&oreMagnet->Owner());
  Hide(sellOresBalloon.Get());
  Hide(upgradeBalloon.Get());
  Hide(boostFXObj.Get());
  MiningBoost::OnBoostChanged.Subscribe(this, &Miner::BoostChanged);
  // The upgrade buildings announce the saved levels when they first run, whatever the order.
  ToolUpgradeEvents::OnCurrentDamageChanged.Subscribe(this, &Miner::SetCurrentDamage);
  StackCapacityEvents::OnStackCapacityChanged.Subscribe(this, &Miner::CapacityChanged);
}

void Miner::OnStart() { StartStack(); }

void Miner::OnApplicationPause(bool paused) {
  if (paused) SaveMiner();
}

void Miner::OnDestroy() {
  EndStack();
  MiningBoost::OnBoostChanged.Unsubscribe(this, &Miner::BoostChanged);
  ToolUpgradeEvents::OnCurrentDamageChanged.Unsubscribe(this, &Miner::SetCurrentDamage);
  StackCapacityEvents::OnStackCapacityChanged.Unsubscribe(this, &Miner::CapacityChanged);
  ClearBoostSwitches();
}

// Boost switches are statics of other classes; a miner gone mid-boost must not leave every
// block dropping double ores or every piece collecting itself for the rest of the run.
void Miner::ClearBoostSwitches() {
  MiningBlock::DoubleOres = false;
  CollectableOre::AutoCollect = false;
}

// ---- Frame -----------------------------------------------------------------------------------

void Miner::OnUpdate() {
  AnnounceWalk();
  const float deltaTime = Engine::Time::DeltaTime();
  if (hitTimer > 0.0f) {
    hitTimer -= deltaTime;
    if (hitTimer <= 0.0f) hitTimer = 0.0f;
  } else {
    SearchAndSwing(deltaTime);
  }
  DeveloperKeys();
}

// Every frame, moving or not: streaming shows the rows near a miner that stands still too.
void Miner::AnnounceWalk() {
  const float z = GetTransform().Position().z;
  OnMinerWalk.Invoke(z + loadingBlocksDistance, z - loadingBlocksDistance);
}

void Miner::SearchAndSwing(float deltaTime) {
  const Engine::Transform& self = GetTransform();
  MiningBlock* target = sensor ? sensor->GetClosestBlock(self.Position(), self.Forward()) : nullptr;
  if (target == nullptr) {
    OnStopMining.Invoke();
    return;
  }
  OnStartMining.Invoke();
  const bool facing = GetBlockDotDirection(target->GetTransform()) >= miningForward;
  if (!facing) TurnToward(target->GetTransform(), deltaTime);
  // Re-armed on a ready frame even while turning: a missed ready frame costs a full cooldown.
  const bool ready = miningTimer <= 0.0f;
  if (ready) {
    miningTimer = miningCooldown / speedMultiplier;
  } else {
    miningTimer -= deltaTime;
  }
  if (facing && ready) Swing();
}

void Miner::TurnToward(const Engine::Transform& target, float deltaTime) {
  const float side = GetBlockDotSide(target) >= 0.0f ? 1.0f : -1.0f;
  const float degrees = rotationSpeed * deltaTime * side;
  Engine::Transform& self = GetTransform();
  self.SetRotation(Engine::Quaternion::AngleAxis(degrees, Vector3::Up()) * self.Rotation());
}

float Miner::GetBlockDotDirection(const Engine::Transform& block) const {
  const Engine::Transform& self = GetTransform();
  return Vector3::Dot(self.Forward(), (block.Position() - self.Position()).Normalized());
}

float Miner::GetBlockDotSide(const Engine::Transform& block) const {
  const Engine::Transform& self = GetTransform();
  return Vector3::Dot(self.Right(), (block.Position() - self.Position()).Normalized());
}

// ---- Swing and strike ------------------------------------------------------------------------

// The swing plays whatever the reach test found; the strike comes with the animation.
void Miner::Swing() {
  const Vector3 center = miningPosition ? miningPosition->Position() : GetTransform().Position();
  ReachTest(center, miningRadius * reachMultiplier);
  PlaySwingAnimation();
  hitTimer = miningDelayAfterAnimation;
}

void Miner::ReachTest(Vector3 center, float radius) {
  Engine::Physics::SphereCastAll(reachScratch_, center, radius, Vector3::Up(), kReachSweep,
                                 {.layerMask = miningLayer});
  hitInfo.clear();
  for (const Engine::RaycastHit& hit : reachScratch_) hitInfo.push_back({hit.collider, hit.point});
}

void Miner::PlaySwingAnimation() {
  if (controller) controller->SetTrigger(kSwingTrigger);
}

void Miner::SetSpeed(float speed) {
  if (!controller) controller = GetComponent<PlayerCharacterController>();
  if (controller) controller->SetSpeed(speed);
}

void Miner::Mine() {
  QuilHaptics::QuilHapticsVibrator::VibrateWithDB(kMineVibration, this, false);
  OnMine.Invoke();
  const double hitDamage = HitDamage();
  // By index: handlers of a block's hit may run a new reach test.
  for (size_t i = 0; i < hitInfo.size(); ++i) Strike(hitInfo[i], hitDamage);
}

double Miner::HitDamage() const {
  return Engine::NumberText::RoundHalfToEven(damage * strengthMultiplier);
}

// A collider gone since the swing, or a block since streamed out or taken again from the pool,
// stands for something else now and takes no hit.
void Miner::Strike(const MiningHit& hit, double hitDamage) {
  Engine::Collider* collider = hit.collider.Get();
  if (collider == nullptr || !collider->Owner().ActiveInHierarchy()) return;
  MiningBlock* block = collider->Owner().GetComponent<MiningBlock>();
  if (block == nullptr) return;
  const Vector3 at = block->GetTransform().Position();
  const Vector3 towardMiner = FlatDirection(at, GetTransform().Position());
  const float height = miningPosition ? miningPosition->Position().y : GetTransform().Position().y;
  const Vector3 point{at.x + towardMiner.x, height, at.z + towardMiner.z};
  block->GetHit(hitDamage, point, towardMiner);
  // Barrels, obelisks and fossil blocks count hits, not damage: no upgrade would help there.
  if (block->IsPileBlock()) ConsiderUpgradeBalloon(*block, hitDamage);
}

// ---- Upgrade balloon -------------------------------------------------------------------------

// Shown when this hit is at most the set ratio of what is left: with 0.333, a block needs more
// than three further hits of this strength. A broken block has nothing left and shows nothing.
void Miner::ConsiderUpgradeBalloon(const MiningBlock& block, double hitDamage) {
  if (!upgradeBalloon || upgradeBalloon->ActiveSelf()) return;
  const double left = block.CurrentHP();
  if (left <= 0.0) return;
  if (hitDamage / left <= static_cast<double>(ratioForUpgradeBaloon)) ActivateUpgradeBalloon();
}

void Miner::ActivateUpgradeBalloon() {
  if (upgradeBalloonShown) return;
  StopRoutine(upgradeBalloonCoroutine);
  if (upgradeBalloon) upgradeBalloon->SetActive(true);
  upgradeBalloonCoroutine = StartRoutine(HideUpgradeBalloonAfter(static_cast<float>(balloonTime)));
  upgradeBalloonShown = true;
}

Engine::Routine Miner::HideUpgradeBalloonAfter(float seconds) {
  co_await Engine::WaitSeconds{seconds};
  Hide(upgradeBalloon.Get());
  upgradeBalloonCoroutine = {};
}

void Miner::SetCurrentDamage(double newDamage) {
  upgradeBalloonShown = false;
  if (newDamage > damage && upgradeBalloon && upgradeBalloon->ActiveSelf()) {
    upgradeBalloon->SetActive(false);
  }
  damage = newDamage;
}

// ---- Developer keys --------------------------------------------------------------------------

void Miner::DeveloperKeys() {
  using Engine::Input;
  using Engine::Key;
  if (!Input::HasKeyboard()) return;
  if (Input::GetKeyDown(Key::F3)) {
    ReachTest(GetTransform().Position() + Vector3::Up(), kDeveloperReachRadius);
    Mine();
  }
  if (Input::GetKeyDown(Key::F7)) {
    Engine::Time::SetTimeScale(Engine::Time::TimeScale() == 1.0f ? kFastTimeScale : 1.0f);
  }
  if (Input::GetKeyDown(Key::F5)) ApplyMagnetBuffForTime(kDeveloperMagnetSeconds);
  if (Input::GetKeyDown(Key::F8)) ChangeReachForTime(3.0f, kDeveloperReachSeconds);
}

}  // namespace Lodestride
