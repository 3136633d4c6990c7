/*
 * Plays the level by pressing the buttons of open screens and pushing the joystick, one round of
 * choices per Step. Each Step notes what changed since the last one, lets Decide pick an errand,
 * then lets Act move the miner toward that errand's target. The errand and the building it is for
 * last across frames, and Switch clears the state of a visit when either changes. Pushes of the
 * stick go through Steer, which first bends the path round the circles of other buildings. Times
 * here are game seconds, so the bot behaves alike at any machine speed.
 */
#include "autoplay/autoplay_bot.h"

#include <cmath>
#include <limits>

#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/ui/button.h"
#include "miner/miner.h"
#include "world/collectable_ore.h"
#include "world/mining_block.h"

namespace Lodestride {

namespace {

using Engine::Vector3;

/// Close enough to a range's centre to stand in it.
constexpr float kStandArrival = 0.3f;
/// Blocked this close to a building counts as standing at it (its walls may surround the spot).
constexpr float kBlockedCountsAsThere = 2.0f;
constexpr float kPieceArrival = 0.15f;
/// Pieces lying higher than this rest on blocks, out of the miner's way.
constexpr float kHighestReachablePiece = 0.5f;
// Game seconds a step out lasts; StandIn ends it by this time, not by distance.
constexpr double kStepOutTime = 1.0;
/// A path passing closer than this to a range circle's centre goes round it (circles have a
/// radius of about 1.5: stepping in would pay or sell).
constexpr float kRangeClearance = 2.2f;
// More than kRangeClearance, so the corner steered for lies outside the band that counts as in the
// way.
constexpr float kDetourOffset = 2.8f;
constexpr float kStepOutDistance = 4.0f;

// Distance on the ground, over x and z only, so differences in height don't count.
float FlatDistance(Vector3 a, Vector3 b) { return std::hypot(b.x - a.x, b.z - a.z); }

// The map holds the time at which ignoring ends. An expired entry stays in the map but no longer
// counts.
bool StillIgnored(const auto& ignored, const auto* key, double now) {
  const auto found = ignored.find(key);
  return found != ignored.end() && found->second > now;
}

}  // namespace

const char* AutoplayBot::ErrandName(Errand errand) {
  switch (errand) {
    case Errand::Mine: return "mine";
    case Errand::PickUp: return "pick up";
    case Errand::Sell: return "sell";
    case Errand::Upgrade: return "upgrade";
    case Errand::CollectIdle: return "collect idle ores";
    case Errand::Travel: return "travel";
    case Errand::Wait: return "wait";
  }
  return "?";
}

AutoplayBot::AutoplayBot(const Engine::Scene& level, Engine::Joystick& stick, AutoplaySettings settings)
    : view_(level), steering_(stick), settings_(settings) {
  // The handler captures this, so the subscription must not outlive the bot; the destructor ends
  // it.
  swingToken_ = Miner::OnMine.Subscribe([this] {
    ++swings_;
    lastSwing_ = Engine::Time::GameTime();
  });
  // Only a default: Step replaces it once the view reports which zone the miner has entered.
  if (!view_.Zones().empty()) workingZone_ = view_.Zones().front().id;
}

AutoplayBot::~AutoplayBot() { Miner::OnMine.Unsubscribe(swingToken_); }

// The order matters: the sale test needs last frame's errand and carried count, so it runs before
// Decide and before lastCarried_ is renewed. NoteIdleCollection also goes before Decide, which
// reads idleCollected_ to end that errand.
void AutoplayBot::Step() {
  CloseOpenScreen();
  if (view_.PlayerMiner() == nullptr || view_.Zones().empty()) return;
  const double now = Engine::Time::GameTime();
  if (!zoneKnown_) {
    // The level places the miner in the zone it saved; the bot starts where it stands.
    if (const std::optional<int> entered = view_.EnteredZoneId()) {
      workingZone_ = *entered;
      zoneKnown_ = true;
    }
  }
  const int carried = view_.Carried();
  // A sale counts once, when the stack reaches zero during a Sell errand: carried going 5, 2, 0
  // adds one on the last step, and staying at 0 adds nothing.
  if (errand_ == Errand::Sell && carried == 0 && lastCarried_ > 0) {
    ++sales_;
    if (!firstSaleAt_) firstSaleAt_ = now;
  }
  lastCarried_ = carried;
  NoteIdleCollection();
  Decide();
  Act(now);
}

// One press a frame: what a press opens or closes shows in the next frame's look.
void AutoplayBot::CloseOpenScreen() {
  Engine::Button* button = view_.OpenScreenButton();
  if (button == nullptr) return;
  button->Click();
  ++screenTaps_;
}

// ---- Deciding --------------------------------------------------------------------------------

void AutoplayBot::Decide() {
  // A journey overrides every other errand until the entered zone is the one aimed for. On arrival
  // the same call goes on and picks the first errand there.
  if (travelTo_) {
    const std::optional<int> entered = view_.EnteredZoneId();
    if (!entered || *entered != *travelTo_) return Switch(Errand::Travel);
    workingZone_ = *travelTo_;
    travelTo_.reset();
  }
  const ZoneSight* zone = WorkingZoneSight();
  if (zone == nullptr) return Switch(Errand::Wait);
  const UpgradeChoice cheapest = CheapestUpgrade(*zone);
  // Asked before the priorities below, so a sale that has brought the stack under the full mark
  // still runs until the stack is empty.
  if (KeepsCurrentErrand(*zone, cheapest)) return;
  const bool done = ZoneDone(*zone);
  const int carried = view_.Carried();
  // From here the order of the tests is the priority: sell, upgrade, collect idle ores, travel,
  // mine, wait.
  if (carried > 0 && (StackFull() || done) && Nearest(*zone, BuildingKind::OreBuyer) != nullptr) {
    return Switch(Errand::Sell);
  }
  if (cheapest.building != nullptr && view_.Coins() >= cheapest.price) {
    return Switch(Errand::Upgrade, cheapest.building);
  }
  if (IdleWorthAWalk(*zone)) return Switch(Errand::CollectIdle);
  // Leaving asks for an empty stack, so ores are sold in the old zone first.
  if (done && carried == 0) {
    if (const ZoneSight* next = view_.ZoneAfter(zone->id)) {
      travelTo_ = next->id;
      return Switch(Errand::Travel);
    }
  }
  if (!done && !view_.PlayerMiner()->IsFullCapacity()) return Switch(Errand::Mine);
  Switch(Errand::Wait);
}

/// An errand in a building runs until what it came for is over.
bool AutoplayBot::KeepsCurrentErrand(const ZoneSight& zone, const UpgradeChoice& cheapest) const {
  switch (errand_) {
    case Errand::Sell:
      return view_.Carried() > 0 && Nearest(zone, BuildingKind::OreBuyer) != nullptr;
    case Errand::Upgrade:
      // Starting an upgrade takes the whole price, but staying takes only some coins, so a balance
      // that falls below the price during payment doesn't end the visit. It ends when another
      // building becomes the cheapest choice.
      return standingIn_ != nullptr && cheapest.building == standingIn_ && view_.Coins() > 0.0;
    case Errand::CollectIdle: {
      const std::optional<int> store = view_.IdleMinerStore();
      return !idleCollected_ && store && *store > 0 && !StackFull() &&
             Nearest(zone, BuildingKind::IdleMiner) != nullptr;
    }
    default:
      return false;
  }
}

// Asking again for the same errand at the same building changes nothing, which lets arrival and
// step-out times survive although Decide may call this each frame. The same errand at another
// building, as when the cheapest upgrade changes, does start a new visit.
void AutoplayBot::Switch(Errand errand, const BuildingSight* building) {
  // Picking up the pieces is part of mining; Mine chooses between the two every frame.
  const bool mining = errand == Errand::Mine && errand_ == Errand::PickUp;
  if ((errand == errand_ || mining) && building == standingIn_) return;
  errand_ = errand;
  standingIn_ = building;
  arrivedAt_.reset();
  stepOutUntil_ = -1.0;
  idleStoreSeen_.reset();
  idleCollected_ = false;
}

// One walk onto the idle miner empties what the stack has room for; the store then fills again
// under the miner's feet, and only walking off and on again would collect it.
void AutoplayBot::NoteIdleCollection() {
  if (errand_ != Errand::CollectIdle) return;
  const std::optional<int> store = view_.IdleMinerStore();
  // Any fall in the store marks the collection done: 12 then 3 sets the flag, and a later rise to
  // 4 doesn't clear it; Switch does. The first look of a visit has nothing to compare with.
  if (store && idleStoreSeen_ && *store < *idleStoreSeen_) idleCollected_ = true;
  idleStoreSeen_ = store;
}

// Buildings that don't work are passed over; the result is null when none is left, and the first
// listed wins a tie.
const BuildingSight* AutoplayBot::Nearest(const ZoneSight& zone, BuildingKind kind) const {
  const Vector3 at = view_.MinerPosition();
  const BuildingSight* nearest = nullptr;
  float best = std::numeric_limits<float>::max();
  for (const BuildingSight& building : zone.buildings) {
    if (building.kind != kind || !LevelView::Works(building)) continue;
    const float distance = FlatDistance(at, building.range);
    if (distance < best) {
      best = distance;
      nearest = &building;
    }
  }
  return nearest;
}

// Cheapest first keeps the three upgrades level with each other, as their prices climb alike.
AutoplayBot::UpgradeChoice AutoplayBot::CheapestUpgrade(const ZoneSight& zone) const {
  UpgradeChoice cheapest;
  for (BuildingKind kind : {BuildingKind::Pickaxe, BuildingKind::Stack, BuildingKind::IdleMiner}) {
    const BuildingSight* building = Nearest(zone, kind);
    const std::optional<double> price = view_.Upgrade(kind).price;
    if (building == nullptr || !price) continue;
    // The comparison is strict, so at equal prices the order of the loop decides: pickaxe, stack,
    // idle miner. Kinds without a price or a working building were skipped above.
    if (cheapest.building == nullptr || *price < cheapest.price) cheapest = {building, *price};
  }
  return cheapest;
}

bool AutoplayBot::ZoneDone(const ZoneSight& zone) const {
  return view_.StandingBlocks(zone) == 0 || view_.Completion(zone) >= settings_.moveOnCompletion;
}

bool AutoplayBot::StackFull() const {
  const int capacity = view_.Capacity();
  // With capacity 10 and sellAtFill 0.75 the mark is ceil(7.5) = 8. The lower bound of 1 keeps an
  // empty stack from counting as full at a tiny fill, and the cap at capacity below keeps a fill
  // above 1 reachable.
  const int mark = std::max(1, static_cast<int>(std::ceil(static_cast<float>(capacity) * settings_.sellAtFill)));
  return view_.Carried() >= std::min(mark, capacity);
}

bool AutoplayBot::IdleWorthAWalk(const ZoneSight& zone) const {
  const std::optional<int> store = view_.IdleMinerStore();
  if (!store || Nearest(zone, BuildingKind::IdleMiner) == nullptr) return false;
  // Only ores that fit are worth the walk: a store of 30 with room for 4 counts as 4.
  const int room = view_.Capacity() - view_.Carried();
  return std::min(*store, room) >= settings_.idleOresWorthAWalk;
}

// ---- Acting ----------------------------------------------------------------------------------

void AutoplayBot::Act(double now) {
  const ZoneSight* zone = WorkingZoneSight();
  switch (errand_) {
    case Errand::Mine:
    case Errand::PickUp:
      if (zone != nullptr) Mine(*zone, now);
      return;
    case Errand::Sell:
      if (const BuildingSight* buyer = zone ? Nearest(*zone, BuildingKind::OreBuyer) : nullptr) {
        StandIn(*buyer, buyer->range, now);
      }
      return;
    case Errand::Upgrade:
      if (standingIn_ != nullptr) StandIn(*standingIn_, standingIn_->range, now);
      return;
    case Errand::CollectIdle:
      if (const BuildingSight* idle = zone ? Nearest(*zone, BuildingKind::IdleMiner) : nullptr) {
        // The goal is the building's spot rather than its range centre; when the two differ,
        // StandIn has the path avoid this building's circle as well.
        StandIn(*idle, idle->spot, now);
      }
      return;
    case Errand::Travel:
      Travel(now);
      return;
    case Errand::Wait:
      steering_.LetGo();
      return;
  }
}

// Sets errand_ directly instead of through Switch, because moving between a piece and a block is
// not a new visit. Pieces come before blocks whenever one is within reach and there is room.
void AutoplayBot::Mine(const ZoneSight& zone, double now) {
  if (PickUpNearbyPiece(now)) {
    errand_ = Errand::PickUp;
    return;
  }
  errand_ = Errand::Mine;
  const BlockState* block = PickBlock(zone, now);
  if (block == nullptr) {
    steering_.LetGo();
    return;
  }
  Steer(block->worldPosition, 0.0f, now, Busy(now), nullptr);
}

// Holds on to one block across frames so the miner doesn't waver between near ones. The block is
// let go once mined, or when more than kGiveUpOnBlock has passed since the last busy frame; then
// it is ignored for kBlockIgnoredFor. A null result means there is nothing to choose, and Mine
// lets go of the stick.
const BlockState* AutoplayBot::PickBlock(const ZoneSight& zone, double now) {
  if (block_ != nullptr && block_->state >= MiningBlock::kMinedStage) block_ = nullptr;
  if (block_ != nullptr && now - blockSince_ > kGiveUpOnBlock && !Busy(now)) {
    ignoredBlocks_[block_] = now + kBlockIgnoredFor;
    block_ = nullptr;
  }
  if (block_ != nullptr) {
    // Being busy restarts the clock, so a block that takes long to break is not given up.
    if (Busy(now)) blockSince_ = now;
    return block_;
  }
  block_ = view_.NearestStandingBlock(zone, view_.MinerPosition(), [&](const BlockState& record) {
    return StillIgnored(ignoredBlocks_, &record, now);
  });
  blockSince_ = now;
  return block_;
}

bool AutoplayBot::PickUpNearbyPiece(double now) {
  if (view_.PlayerMiner()->IsFullCapacity()) return false;
  CollectableOre* piece = piece_.Get();
  if (piece != nullptr && !piece->CanBeCollected()) piece = nullptr;
  // Unlike a block's, a piece's clock is never restarted while it is kept: it runs from the moment
  // the piece was chosen.
  if (piece != nullptr && now - pieceSince_ > kGiveUpOnPiece) {
    ignoredPieces_[piece] = now + kBlockIgnoredFor;
    piece = nullptr;
  }
  if (piece == nullptr) {
    piece = NearestLyingPiece(now);
    pieceSince_ = now;
  }
  piece_ = piece;
  if (piece == nullptr) return false;
  Steer(piece->GetTransform().Position(), kPieceArrival, now, false, nullptr);
  return true;
}

CollectableOre* AutoplayBot::NearestLyingPiece(double now) {
  const Vector3 at = view_.MinerPosition();
  CollectableOre* nearest = nullptr;
  // Starting from the radius makes it the limit too; a piece lying exactly at that distance is not
  // taken.
  float best = settings_.pickUpRadius;
  for (CollectableOre* piece : view_.LyingPieces()) {
    const Vector3 where = piece->GetTransform().Position();
    if (where.y > kHighestReachablePiece || StillIgnored(ignoredPieces_, piece, now)) continue;
    const float distance = FlatDistance(at, where);
    if (distance < best) {
      best = distance;
      nearest = piece;
    }
  }
  return nearest;
}

void AutoplayBot::Travel(double now) {
  const ZoneSight* next = travelTo_ ? view_.ZoneWithId(*travelTo_) : nullptr;
  if (next == nullptr) return steering_.LetGo();
  const Vector3 at = view_.MinerPosition();
  // The block only gives a direction to walk in, so none is skipped, not even those mining has
  // given up on. A zone with no standing block is approached by its first building.
  const BlockState* block = view_.NearestStandingBlock(*next, at, [](const BlockState&) { return false; });
  Vector3 toward;
  if (block != nullptr) {
    toward = block->worldPosition;
  } else if (!next->buildings.empty()) {
    toward = next->buildings.front().range;
  } else {
    return steering_.LetGo();
  }
  Steer(toward, 0.0f, now, false, nullptr);
}

// A sale or a payment starts when the miner walks in; standing there without one, it steps out
// and walks in again. Bound for the idle miner's own spot, the miner keeps out of its circle.
void AutoplayBot::StandIn(const BuildingSight& building, Vector3 where, double now) {
  const Vector3 at = view_.MinerPosition();
  const BuildingSight* goal = where == building.range ? &building : nullptr;
  if (now < stepOutUntil_) {
    const Vector3 away = (at - building.range);
    // The target lies straight out from the centre through the miner: centre (10, 0, 5) and miner
    // (10.3, 0, 5) give (14, 0, 5).
    const Vector3 out = building.range + Vector3{away.x, 0.0f, away.z}.Normalized() * kStepOutDistance;
    Steer(out, kStandArrival, now, false, goal);
    return;
  }
  const Steering::Progress progress = Steer(where, kStandArrival, now, false, goal);
  const bool there = progress == Steering::Progress::Arrived ||
                     (progress == Steering::Progress::Blocked && FlatDistance(at, where) < kBlockedCountsAsThere);
  if (!there) {
    // Drifting a little off the spot keeps the arrival time, so the wait is not started afresh;
    // only a distance above kBlockedCountsAsThere forgets it.
    if (progress != Steering::Progress::OnTheWay || !arrivedAt_) return;
    if (FlatDistance(at, where) > kBlockedCountsAsThere) arrivedAt_.reset();
    return;
  }
  steering_.LetGo();
  if (!arrivedAt_) {
    arrivedAt_ = now;
    tallyOnArrival_ = Tally();
  } else if (Tally() != tallyOnArrival_) {
    arrivedAt_ = now;
    tallyOnArrival_ = Tally();
  } else if (now - *arrivedAt_ > kReEnterAfter) {
    stepOutUntil_ = now + kStepOutTime;
    arrivedAt_.reset();
  }
}

Steering::Progress AutoplayBot::Steer(Vector3 target, float arrival, double now, bool busy,
                                      const BuildingSight* goal) {
  const Vector3 at = view_.MinerPosition();
  if (const std::optional<Vector3> detour = DetourAround(at, target, goal)) {
    // A detour corner is not the target, so it reports OnTheWay whatever Push answers; otherwise
    // StandIn could take reaching the corner for arriving at the building.
    steering_.Push(at, *detour, 0.0f, now, busy);
    return Steering::Progress::OnTheWay;
  }
  return steering_.Push(at, target, arrival, now, busy);
}

// Walking through another building's circle would pay into it or sell there: the path goes
// round the first circle on the way, on the side the miner is on.
std::optional<Vector3> AutoplayBot::DetourAround(Vector3 at, Vector3 target, const BuildingSight* goal) const {
  const ZoneSight* zone = WorkingZoneSight();
  if (zone == nullptr) return std::nullopt;
  const Vector3 way{target.x - at.x, 0.0f, target.z - at.z};
  const float length = way.Magnitude();
  if (length < 1e-3f) return std::nullopt;
  const Vector3 along = way / length;
  // The ground direction turned a quarter, so a dot product with it tells how far aside of the
  // path a centre lies, and its sign tells on which side.
  const Vector3 across{-along.z, 0.0f, along.x};
  std::optional<Vector3> detour;
  // Starting from the path's length leaves out buildings beyond the target; shrinking it at each
  // hit leaves the first circle on the way.
  float nearestAlong = length;
  for (const BuildingSight& building : zone->buildings) {
    if (&building == goal || !LevelView::Works(building)) continue;
    const Vector3 offset{building.range.x - at.x, 0.0f, building.range.z - at.z};
    const float ahead = Vector3::Dot(offset, along);
    const float aside = Vector3::Dot(offset, across);
    const bool inTheWay = ahead > 0.0f && ahead < nearestAlong && std::abs(aside) < kRangeClearance;
    // A miner already within the clearance of a centre disregards that building, so it can walk
    // out of a circle it stands in.
    if (!inTheWay || offset.Magnitude() < kRangeClearance) continue;
    nearestAlong = ahead;
    const float side = aside > 0.0f ? -1.0f : 1.0f;
    // From (0, 0, 0) to (10, 0, 0) with a centre at (5, 0, 1), ahead is 5 and aside is 1, so side
    // is -1 and the corner is (5, 0, -1.8), across the path from the building.
    detour = Vector3{building.range.x, at.y, building.range.z} + across * (side * kDetourOffset);
  }
  return detour;
}

// Compared only for being different, so adding coins to ores does no harm: paying changes the
// first, selling the second.
double AutoplayBot::Tally() const { return view_.Coins() + view_.Carried(); }

}  // namespace Lodestride
