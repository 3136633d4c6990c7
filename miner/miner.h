// `Miner`: the player character, the hub whose static events most of the game follows.
//
// The mining loop: every frame the miner announces its walk window, picks the block of its
// sensor most straight ahead, turns toward it and, on a ready cooldown frame while facing it,
// swings. The swing stores what the pickaxe reaches; the animation's impact event then strikes
// (Mine) every block still standing there. The ore stack on the back and the boosts share this
// class; their fields and steps join the marked sections below.
#pragma once

#include <string>
#include <vector>

#include "data/special_effect_type.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/physics/layer_mask.h"
#include "engine/physics/physics_world.h"
#include "foundation/singleton.h"
#include "world/miner_events.h"

namespace Engine {
class Collider;
class Transform;
template <class T>
class Describer;
}  // namespace Engine

namespace Lodestride {

class CollectableOre;
class MiningBlock;
class MiningSensor;
class OreMagnet;
class OreTable;
class PlayerCharacterController;

/// One collider the pickaxe reached at the swing. The serial makes a block that went back to
/// the pool and was taken again before the strike read as gone.
struct MiningHit {
  Engine::SerialRef<Engine::Collider> collider;
  Engine::Vector3 point;
};

class Miner : public BaseInstance<Miner>, public MinerEvents {
 public:
  static constexpr const char* kSwingTrigger = "mine";
  static constexpr const char* kMineVibration = "Mine";
  /// A light tap for every ore that lands on the stack.
  static constexpr const char* kCollectVibration = "CollectOre";
  /// The reach sphere is swept this far straight up.
  static constexpr float kReachSweep = 0.11f;

  // ---- Mining ----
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
  /// Seconds a balloon stays up.
  int balloonTime = 30;
  /// Walks the miner and plays its swing; taken from the same object at creation when not set.
  Engine::Ref<PlayerCharacterController> controller;
  /// Found among the miner's children at creation.
  Engine::Ref<MiningSensor> sensor;
  /// What the last swing reached, kept for the strike.
  std::vector<MiningHit> hitInfo;
  float miningTimer = 0.0f;
  float hitTimer = 0.0f;
  float speedMultiplier = 1.0f;
  float strengthMultiplier = 1.0f;
  float reachMultiplier = 1.0f;
  bool upgradeBalloonShown = false;
  Engine::RoutineHandle upgradeBalloonCoroutine;

  // ---- Ore stack ----
  /// Consecutive carried ores of one kind, bottom first; a saved count of any size costs one run.
  struct OreRun {
    std::string name;
    int count = 0;
  };
  /// Saved counts above this are taken as damage, not as ores.
  static constexpr int kMostOresOfAKind = 1000000000;
  static constexpr float kStackReportDelay = 0.1f;

  Engine::Ref<OreMagnet> oreMagnet;
  Engine::Ref<Engine::SceneObject> sellOresBalloon;
  /// Names the ores a save may hold; without it every name is taken.
  Engine::Ref<OreTable> oreTable;
  /// The visible pieces on the back, bottom first; one that went back to the pool and was taken
  /// again reads as gone.
  std::vector<Engine::SerialRef<CollectableOre>> blocksInBackpack;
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
  int oresForSellOresBalloon = 1100;
  bool sellOresBalloonShown = false;
  Engine::RoutineHandle sellOresBalloonCoroutine;
  /// Every ore kind ever collected, comma-separated, first collected first.
  std::string typeOfMinedOres;
  int currentCapacity = 9999;
  bool stackSizeInitialized = false;

  int BlocksCollected() const { return carriedCount_; }
  bool IsFullCapacity() const { return carriedCount_ >= currentCapacity; }
  const std::vector<OreRun>& CarriedOres() const { return blocksCollected_; }

  /// Takes `ore` onto the stack, with `newBlock` flying to the back over `time` seconds when
  /// given; a full stack hands the piece back to the ground.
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
  /// Writes the stack; does nothing until the saved stack has been read.
  void SaveMiner();
  /// A new character model: the pile moves to its root.
  void SetBackpack(Engine::Ref<Engine::Transform> top, Engine::Ref<Engine::Transform> root);
  void ActivateSellOresBalloon();
  void OnStart() override;
  void OnApplicationPause(bool paused) override;

  // ---- Boosts ----
  // Power-up timers, one per kind, and what the mining boost grants; together they set the
  // three multipliers above and the double-ore and magnet switches.
  Engine::RoutineHandle speedCoroutine;
  Engine::RoutineHandle strengthCoroutine;
  Engine::RoutineHandle reachCoroutine;
  Engine::RoutineHandle doubleOresCoroutine;
  Engine::RoutineHandle magnetCoroutine;
  /// Held for the scene.
  Engine::RoutineHandle boostCoroutine;
  /// What the mining boost grants now; None while it is off.
  SpecialEffectType boostEffects = SpecialEffectType::None;
  /// Shown while the mining boost is on.
  Engine::Ref<Engine::SceneObject> boostFXObj;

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

  void OnCreate() override;
  void OnUpdate() override;
  void OnDestroy() override;

  static void Describe(Engine::Describer<Miner>& d);

 private:
  void AnnounceWalk();
  void SearchAndSwing(float deltaTime);
  void TurnToward(const Engine::Transform& target, float deltaTime);
  void Swing();
  /// Stores what a sphere at `center` swept up reaches.
  void ReachTest(Engine::Vector3 center, float radius);
  void Strike(const MiningHit& hit, double hitDamage);
  void ConsiderUpgradeBalloon(const MiningBlock& block, double hitDamage);
  void PlaySwingAnimation();
  void DeveloperKeys();
  Engine::Routine HideUpgradeBalloonAfter(float seconds);
  static void ClearBoostSwitches();
  // Ore stack.
  void LoadStack();
  void LoadCarriedOres(const std::string& saved);
  void LoadBackpackPieces(const std::string& saved);
  void ReportLoadedStack();
  bool IsKnownOre(const std::string& name) const;
  void AddCarried(const std::string& name, int count);
  std::string RemoveTopCarried();
  void NoteOreType(const std::string& name);
  void FlyToBackpack(CollectableOre& piece, float time, int slot, bool hideOnArrival);
  void PlaceOnBackpack(CollectableOre& piece, int slot);
  void HideSellOresBalloon();
  void StartStack();
  void EndStack();
  Engine::Routine HideSellOresBalloonAfter(float seconds);

  std::vector<OreRun> blocksCollected_;
  int carriedCount_ = 0;
  bool stackLoaded_ = false;

  std::vector<Engine::RaycastHit> reachScratch_;
};

}  // namespace Lodestride
