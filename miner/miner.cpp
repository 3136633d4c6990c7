// The miner component: its fields for content, its lifecycle, the developer keys, and the thin
// members that hand each call to its mining, stack or boosts part.
#include "miner/miner.h"

#include "engine/content/describe.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/platform/input.h"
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

// Connects the player object to the ore, shop and boost events and passes what arrives to the
// mining, stack or boosts part, handing itself over so that the part can read the fields. The
// subscriptions made in OnCreate and OnStart are undone in OnDestroy, which also saves the stack.
// Each frame runs the mining step first and the developer keys after it. The boost switches kept
// as statics in MiningBlock and CollectableOre are reset at both ends of the miner's life.
constexpr float kFastTimeScale = 10.0f;
constexpr float kDeveloperReachRadius = 5.0f;
constexpr int kDeveloperMagnetSeconds = 60;
constexpr int kDeveloperReachSeconds = 30;

// Accepts null, so optional references can be passed straight from Get().
void Hide(Engine::SceneObject* object) {
  if (object != nullptr) object->SetActive(false);
}

}  // namespace

// The quoted names are what content sets the fields by, so each must keep its spelling,
// "ratioForUpgradeBaloon" included. blocksInBackpack and boostCoroutine are left out because they
// hold running state, not settings.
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
  // Cleared before the subscription to OnBoostChanged below, so a boost announced from then on is
  // not wiped again.
  ClearBoostSwitches();
  if (!controller) controller = GetComponent<PlayerCharacterController>();
  if (!sensor) sensor = Owner().GetComponentInChildren<MiningSensor>(true);
  // The reference is to the magnet component, but the whole object that owns it is switched off;
  // the test keeps Owner() from being called through an empty reference.
  if (oreMagnet) Hide(&oreMagnet->Owner());
  Hide(sellOresBalloon.Get());
  Hide(upgradeBalloon.Get());
  Hide(boostFXObj.Get());
  MiningBoost::OnBoostChanged.Subscribe(this, &Miner::BoostChanged);
  // The upgrade buildings announce the saved levels when they first run, whatever the order.
  ToolUpgradeEvents::OnCurrentDamageChanged.Subscribe(this, &Miner::SetCurrentDamage);
  StackCapacityEvents::OnStackCapacityChanged.Subscribe(this, &Miner::CapacityChanged);
}

void Miner::OnStart() {
  CollectableOre::OnBlockCollected.Subscribe(this, &Miner::PickUp);
  stack_.LoadStack(*this);
}

void Miner::OnUpdate() {
  mining_.Update(*this);
  DeveloperKeys();
}

void Miner::OnApplicationPause(bool paused) {
  // A game in the background may be ended by the system without OnDestroy, so this can be the last
  // chance to save.
  if (paused) SaveMiner();
}

void Miner::OnDestroy() {
  // Pickups stop before the save, so no piece walked into can join the stack after it has been
  // written.
  CollectableOre::OnBlockCollected.Unsubscribe(this, &Miner::PickUp);
  // If the miner goes before OnStart has read the saved stack, this writes nothing, so the stored
  // ores are not replaced by an empty stack.
  SaveMiner();
  MiningBoost::OnBoostChanged.Unsubscribe(this, &Miner::BoostChanged);
  ToolUpgradeEvents::OnCurrentDamageChanged.Unsubscribe(this, &Miner::SetCurrentDamage);
  StackCapacityEvents::OnStackCapacityChanged.Unsubscribe(this, &Miner::CapacityChanged);
  // Comes after the BoostChanged unsubscription, so a boost event can no longer reach this miner
  // and set the switches again.
  ClearBoostSwitches();
}

// Boost switches are statics of other classes; a miner gone mid-boost must not leave every
// block dropping double ores or every piece collecting itself for the rest of the run.
void Miner::ClearBoostSwitches() {
  MiningBlock::DoubleOres = false;
  CollectableOre::AutoCollect = false;
}

// ---- Mining ----------------------------------------------------------------------------------

void Miner::Mine() { mining_.Mine(*this); }

void Miner::SetSpeed(float speed) {
  // The lookup is repeated here for a call that comes before OnCreate has filled the field. With
  // no controller on the object the speed is dropped, not kept for later.
  if (!controller) controller = GetComponent<PlayerCharacterController>();
  if (controller) controller->SetSpeed(speed);
}

void Miner::SetCurrentDamage(double newDamage) { mining_.SetCurrentDamage(*this, newDamage); }

float Miner::GetBlockDotDirection(const Engine::Transform& block) const {
  return MinerMining::DotDirection(GetTransform(), block);
}

// The sign tells the side: a block at the miner's height gives 1 straight to the right, -1
// straight to the left and 0 straight ahead.
float Miner::GetBlockDotSide(const Engine::Transform& block) const {
  return MinerMining::DotSide(GetTransform(), block);
}

double Miner::HitDamage() const { return MinerMining::HitDamage(*this); }

void Miner::ActivateUpgradeBalloon() { mining_.ActivateUpgradeBalloon(*this); }

// ---- Ore stack -------------------------------------------------------------------------------

void Miner::CollectBlock(CollectableOre* newBlock, float time, const std::string& ore) {
  stack_.CollectBlock(*this, newBlock, time, ore);
}

void Miner::CollectBlock(CollectableOre& newBlock) { stack_.CollectBlock(*this, newBlock); }

void Miner::PickUp(CollectableOre& piece) {
  // Copied first, because CollectBlock takes the piece over and the event must name the ore it was
  // when walked into.
  const std::string ore = piece.id;
  // Calls the stack directly because its result is needed: the public CollectBlock overload
  // returns nothing, and a piece that was refused must not raise the event.
  if (stack_.CollectBlock(*this, piece)) OnOrePickedUp.Invoke(ore);
}

void Miner::CollectBlock(const std::string& oreName, float time) {
  stack_.CollectBlock(*this, oreName, time);
}

std::vector<Engine::Transform*> Miner::GetOres(int quantity) {
  return stack_.GetOres(*this, quantity);
}

void Miner::DecreaseOreQuantity(int quantity) {
  // Runs over pieces, not ores: emptying a stack of 10 ores at 5 to a slot hands over 2 pieces.
  // GetOres leaves them to its caller, so without the switching off they would stay active in the
  // scene.
  for (Engine::Transform* piece : GetOres(quantity)) piece->Owner().SetActive(false);
}

Vector3 Miner::GetOreBackpackPosition(int numberOfVisualBlocks) const {
  return MinerStack::GetOreBackpackPosition(*this, numberOfVisualBlocks);
}

void Miner::UpdateStackSize() { MinerStack::UpdateStackSize(*this); }

void Miner::CapacityChanged(int newCapacity) { stack_.CapacityChanged(*this, newCapacity); }

void Miner::SaveMiner() { stack_.SaveMiner(*this); }

void Miner::SetBackpack(Engine::Ref<Engine::Transform> top, Engine::Ref<Engine::Transform> root) {
  MinerStack::SetBackpack(*this, top, root);
}

void Miner::ActivateSellOresBalloon() { stack_.ActivateSellOresBalloon(*this); }

// ---- Boosts ----------------------------------------------------------------------------------

void Miner::ChangeStrengthForTime(float /*strengthMultiplier*/, int time) {
  boosts_.Start(*this, SpecialEffectType::Strength, time);
}

void Miner::ChangeReachForTime(float /*reachMultiplier*/, int time) {
  boosts_.Start(*this, SpecialEffectType::Reach, time);
}

void Miner::ChangeSpeedForTime(float /*speedMultiplier*/, int time) {
  boosts_.Start(*this, SpecialEffectType::Speed, time);
}

void Miner::ChangeDoubleOresForTime(int time) {
  boosts_.Start(*this, SpecialEffectType::DoubleOres, time);
}

void Miner::ApplyMagnetBuffForTime(int time) {
  boosts_.Start(*this, SpecialEffectType::Magnet, time);
}

void Miner::StrengthBoostEnded() { boosts_.End(*this, SpecialEffectType::Strength); }

void Miner::ReachBoostEnded() { boosts_.End(*this, SpecialEffectType::Reach); }

void Miner::SpeedBoostEnded() { boosts_.End(*this, SpecialEffectType::Speed); }

void Miner::DoubleOresBoostEnded() { boosts_.End(*this, SpecialEffectType::DoubleOres); }

void Miner::MagnetBuffEnded() { boosts_.End(*this, SpecialEffectType::Magnet); }

// Switching Magnet off here while its power-up timer still runs leaves the magnet on; the boosts
// part decides, since it knows both holders of an effect.
void Miner::SetBuff(SpecialEffectType effect, bool active) {
  boosts_.SetBuff(*this, effect, active);
}

void Miner::BoostChanged(bool active, SpecialEffectType powers) {
  boosts_.BoostChanged(*this, active, powers);
}

bool Miner::HasNoPickaxeBuff() const { return boosts_.HasNoPickaxeBuff(*this); }

bool Miner::HasNoAuraBuff() const { return boosts_.HasNoAuraBuff(*this); }

// Asks for the timer, not the effect: while the mining boost alone grants the magnet, this is
// false.
bool Miner::IsMagnetActive() const { return BoostTimerRuns(SpecialEffectType::Magnet); }

bool Miner::BoostTimerRuns(SpecialEffectType effect) const {
  return boosts_.BoostTimerRuns(*this, effect);
}

// ---- Developer keys --------------------------------------------------------------------------

void Miner::DeveloperKeys() {
  using Engine::Input;
  using Engine::Key;
  if (!Input::HasKeyboard()) return;
  if (Input::GetKeyDown(Key::F3)) {
    // Mine strikes what the last reach test found, so the test has to come first. It is centred
    // above the miner's own position and uses radius 5 instead of miningRadius.
    mining_.ReachTest(*this, GetTransform().Position() + Vector3::Up(), kDeveloperReachRadius);
    Mine();
  }
  if (Input::GetKeyDown(Key::F7)) {
    // Only a scale of exactly 1 becomes 10; every other value goes back to 1, so the key also ends
    // a slow-down or a stop made through the time scale.
    Engine::Time::SetTimeScale(Engine::Time::TimeScale() == 1.0f ? kFastTimeScale : 1.0f);
  }
  // Pressing again while the magnet runs restarts the 60 seconds instead of adding to them.
  if (Input::GetKeyDown(Key::F5)) ApplyMagnetBuffForTime(kDeveloperMagnetSeconds);
  // The 3.0f changes nothing, since the multiplier is ignored; only the 30 seconds count.
  if (Input::GetKeyDown(Key::F8)) ChangeReachForTime(3.0f, kDeveloperReachSeconds);
}

}  // namespace Lodestride
