// `Miner`: the player character, the component content and the game name, and the hub whose
// static events (MinerEvents) most of the game follows.
//
// It holds the fields content sets and hands its three jobs to parts that keep their own state:
// MinerMining (the walk window, the sensor's target, the swing, reach test and strike, the
// upgrade balloon), MinerStack (the ores carried, the pile on the back, its flights and saves)
// and MinerBoosts (the power-up timers and the mining boost's grants). The parts are handed the
// miner with every call instead of keeping a pointer to it, so the copy a template instantiation
// makes works as it is.
#pragma once

#include <string>
#include <vector>

#include "data/special_effect_type.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/physics/layer_mask.h"
#include "foundation/singleton.h"
#include "miner/miner_boosts.h"
#include "miner/miner_mining.h"
#include "miner/miner_stack.h"
#include "miner/ores_mined_text.h"
#include "world/miner_events.h"

namespace Engine {
class Transform;
template <class T>
class Describer;
}  // namespace Engine

namespace Lodestride {

class CollectableOre;
class MiningSensor;
class OreMagnet;
class OreTable;
class PlayerCharacterController;

class Miner : public BaseInstance<Miner> {
 public:
  // The miner's events, declared in world/miner_events.h so the world below can hear them; the
  // miner names them as its own without deriving from a second base (casts stay single-chain).
  static constexpr auto& OnMine = MinerEvents::OnMine;
  static constexpr auto& OnStartMining = MinerEvents::OnStartMining;
  static constexpr auto& OnStopMining = MinerEvents::OnStopMining;
  static constexpr auto& OnMinerWalk = MinerEvents::OnMinerWalk;
  static constexpr auto& OnOreCollected = MinerEvents::OnOreCollected;
  static constexpr auto& OnOrePickedUp = MinerEvents::OnOrePickedUp;
  static constexpr auto& OnOreRemoved = MinerEvents::OnOreRemoved;
  static constexpr auto& OnNewTypeOfOreCollected = MinerEvents::OnNewTypeOfOreCollected;
  static constexpr auto& OnStackSizeChanged = MinerEvents::OnStackSizeChanged;
  static constexpr auto& OnMaxCapacityReached = MinerEvents::OnMaxCapacityReached;
  static constexpr auto& OnMaxCapacityLiberated = MinerEvents::OnMaxCapacityLiberated;
  static constexpr auto& OnLoadedOresDropped = MinerEvents::OnLoadedOresDropped;
  static constexpr auto& OnSpeedBoostStarted = MinerEvents::OnSpeedBoostStarted;
  static constexpr auto& OnStrengthBoostStarted = MinerEvents::OnStrengthBoostStarted;
  static constexpr auto& OnReachBoostStarted = MinerEvents::OnReachBoostStarted;
  static constexpr auto& OnDoubleOreBoostStarted = MinerEvents::OnDoubleOreBoostStarted;
  static constexpr auto& OnMagnetBoostStarted = MinerEvents::OnMagnetBoostStarted;
  static constexpr auto& OnPickaxeMustChange = MinerEvents::OnPickaxeMustChange;
  static constexpr auto& OnBuffMustChangeState = MinerEvents::OnBuffMustChangeState;
  static constexpr auto& OnBuffEnded = MinerEvents::OnBuffEnded;

  static constexpr const char* kSwingTrigger = "mine";
  static constexpr const char* kMineVibration = "Mine";
  /// A light tap for every ore that lands on the stack.
  static constexpr const char* kCollectVibration = "CollectOre";
  /// The reach sphere is swept this far straight up.
  static constexpr float kReachSweep = 0.11f;
  /// Saved counts above this are taken as damage, not as ores.
  static constexpr int kMostOresOfAKind = OresMinedText::kMostOresOfAKind;
  static constexpr float kStackReportDelay = 0.1f;

  using OreRun = MinerStack::OreRun;

  // ---- Mining: what MinerMining reads ----
  /// Centre of the pickaxe's reach; its height is the height of every hit point.
  Engine::Ref<Engine::Transform> miningPosition;
  Engine::LayerMask miningLayer;
  /// Degrees per second toward a target.
  float rotationSpeed = 360.0f;
  /// Seconds between swings at speed multiplier 1.
  float miningCooldown = 0.5f;
  float miningRadius = 0.5f;
  /// Damage per hit before the strength multiplier.
  double damage = 1.0;
  /// Seconds after a swing starts during which the miner neither searches, turns nor counts down.
  float miningDelayAfterAnimation = 0.3f;
  /// Smallest facing score that allows a swing.
  float miningForward = 0.8f;
  /// Half-length along z of the window announced by OnMinerWalk.
  float loadingBlocksDistance = 10.0f;
  Engine::Ref<Engine::SceneObject> pickaxeObj;
  /// Suggests a pickaxe upgrade when hits barely dent the blocks.
  Engine::Ref<Engine::SceneObject> upgradeBalloon;
  /// Hit damage over hit points left at or below which the upgrade balloon shows.
  float ratioForUpgradeBaloon = 0.333f;
  /// Seconds a balloon (upgrade or sell) stays up.
  int balloonTime = 30;
  /// Walks the miner and plays its swing; taken from the same object at creation when not set.
  Engine::Ref<PlayerCharacterController> controller;
  /// Found among the miner's children at creation.
  Engine::Ref<MiningSensor> sensor;

  // ---- Ore stack: what MinerStack reads ----
  Engine::Ref<Engine::SceneObject> sellOresBalloon;
  /// Names the ores a save may hold; without it every name is taken.
  Engine::Ref<OreTable> oreTable;
  /// Seconds a piece flies to the back, and with the magnet power-up running.
  float collectOreTime = 0.5f;
  float magnetCollectOreTime = 1.0f;
  /// Every piece flies here first.
  Engine::Ref<Engine::Transform> backpackTopObj;
  /// Origin of the pile; visible pieces are its children.
  Engine::Ref<Engine::Transform> backpackRootObj;
  /// Carried ores one visible piece stands for.
  int blocksForEachBackpackSlot = 1;
  /// Pile spacing: x between columns, y between levels, z between walls.
  Engine::Vector3 blockDistanceOffset;
  /// Levels of one wall before the pile starts the next wall.
  int minHeight = 1;
  int backpackWidth = 1;
  int backpackLength = 1;
  /// Carried ores at which the sell balloon shows.
  int oresForSellOresBalloon = 1100;
  /// Carried ores the stack takes; the backpack shop's level sets it.
  int currentCapacity = 9999;
  /// The visible pieces on the back, bottom first: pieces, not ores (one stands for
  /// blocksForEachBackpackSlot carried ores). Only MinerStack changes it. One that went back to
  /// the pool and was taken again reads as gone.
  std::vector<Engine::SerialRef<CollectableOre>> blocksInBackpack;

  // ---- Boosts: what MinerBoosts reads ----
  /// The volume that picks up lying pieces; switched on while a power-up or the mining boost
  /// holds the magnet.
  Engine::Ref<OreMagnet> oreMagnet;
  /// Shown while the mining boost is on.
  Engine::Ref<Engine::SceneObject> boostFXObj;
  /// A slot for a routine of the mining boost that stays empty: MiningBoost times the boost
  /// itself, and the power-ups' timers are MinerBoosts' own.
  Engine::RoutineHandle boostCoroutine;

  // ---- Mining ----
  /// The strike: the impact of the swing on what the last reach test found.
  void Mine();
  /// The walking speed, written into the controller.
  void SetSpeed(float speed);
  /// A new pickaxe damage; the upgrade balloon may show again for it.
  void SetCurrentDamage(double newDamage);
  /// Cosine between the miner's forward and the direction to `block` (height included).
  float GetBlockDotDirection(const Engine::Transform& block) const;
  /// The same with the miner's right.
  float GetBlockDotSide(const Engine::Transform& block) const;
  /// Damage one hit deals now: whole, halves to the even neighbour.
  double HitDamage() const;
  /// Shows the upgrade balloon for a while, once per damage value.
  void ActivateUpgradeBalloon();

  // ---- Ore stack ----
  /// Carried ores (not blocks, nor visible pieces).
  int BlocksCollected() const { return stack_.BlocksCollected(); }
  bool IsFullCapacity() const { return BlocksCollected() >= currentCapacity; }
  /// The carried ores as runs of one kind, bottom first.
  const std::vector<OreRun>& CarriedOres() const { return stack_.CarriedOres(); }
  /// Takes `ore` onto the stack, with `newBlock` (an ore piece, not a block) flying to the back
  /// over `time` seconds when given; a full stack hands the piece back to the ground.
  void CollectBlock(CollectableOre* newBlock, float time, const std::string& ore);
  /// A piece picked up from the ground.
  void CollectBlock(CollectableOre& newBlock);
  /// An ore by name; a piece is made only when the pile needs a new slot. `time` <= 0 picks the
  /// usual flight time.
  void CollectBlock(const std::string& oreName, float time);
  /// Takes up to `quantity` ores off the top and hands over the pieces that showed them, topmost
  /// first; the caller owns those pieces.
  std::vector<Engine::Transform*> GetOres(int quantity);
  /// As GetOres, the pieces going back to the pool.
  void DecreaseOreQuantity(int quantity);
  /// Local offset in the pile of visible piece `numberOfVisualBlocks` (counted from 1).
  Engine::Vector3 GetOreBackpackPosition(int numberOfVisualBlocks) const;
  /// Raises OnStackSizeChanged with the pile's (walls, levels, columns).
  void UpdateStackSize();
  void CapacityChanged(int newCapacity);
  /// Writes the stack (only the stack); does nothing until the saved stack has been read.
  void SaveMiner();
  /// A new character model: the pile moves to its root.
  void SetBackpack(Engine::Ref<Engine::Transform> top, Engine::Ref<Engine::Transform> root);
  void ActivateSellOresBalloon();

  // ---- Boosts ----
  // A power-up of a kind already running restarts its duration; the multiplier argument is
  // ignored, each kind has one strength.
  void ChangeStrengthForTime(float strengthMultiplier, int time);
  void ChangeReachForTime(float reachMultiplier, int time);
  void ChangeSpeedForTime(float speedMultiplier, int time);
  void ChangeDoubleOresForTime(int time);
  void ApplyMagnetBuffForTime(int time);
  // Run by the power-up timers.
  void StrengthBoostEnded();
  void ReachBoostEnded();
  void SpeedBoostEnded();
  void DoubleOresBoostEnded();
  void MagnetBuffEnded();
  /// Switches one effect on, or off unless a timer or the mining boost still holds it.
  void SetBuff(SpecialEffectType effect, bool active);
  /// The mining boost turned its powers on or off.
  void BoostChanged(bool active, SpecialEffectType powers);
  bool HasNoPickaxeBuff() const;
  bool HasNoAuraBuff() const;
  /// Only the magnet power-up lifts the stack's capacity, not the mining boost's magnet.
  bool IsMagnetActive() const;
  /// Whether a power-up timer of `effect`'s kind runs.
  bool BoostTimerRuns(SpecialEffectType effect) const;

  // ---- What the mining, the stack and the boosts hold, to read ----
  const MinerMining& Mining() const { return mining_; }
  const MinerStack& Stack() const { return stack_; }
  const MinerBoosts& Boosts() const { return boosts_; }

  /// Finds the controller and the sensor, hides the balloons, the magnet and the boost effect,
  /// and starts hearing the mining boost and the shops.
  void OnCreate() override;
  /// Reads the saved stack and starts taking the pieces walked into.
  void OnStart() override;
  /// The mining frame, then the developer keys.
  void OnUpdate() override;
  /// Saves the stack when the game goes to the background.
  void OnApplicationPause(bool paused) override;
  /// Saves the stack and clears the boosts' shared switches.
  void OnDestroy() override;

  static void Describe(Engine::Describer<Miner>& d);

 private:
  /// A piece walked into (OnBlockCollected): CollectBlock, then OnOrePickedUp if it was taken.
  void PickUp(CollectableOre& piece);
  void DeveloperKeys();
  static void ClearBoostSwitches();

  MinerMining mining_;
  MinerStack stack_;
  MinerBoosts boosts_;
};

}  // namespace Lodestride
