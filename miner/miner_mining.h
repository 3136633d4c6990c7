// `MinerMining`: the miner's mining part. Every frame it announces the walk window, picks the
// block of the sensor most straight ahead, turns toward it and, on a ready cooldown frame while
// facing it, swings. The swing stores what the pickaxe reaches; the animation's impact event then
// strikes (Mine) every block still standing there. Hits that barely dent a block show the
// upgrade balloon.
//
// The part keeps only its own state; the tuning is the miner's fields (miningRadius, damage, ...)
// and the multipliers come from the boosts part, so every call gets the miner it works for.
#pragma once

#include <vector>

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "miner/balloon_timer.h"

namespace Engine {
class Collider;
class Transform;
struct RaycastHit;
}  // namespace Engine

namespace Lodestride {

class Miner;
class MiningBlock;

/// One collider the pickaxe reached at the swing. The serial makes a block that went back to
/// the pool and was taken again before the strike read as gone.
struct MiningHit {
  Engine::SerialRef<Engine::Collider> collider;
  Engine::Vector3 point;
};

class MinerMining {
 public:
  // Out of line: the reach test's scratch holds a physics type this header only names.
  MinerMining();
  MinerMining(const MinerMining& other);
  MinerMining& operator=(const MinerMining& other);
  ~MinerMining();

  /// One frame: the walk window, then either the pause after a swing or the search and swing.
  void Update(Miner& miner);
  /// The strike: the impact of the swing on what the last reach test found.
  void Mine(Miner& miner);
  /// Stores what a sphere at `center` swept up reaches.
  void ReachTest(const Miner& miner, Engine::Vector3 center, float radius);
  /// A new pickaxe damage; the upgrade balloon may show again for it.
  void SetCurrentDamage(Miner& miner, double newDamage);
  /// Shows the upgrade balloon for a while, once per damage value.
  void ActivateUpgradeBalloon(Miner& miner);
  /// Damage one hit deals now: whole, halves to the even neighbour.
  static double HitDamage(const Miner& miner);
  /// Cosine between `self`'s forward and the direction to `block` (height included).
  static float DotDirection(const Engine::Transform& self, const Engine::Transform& block);
  /// The same with `self`'s right.
  static float DotSide(const Engine::Transform& self, const Engine::Transform& block);

  /// What the last swing reached, kept for the strike.
  const std::vector<MiningHit>& HitInfo() const { return hitInfo_; }
  /// Seconds until the next swing may come; re-armed on the ready frame.
  float MiningTimer() const { return miningTimer_; }
  /// Seconds left of the pause after a swing, in which the miner neither searches, turns nor
  /// counts down; 0 outside it.
  float HitTimer() const { return hitTimer_; }

 private:
  static void AnnounceWalk(const Miner& miner);
  void SearchAndSwing(Miner& miner, float deltaTime);
  static void TurnToward(Miner& miner, const Engine::Transform& target, float deltaTime);
  void Swing(Miner& miner);
  void Strike(Miner& miner, const MiningHit& hit, double hitDamage);
  void ConsiderUpgradeBalloon(Miner& miner, const MiningBlock& block, double hitDamage);

  std::vector<MiningHit> hitInfo_;
  /// What the sphere cast answers, kept so a swing allocates nothing once it has grown.
  std::vector<Engine::RaycastHit> reachScratch_;
  float miningTimer_ = 0.0f;
  float hitTimer_ = 0.0f;
  /// Shows once per damage value: a new damage re-arms it.
  BalloonTimer upgradeBalloonTimer_;
};

}  // namespace Lodestride
