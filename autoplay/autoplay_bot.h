// `AutoplayBot`: a player of the level who holds the joystick and nothing else. It mines the
// nearest standing block of its zone (walking into it is enough: the miner swings by itself),
// picks up the pieces lying near it, takes a full stack to the zone's ore buyer, pays its
// coins into the upgrade with the cheapest price shown while they last, empties the idle miner
// when its pile is worth the walk, and moves on to the next zone once the zone's completion
// reaches the mark it was given. A screen open over the level (tap to play, a fossil, a letter)
// it closes first by pressing the button the screen shows, as a player would. It sees what a
// player sees (see level_view.h), decides every frame, and draws its only random choices (which
// way to side-step) from the run's source, so a seed replays its whole game.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "autoplay/level_view.h"
#include "autoplay/steering.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"

namespace Engine {
class Joystick;
class Scene;
}  // namespace Engine

namespace Lodestride {

class CollectableOre;

struct AutoplaySettings {
  /// Completion (percent) at which the zone is left for the next one.
  int moveOnCompletion = 100;
  /// Share of the capacity at which the stack goes to the buyer.
  float sellAtFill = 0.9f;
  /// Fewest idle-miner ores worth a walk (counting only those the stack has room for).
  int idleOresWorthAWalk = 6;
  /// Lying pieces this close are picked up before the next block.
  float pickUpRadius = 4.0f;
};

class AutoplayBot {
 public:
  enum class Errand { Mine, PickUp, Sell, Upgrade, CollectIdle, Travel, Wait };

  /// Seconds of chasing one block without a swing before it is left alone for a while.
  static constexpr double kGiveUpOnBlock = 8.0;
  static constexpr double kBlockIgnoredFor = 30.0;
  static constexpr double kGiveUpOnPiece = 2.0;
  /// Seconds after a swing during which standing still means mining, not being stuck.
  static constexpr double kSwingKeepsBusy = 1.2;
  /// Seconds in a building's range without a sale or a payment before stepping out and in again.
  static constexpr double kReEnterAfter = 2.0;

  AutoplayBot(const Engine::Scene& level, Engine::Joystick& stick, AutoplaySettings settings = {});
  ~AutoplayBot();
  AutoplayBot(const AutoplayBot&) = delete;
  AutoplayBot& operator=(const AutoplayBot&) = delete;

  /// Looks, decides and moves the thumb; once before every frame.
  void Step();

  Errand CurrentErrand() const { return errand_; }
  /// The zone the bot works in (or travels to).
  int WorkingZone() const { return workingZone_; }
  const LevelView& View() const { return view_; }
  int Swings() const { return swings_; }
  /// Buttons pressed on open screens.
  int ScreenTaps() const { return screenTaps_; }
  int Sales() const { return sales_; }
  /// Game seconds when the backpack first emptied at the buyer.
  std::optional<double> FirstSaleAt() const { return firstSaleAt_; }

  static const char* ErrandName(Errand errand);

 private:
  struct UpgradeChoice {
    const BuildingSight* building = nullptr;
    double price = 0.0;
  };

  /// Presses the button of an open screen, if one shows.
  void CloseOpenScreen();
  void Decide();
  bool KeepsCurrentErrand(const ZoneSight& zone, const UpgradeChoice& cheapest) const;
  /// `building`: the upgrade to stand in, for Errand::Upgrade.
  void Switch(Errand errand, const BuildingSight* building = nullptr);
  void Act(double now);
  void Mine(const ZoneSight& zone, double now);
  bool PickUpNearbyPiece(double now);
  void Travel(double now);
  void StandIn(const BuildingSight& building, Engine::Vector3 where, double now);
  /// Pushes toward `target`, round the range circles of the buildings other than `goal`.
  Steering::Progress Steer(Engine::Vector3 target, float arrival, double now, bool busy, const BuildingSight* goal);
  std::optional<Engine::Vector3> DetourAround(Engine::Vector3 at, Engine::Vector3 target,
                                              const BuildingSight* goal) const;

  const ZoneSight* WorkingZoneSight() const { return view_.ZoneWithId(workingZone_); }
  const BuildingSight* Nearest(const ZoneSight& zone, BuildingKind kind) const;
  UpgradeChoice CheapestUpgrade(const ZoneSight& zone) const;
  bool ZoneDone(const ZoneSight& zone) const;
  bool StackFull() const;
  void NoteIdleCollection();
  bool IdleWorthAWalk(const ZoneSight& zone) const;
  bool Busy(double now) const { return now - lastSwing_ < kSwingKeepsBusy; }
  const BlockState* PickBlock(const ZoneSight& zone, double now);
  CollectableOre* NearestLyingPiece(double now);
  /// Something the player sees change while standing in a range: the stack, the coins.
  double Tally() const;

  LevelView view_;
  Steering steering_;
  AutoplaySettings settings_;
  Errand errand_ = Errand::Wait;
  int workingZone_ = 0;
  bool zoneKnown_ = false;
  std::optional<int> travelTo_;
  const BuildingSight* standingIn_ = nullptr;
  std::optional<double> arrivedAt_;
  double tallyOnArrival_ = 0.0;
  double stepOutUntil_ = -1.0;
  std::optional<int> idleStoreSeen_;
  bool idleCollected_ = false;

  const BlockState* block_ = nullptr;
  double blockSince_ = 0.0;
  std::map<const BlockState*, double> ignoredBlocks_;
  Engine::Ref<CollectableOre> piece_;
  double pieceSince_ = 0.0;
  std::map<const CollectableOre*, double> ignoredPieces_;

  double lastSwing_ = -1e9;
  int swings_ = 0;
  int screenTaps_ = 0;
  int sales_ = 0;
  std::optional<double> firstSaleAt_;
  int lastCarried_ = 0;
  Engine::EventToken swingToken_ = 0;
};

}  // namespace Lodestride
