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

#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/physics/layer_mask.h"
#include "engine/physics/physics_world.h"
#include "foundation/singleton.h"
#include "miner/special_effect_type.h"

namespace Engine {
class Collider;
class Transform;
template <class T>
class Describer;
}  // namespace Engine

namespace Lodestride {

class MiningBlock;
class MiningSensor;
class OreMagnet;
class PlayerCharacterController;

/// One collider the pickaxe reached at the swing. The serial makes a block that went back to
/// the pool and was taken again before the strike read as gone.
struct MiningHit {
  Engine::SerialRef<Engine::Collider> collider;
  Engine::Vector3 point;
};

class Miner : public BaseInstance<Miner> {
 public:
  static constexpr const char* kSwingTrigger = "mine";
  static constexpr const char* kMineVibration = "Mine";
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
  // The carried ores, the pile on the back, its saving and loading come here. Until then only
  // what the miner hides at creation is held.
  Engine::Ref<OreMagnet> oreMagnet;
  Engine::Ref<Engine::SceneObject> sellOresBalloon;

  // ---- Boosts ----
  // The power-up timers and the mining boost's effects come here; they write the three
  // multipliers above.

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

  std::vector<Engine::RaycastHit> reachScratch_;
};

}  // namespace Lodestride
