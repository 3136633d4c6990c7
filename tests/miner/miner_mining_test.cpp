// The miner's mining loop: the sensor's list and its target pick, the swing's timing, the strike
// with its damage rounding, stale hits and the upgrade balloon, the walk announcement, the
// animation's impact event and the developer keys.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/game_content.h"
#include "engine/anim/animation_clip.h"
#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/layer_mask.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/platform/input.h"
#include "engine/store/memory_prefs_backend.h"
#include "engine/store/prefs.h"
#include "miner/miner.h"
#include "miner/miner_animation_events.h"
#include "miner/mining_sensor.h"
#include "miner/player_character_controller.h"
#include "tests/world/world_fixture.h"
#include "world/collectable_ore.h"
#include "world/mining_block.h"
#include "world/mining_terrain.h"
#include "world/ore_magnet.h"

namespace {

using Engine::SceneObject;
using Engine::Vector3;
using Lodestride::Miner;
using Lodestride::MiningBlock;
using Lodestride::MiningSensor;

// The fixture names this layer "Block", puts the block template on it and gives the miner a mask
// of 1 << 9, so the three have to change together or the miner no longer finds blocks in reach.
constexpr int kBlockLayer = 9;
// Falls inside the 0.2 second swing clip, and the tests wait at least 0.1 seconds after a swing
// starts, so the strike has landed by the time they look.
constexpr float kImpactTime = 0.06f;

/// A block that counts hits rather than damage, as barrels and obelisks do; it keeps where the
/// last hit landed.
class HitCountingBlock : public MiningBlock {
 public:
  // Answering false is what sets this block apart from pile blocks when the miner decides on its
  // upgrade hint.
  bool IsPileBlock() const override { return false; }
  // The landing place is stored before the base class runs, so it is readable even when this hit
  // breaks the block. The damage goes on unchanged: a hit of 2 takes 20 down to 18.
  void GetHit(double damage, Vector3 point, Vector3 normal) override {
    lastPoint = point;
    lastNormal = normal;
    MiningBlock::GetHit(damage, point, normal);
  }
  Vector3 lastPoint;
  Vector3 lastNormal;
};

// Tests build a miner with MakeMiner, put blocks in front of it and run frames. Without a swing
// animator the miner still searches, turns and starts swings, but nothing delivers the strike, so
// those tests call Mine() themselves at a moment they choose. Tests that loop over cases have to
// retire each miner, and usually its block, before the next case.
class MinerMining : public TestSupport::WorldFixture {
 protected:
  // The template gets its layer and collider here, before a test takes its first block, so the
  // blocks used by the tests can be met by the sensor and the reach sphere.
  MinerMining() {
    Engine::LayerMask::SetLayerName(kBlockLayer, "Block");
    blockTemplate->SetLayer(kBlockLayer);
    auto& box = blockTemplate->AddComponent<Engine::BoxCollider>();
    // Raised by half a unit to the height of the mining position, which MakeMiner also puts at
    // 0.5.
    box.center = {0.0f, 0.5f, 0.0f};
    // These events belong to the class and not to one miner, so the records gather strikes and
    // frames from every miner a test makes; a loop that needs a count per case must clear them
    // itself.
    Miner::OnMine.Subscribe([this] { mineTimes.push_back(Engine::Time::GameTime()); });
    Miner::OnStartMining.Subscribe([this] { ++startFrames; });
    Miner::OnStopMining.Subscribe([this] { ++stopFrames; });
  }

  /// A miner at the origin facing +z: reach sphere of radius 0.4 at 0.6 ahead, a sensor ball of
  /// radius 2, a kinematic body so the sensor meets blocks; with `withSwing` an animator whose
  /// swing strikes kImpactTime after it starts.
  Miner& MakeMiner(bool withSwing = false) {
    // Everything is assembled between BeginLoad and FinishLoad, so the miner's fields, children
    // and swing are in place when its own setup runs. The balloon shows the need: it is assigned
    // after AddComponent and is already hidden when this method returns.
    scene.BeginLoad();
    SceneObject& root = scene.CreateObject("Miner");
    root.SetTag("Player");
    auto& body = root.AddComponent<Engine::Rigidbody>();
    body.isKinematic = true;
    body.useGravity = false;
    SceneObject& reach = scene.CreateObject("MiningPosition", &root.GetTransform());
    // The sphere ends at z = 0.6 + 0.4 = 1.0. A block at z = 1 is therefore in reach, while one at
    // 1.8 lies only within the sensor ball of radius 2.
    reach.GetTransform().SetLocalPosition({0.0f, 0.5f, 0.6f});
    SceneObject& sensorObject = scene.CreateObject("Sensor", &root.GetTransform());
    auto& volume = sensorObject.AddComponent<Engine::SphereCollider>();
    // A trigger reports overlaps without pushing back, so blocks can enter the ball freely.
    volume.isTrigger = true;
    volume.radius = 2.0f;
    sensorObject.AddComponent<MiningSensor>();
    SceneObject& balloon = scene.CreateObject("UpgradeBalloon", &root.GetTransform());
    Miner& made = root.AddComponent<Miner>();
    made.miningPosition = &reach.GetTransform();
    // The field is a bit mask and not a layer index: layer 9 becomes 1 << 9 = 512.
    made.miningLayer = 1 << kBlockLayer;
    made.miningRadius = 0.4f;
    // The balloon is not hidden here, so a hidden balloon after creation proves that the miner did
    // it.
    made.upgradeBalloon = &balloon;
    // Added before FinishLoad so that the controller is already on the object when the miner sets
    // itself up.
    if (withSwing) AddSwing(root, made);
    scene.FinishLoad();
    return made;
  }

  // Builds the chain from swing to strike: the "mine" trigger moves the animator from Idle to
  // Swing, the clip raises "Mine" at kImpactTime, MinerAnimationEvents passes it to the miner, and
  // the miner strikes and raises OnMine.
  void AddSwing(SceneObject& root, Miner& miner) {
    auto clip = std::make_unique<Engine::AnimationClip>("Swing");
    clip->length = 0.2f;
    // Ties the clip's pace to the "mineSpeed" float, which the controller declares below with a
    // default of 1, the pace at which the event falls at kImpactTime.
    clip->speedParameter = "mineSpeed";
    clip->AddEvent("Mine", kImpactTime);
    auto controller = std::make_unique<Engine::AnimatorController>("MinerController");
    controller->AddTrigger("mine");
    controller->AddFloat("mineSpeed", 1.0f);
    controller->AddState("Idle", nullptr);
    controller->AddState("Swing", clip.get());
    Engine::AnimatorTransition toSwing;
    // Transitions name states by the order in which they were added: Idle is 0 and Swing is 1.
    // Adding a state before them shifts both numbers.
    toSwing.to = 1;
    toSwing.conditions = {{"mine", Engine::AnimatorConditionMode::If, 0.0f}};
    Engine::AnimatorTransition back;
    back.from = 1;
    back.to = 0;
    // The way back needs no condition: the clip running out returns the animator to Idle, ready
    // for the next trigger.
    back.hasExitTime = true;
    controller->transitions = {toSwing, back};
    auto& animator = root.AddComponent<Engine::Animator>();
    animator.SetController(controller.get());
    root.AddComponent<Lodestride::PlayerCharacterController>().animator = &animator;
    root.AddComponent<Lodestride::MinerAnimationEvents>().miner = &miner;
    // The animator and the controller hold plain pointers to these objects, so the fixture keeps
    // them alive. Moving a unique_ptr does not move the object, so the addresses handed out above
    // stay valid.
    assets.push_back(std::move(clip));
    assets.push_back(std::move(controller));
  }

  MiningBlock& BlockAt(Vector3 position, double hp = 100.0) {
    MiningBlock& block = TakeBlock();
    block.GetTransform().SetPosition(position);
    // Only the current HP is replaced; the starting HP stays as the block was taken.
    block.currentHP = hp;
    // The block was moved through its transform, so its colliders are brought along at once
    // instead of leaving physics to look at the old place.
    for (Engine::Collider* collider : block.Owner().GetComponents<Engine::Collider>()) collider->SyncTransform();
    return block;
  }

  // Builds the block from nothing instead of taking it from the pool, so the ore table, both HP
  // values and the initialized mark that a taken block brings along are filled in by hand before
  // FinishLoad.
  HitCountingBlock& CountingBlockAt(Vector3 position, double hp) {
    scene.BeginLoad();
    SceneObject& object = scene.CreateObject("Obelisk");
    object.SetLayer(kBlockLayer);
    object.GetTransform().SetPosition(position);
    object.AddComponent<Engine::BoxCollider>().center = {0.0f, 0.5f, 0.0f};
    auto& block = object.AddComponent<HitCountingBlock>();
    block.oreTable = &oreTable;
    block.initialized = true;
    block.startingHP = hp;
    block.currentHP = hp;
    scene.FinishLoad();
    return block;
  }

  /// Runs frames until the miner has swung (its pause started), at most `limit` frames.
  void FramesUntilSwing(const Miner& miner, int limit = 50) {
    // A hit timer above zero marks the pause that begins with a swing. Stopping on the first such
    // frame leaves the blocks found by that swing in HitInfo() and, with an animator, comes before
    // the impact event.
    for (int i = 0; i < limit && miner.Mining().HitTimer() <= 0.0f; ++i) Frames(1);
    // A fatal assertion inside a helper ends only the helper; the calling test is marked failed
    // but runs on.
    ASSERT_GT(miner.Mining().HitTimer(), 0.0f) << "the miner never swung";
  }

  bool BalloonShowing(const Miner& miner) const { return miner.upgradeBalloon->ActiveSelf(); }

  // Game time of each strike, not of the start of a swing: OnMine is raised from Mine().
  std::vector<double> mineTimes;
  // Both counters count frames and not changes of state, since the miner raises these events again
  // on each frame the state lasts.
  int startFrames = 0;
  int stopFrames = 0;
};

// ---- Sensor --------------------------------------------------------------------------------

TEST_F(MinerMining, TheTargetIsTheBlockMostStraightAheadAndTheLaterOneOnEqualScores) {
  struct Case {
    const char* what;
    std::vector<Vector3> blocks;
    int expected;
  };
  // The score is the cosine between forward and the flattened direction to the block, so distance
  // plays no part. Aside, {1.5, 0, 1} scores 1 / 1.80 = 0.55 against 1. The mirror images both
  // score 2 / 2.24 = 0.89, so the later one wins. {0, 5, 2} scores 1 with its height ignored and
  // beats 0.995 for {0.2, 0, 2}; with height counted it would fall to 0.37 and lose.
  const std::vector<Case> cases = {
      {"two dead ahead", {{0, 0, 2}, {0, 0, 3}}, 1},
      {"two dead ahead, listed the other way", {{0, 0, 3}, {0, 0, 2}}, 1},
      {"ahead beats aside", {{0, 0, 2}, {1.5f, 0, 1}}, 0},
      {"mirror images score alike", {{-1, 0, 2}, {1, 0, 2}}, 1},
      {"height does not count", {{0, 5, 2}, {0.2f, 0, 2}}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The sensor has no volume and no frame runs, so the list holds just what is put in by hand
    // and in that order, which the ties depend on.
    SceneObject& holder = scene.CreateObject("Sensor");
    auto& sensor = holder.AddComponent<MiningSensor>();
    std::vector<MiningBlock*> blocks;
    for (Vector3 at : c.blocks) {
      blocks.push_back(&BlockAt(at));
      sensor.closeBlocks.emplace_back(blocks.back());
    }
    EXPECT_EQ(sensor.GetClosestBlock({}, Vector3::Forward()), blocks[static_cast<size_t>(c.expected)]);
    // An inactive block is free for the pool to hand out again, so the next case starts without
    // blocks left standing.
    for (MiningBlock* block : blocks) block->Owner().SetActive(false);
    Engine::Destroy(holder);
  }
}

TEST_F(MinerMining, BlocksStreamedOutOrTakenAgainAreDroppedAndNeverTargeted) {
  SceneObject& holder = scene.CreateObject("Sensor");
  auto& sensor = holder.AddComponent<MiningSensor>();
  MiningBlock& ahead = BlockAt({0, 0, 2});
  MiningBlock& aside = BlockAt({2, 0, 0});
  sensor.closeBlocks.emplace_back(&aside);
  sensor.closeBlocks.emplace_back(&ahead);
  // Switching the object off is how a block counts as streamed out; the sensor is not told and has
  // to notice during its next search, which also shortens the list.
  ahead.Owner().SetActive(false);
  EXPECT_EQ(sensor.GetClosestBlock({}, Vector3::Forward()), &aside);
  EXPECT_EQ(sensor.numberOfCloseBlocks(), 1);

  aside.Owner().SetActive(false);
  // The block is active again under the same address, so neither a pointer comparison nor an
  // active check can tell the old entry from the new use. The entry has to remember which taking
  // of the block it was made for.
  MiningBlock* again = MiningBlock::GetMiningBlock("Ore01", {0, 0, 1}, 0.0f);
  ASSERT_TRUE(again == &aside || again == &ahead) << "the pool gives an idle block back";
  EXPECT_EQ(sensor.GetClosestBlock({}, Vector3::Forward()), nullptr)
      << "a block taken again stands for another place";
  EXPECT_EQ(sensor.numberOfCloseBlocks(), 0);
}

TEST_F(MinerMining, TheSensorListsBlocksOnceAsTheyEnterAndForgetsThemWhenMinedOrGone) {
  Miner& miner = MakeMiner();
  MiningBlock& first = BlockAt({0, 0, 1}, 5.0);
  MiningBlock& second = BlockAt({1, 0, 1});
  // At z = 6 this block is well outside the ball of radius 2.
  BlockAt({0, 0, 6});
  Frames(2);
  MiningSensor& sensor = *miner.sensor;
  ASSERT_EQ(sensor.numberOfCloseBlocks(), 2) << "the far block stays out";
  // Five damage against 5 HP breaks the block at once, and no frame runs before the count is read,
  // so the sensor must learn of it from the hit itself.
  first.GetHit(5.0, {}, Vector3::Forward());
  ASSERT_TRUE(first.IsMined());
  EXPECT_EQ(sensor.numberOfCloseBlocks(), 1) << "forgotten at once, not at the next search";
  EXPECT_EQ(sensor.closeBlocks[0].Get(), &second);

  second.GetTransform().SetPosition({0, 0, 8});
  // Without this the collider would stay in the ball and the sensor would have no exit to see in
  // the next frame.
  second.Owner().GetComponent<Engine::BoxCollider>()->SyncTransform();
  Frames(1);
  EXPECT_EQ(sensor.numberOfCloseBlocks(), 0) << "a block that leaves the volume";
}

// ---- Swing timing --------------------------------------------------------------------------

// The speed power-up doubles the swing rate.
TEST_F(MinerMining, SwingsComeAtMostEveryCooldownOverSpeedPlusThePause) {
  struct Case {
    bool speedPowerUp;
    double shortest;
  };
  // The speed factor divides only the cooldown, not the pause: 0.5 / 1 + 0.1 = 0.6 seconds
  // normally and 0.5 / 2 + 0.1 = 0.35 with the power-up.
  for (const Case c : {Case{false, 0.5 + 0.1}, Case{true, 0.25 + 0.1}}) {
    SCOPED_TRACE(c.speedPowerUp);
    // Strikes of the previous case would otherwise add a false gap between two miners.
    mineTimes.clear();
    Miner& miner = MakeMiner(true);
    miner.miningCooldown = 0.5f;
    miner.miningDelayAfterAnimation = 0.1f;
    // Sixty seconds outlast the three measured ones, so the factor holds for the whole case.
    if (c.speedPowerUp) miner.ChangeSpeedForTime(2.0f, 60);
    BlockAt({0, 0, 1});
    Seconds(3.0f);
    ASSERT_GE(mineTimes.size(), 4u);
    for (size_t i = 1; i < mineTimes.size(); ++i) {
      const double gap = mineTimes[i] - mineTimes[i - 1];
      EXPECT_GE(gap, c.shortest - 1e-6) << "swing " << i;
      // Cooldown and pause each end on a frame boundary, so each may run over by up to one step;
      // that is where the two steps come from.
      EXPECT_LE(gap, c.shortest + 2.0 * kStep + 1e-6) << "swing " << i << " came late";
    }
    Engine::Destroy(miner.Owner());
    Frames(1);
  }
}

TEST_F(MinerMining, ThePauseAfterASwingRaisesNeitherStartNorStopAndHoldsTheCooldown) {
  Miner& miner = MakeMiner();
  miner.miningCooldown = 0.5f;
  miner.miningDelayAfterAnimation = 0.2f;
  BlockAt({0, 0, 1});
  FramesUntilSwing(miner);
  // Read right after the swing began, to be compared exactly below: the timer has to stand still
  // during the pause, not merely run slower.
  const float cooldownLeft = miner.Mining().MiningTimer();
  const int starts = startFrames;
  // These five frames have to stay inside the 0.2 second pause, and the eight further down have to
  // carry the miner past its end.
  Frames(5);
  EXPECT_EQ(startFrames, starts);
  // Counted since the miner was made, so the frames before the swing may not have raised a stop
  // either.
  EXPECT_EQ(stopFrames, 0);
  EXPECT_EQ(miner.Mining().MiningTimer(), cooldownLeft);
  Frames(8);
  EXPECT_GT(startFrames, starts) << "searching again once the pause is over";
}

TEST_F(MinerMining, TheMinerTurnsTowardABlockAsideAndSwingsOnlyOnceFacingIt) {
  Miner& miner = MakeMiner();
  // Slow enough for the turn to be followed over several frames. It is also why the wait below
  // allows 80 frames instead of the usual 50.
  miner.rotationSpeed = 90.0f;
  MiningBlock& block = BlockAt({1.2f, 0, 0});
  Frames(2);
  float facing = miner.GetBlockDotDirection(block.GetTransform());
  EXPECT_EQ(miner.Mining().HitTimer(), 0.0f) << "no swing while the block is beside the miner";
  // The facing value has to rise on each frame, which catches a miner that turns the long way
  // round or overshoots.
  for (int i = 0; i < 5; ++i) {
    Frames(1);
    const float now = miner.GetBlockDotDirection(block.GetTransform());
    EXPECT_GT(now, facing) << "turning toward the side the block is on";
    facing = now;
  }
  FramesUntilSwing(miner, 80);
  // miningForward is the least facing value at which a swing may start, so a swing seen here must
  // not have come below it.
  EXPECT_GE(miner.GetBlockDotDirection(block.GetTransform()), miner.miningForward);
}

TEST_F(MinerMining, NothingInTheSensorRaisesStopMiningEveryFrame) {
  MakeMiner();
  Frames(4);
  // One stop for each of the four frames, including the first: subscribers have to cope with
  // repeats.
  EXPECT_EQ(stopFrames, 4);
  EXPECT_EQ(startFrames, 0);
}

// ---- Strike --------------------------------------------------------------------------------

// The strength power-up hits four times as hard.
TEST_F(MinerMining, HitDamageTakesTheNearestWholeNumberWithHalvesToEven) {
  struct Case {
    double damage;
    bool strengthPowerUp;
    double dealt;
  };
  // The damage is multiplied first and rounded afterwards: 2.5 * 4 = 10 is dealt whole, whereas
  // rounding first would give 2 * 4 = 8. Of the halves, 2.5 goes down to 2 and 3.5 up to 4, the
  // even neighbour each time.
  for (const Case c : {Case{2.5, false, 2.0}, Case{3.5, false, 4.0}, Case{2.5, true, 10.0},
                       Case{2.4, false, 2.0}, Case{2.6, false, 3.0}}) {
    SCOPED_TRACE(c.damage);
    SCOPED_TRACE(c.strengthPowerUp);
    Miner& miner = MakeMiner();
    miner.damage = c.damage;
    if (c.strengthPowerUp) miner.ChangeStrengthForTime(4.0f, 60);
    MiningBlock& block = BlockAt({0, 0, 1});
    FramesUntilSwing(miner);
    // There is no animator in this test, so the strike is given by hand, on the blocks the swing
    // has just found.
    miner.Mine();
    EXPECT_DOUBLE_EQ(block.CurrentHP(), 100.0 - c.dealt);
    block.Owner().SetActive(false);
    Engine::Destroy(miner.Owner());
    Frames(1);
  }
}

TEST_F(MinerMining, ASwingWithNothingInReachStillPlaysAndRaisesOnMine) {
  Miner& miner = MakeMiner(true);
  MiningBlock& block = BlockAt({0, 0, 1.8f});
  FramesUntilSwing(miner);
  EXPECT_TRUE(miner.Mining().HitInfo().empty()) << "the block is in the sensor but out of reach";
  // Long enough for the impact event at 0.06 seconds, and short enough that a second swing does
  // not strike within it.
  Seconds(0.2f);
  EXPECT_EQ(mineTimes.size(), 1u) << "the animation's impact event struck";
  EXPECT_EQ(block.CurrentHP(), 100.0);
}

TEST_F(MinerMining, TheImpactEventStrikesTheBlocksInReachOnTheSideFacingTheMiner) {
  Miner& miner = MakeMiner(true);
  // Moved off the centre line so that a hit point worked out from the world's origin instead of
  // the miner or the block would show up in x.
  miner.GetTransform().SetPosition({0.5f, 0, 0});
  HitCountingBlock& block = CountingBlockAt({0.5f, 0, 1.2f}, 50.0);
  FramesUntilSwing(miner);
  ASSERT_EQ(miner.Mining().HitInfo().size(), 1u);
  // The swing only notes which blocks are in reach; the damage waits for the animation event.
  EXPECT_EQ(block.CurrentHP(), 50.0) << "the swing itself deals nothing";
  Seconds(0.1f);
  EXPECT_EQ(mineTimes.size(), 1u);
  // The miner's damage is left at its default, which takes one HP here.
  EXPECT_EQ(block.CurrentHP(), 49.0);
  EXPECT_NEAR(block.lastNormal.z, -1.0f, 1e-5f) << "from the block toward the miner";
  EXPECT_NEAR(block.lastPoint.x, 0.5f, 1e-5f);
  EXPECT_NEAR(block.lastPoint.y, 0.5f, 1e-5f) << "at the height of the mining position";
  // The block stands at z = 1.2 and the normal points along -z, so the expected point is one unit
  // from the block's position toward the miner: 1.2 - 1 = 0.2.
  EXPECT_NEAR(block.lastPoint.z, 0.2f, 1e-5f);
}

TEST_F(MinerMining, StaleHitsAreSkippedAtTheStrike) {
  struct Case {
    const char* what;
    bool takeAgain;
  };
  // Between a swing and its strike a block can go away or be handed out for another place. The
  // second case is the harder one, because the block is active again and only its new taking sets
  // it apart from the one that was found.
  for (const Case c : {Case{"streamed out", false}, Case{"taken again from the pool", true}}) {
    SCOPED_TRACE(c.what);
    Miner& miner = MakeMiner();
    MiningBlock& block = BlockAt({0, 0, 1});
    FramesUntilSwing(miner);
    ASSERT_EQ(miner.Mining().HitInfo().size(), 1u);
    block.Owner().SetActive(false);
    if (c.takeAgain) {
      ASSERT_EQ(MiningBlock::GetMiningBlock("Ore01", {5, 0, 5}, 0.0f), &block);
      // Set back to 100 after the taking, so that both cases expect the same untouched value.
      block.currentHP = 100.0;
    }
    miner.Mine();
    EXPECT_EQ(block.CurrentHP(), 100.0);
    EXPECT_EQ(mineTimes.size(), 1u) << "the strike itself still happens";
    // The next case again expects exactly one strike.
    mineTimes.clear();
    block.Owner().SetActive(false);
    Engine::Destroy(miner.Owner());
    Frames(1);
  }
}

// ---- Upgrade balloon -----------------------------------------------------------------------

TEST_F(MinerMining, TheUpgradeBalloonShowsWhenAHitIsAtMostTheRatioOfWhatIsLeft) {
  struct Case {
    const char* what;
    double hp;
    double damage;
    bool shown;
  };
  // The ratio is the damage over the HP left after the hit: 8 / 22 = 0.36 is too much and 5 / 25 =
  // 0.2 is enough. The limit is pinned from both sides, since 5 / 15 = 0.3333 must not show while
  // 5 / 15.02 = 0.3329 must. A broken block has nothing left to compare with and gives no hint.
  const std::vector<Case> cases = {
      {"22 left after 8: 0.36", 30.0, 8.0, false},
      {"25 left after 5: 0.2", 30.0, 5.0, true},
      {"exactly three more hits: 0.3333", 20.0, 5.0, false},
      {"just over three more hits", 20.02, 5.0, true},
      {"broken by the hit", 5.0, 5.0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Miner& miner = MakeMiner();
    miner.damage = c.damage;
    MiningBlock& block = BlockAt({0, 0, 1}, c.hp);
    FramesUntilSwing(miner);
    miner.Mine();
    EXPECT_EQ(BalloonShowing(miner), c.shown);
    block.Owner().SetActive(false);
    Engine::Destroy(miner.Owner());
    Frames(1);
  }
}

TEST_F(MinerMining, TheUpgradeBalloonShowsOncePerDamageValueAndHidesAfterItsTime) {
  Miner& miner = MakeMiner();
  miner.damage = 5.0;
  miner.balloonTime = 2;
  // So much HP that the ratio stays far below the limit for each hit here, about 5 / 995 for the
  // first; whether the balloon shows then depends only on the once-per-damage rule.
  BlockAt({0, 0, 1}, 1000.0);
  FramesUntilSwing(miner);
  miner.Mine();
  ASSERT_TRUE(BalloonShowing(miner));
  Seconds(2.1f);
  EXPECT_FALSE(BalloonShowing(miner)) << "hidden after balloonTime";
  miner.Mine();
  EXPECT_FALSE(BalloonShowing(miner)) << "not again for the same damage";

  // The value is the same as before: the call itself allows the balloon again, whether or not the
  // number differs.
  miner.SetCurrentDamage(5.0);
  miner.Mine();
  EXPECT_TRUE(BalloonShowing(miner)) << "a damage change lets it show again";
  miner.SetCurrentDamage(6.0);
  // No hit lies between the call and this check, so the new damage hides the balloon directly.
  EXPECT_FALSE(BalloonShowing(miner)) << "a stronger pickaxe hides it";
  EXPECT_EQ(miner.damage, 6.0);
}

TEST_F(MinerMining, BlocksThatCountHitsGiveNoUpgradeHint) {
  Miner& miner = MakeMiner();
  miner.damage = 2.0;
  // By ratio alone the hint would be due, 2 / 18 = 0.11, so it is the kind of block that withholds
  // it.
  HitCountingBlock& obelisk = CountingBlockAt({0, 0, 1}, 20.0);
  FramesUntilSwing(miner);
  ASSERT_EQ(miner.Mining().HitInfo().size(), 1u);
  miner.Mine();
  EXPECT_EQ(obelisk.CurrentHP(), 18.0) << "the hit itself lands";
  EXPECT_FALSE(BalloonShowing(miner));
}

// ---- Walk, creation, events and keys -------------------------------------------------------

TEST_F(MinerMining, TheWalkIsAnnouncedEveryFrameAlsoStandingStill) {
  Miner& miner = MakeMiner();
  // The announced pair is the miner's z plus and minus ten: 4 + 10 = 14 to the north and 4 - 10 =
  // -6 to the south.
  miner.GetTransform().SetPosition({0, 0, 4});
  std::vector<std::pair<float, float>> walks;
  Miner::OnMinerWalk.Subscribe([&](float north, float south) { walks.emplace_back(north, south); });
  Frames(3);
  EXPECT_THAT(walks, testing::ElementsAre(std::pair{14.0f, -6.0f}, std::pair{14.0f, -6.0f},
                                          std::pair{14.0f, -6.0f}));
}

TEST_F(MinerMining, CreationHidesTheBalloonsAndTheMagnetAndClearsBoostSwitches) {
  // Both switches are shared by all blocks and ores and would outlive a miner, so a new miner has
  // to turn them off. No frame runs here, which means it must happen during creation.
  MiningBlock::DoubleOres = true;
  Lodestride::CollectableOre::AutoCollect = true;
  Miner& miner = MakeMiner();
  EXPECT_FALSE(BalloonShowing(miner));
  EXPECT_TRUE(miner.sensor) << "found among the children";
  EXPECT_FALSE(MiningBlock::DoubleOres.Get());
  EXPECT_FALSE(Lodestride::CollectableOre::AutoCollect.Get());
  EXPECT_EQ(Miner::Instance(), &miner);
}

TEST_F(MinerMining, SetSpeedWritesTheWalkingSpeedIntoTheController) {
  Miner& miner = MakeMiner();
  ASSERT_FALSE(miner.controller);
  // Added after the miner was set up, so the miner can only find it by looking again when SetSpeed
  // is called.
  auto& controller = miner.Owner().AddComponent<Lodestride::PlayerCharacterController>();
  miner.SetSpeed(4.5f);
  EXPECT_EQ(controller.moveSpeed, 4.5f) << "fetched from the same object when unset";
}

TEST_F(MinerMining, TheAnimationEventsForwardOnlyMine) {
  Miner& miner = MakeMiner();
  auto& events = miner.Owner().AddComponent<Lodestride::MinerAnimationEvents>();
  events.miner = &miner;
  // The return value tells the animator whether the event was handled; an unknown name is declined
  // and must not strike.
  EXPECT_FALSE(events.OnAnimationEvent("Footstep"));
  EXPECT_TRUE(mineTimes.empty());
  EXPECT_TRUE(events.OnAnimationEvent("Mine"));
  EXPECT_EQ(mineTimes.size(), 1u);
}

TEST_F(MinerMining, F3StrikesEverythingNearOnlyWhereAKeyboardExists) {
  for (const bool keyboard : {false, true}) {
    SCOPED_TRACE(keyboard);
    Miner& miner = MakeMiner();
    // Four units behind the miner, outside both the sensor and the reach sphere, so only the key
    // can harm it.
    MiningBlock& far = BlockAt({0, 0, -4});
    Engine::Input::SetHasKeyboard(keyboard);
    // The press is made after BeginFrame and before the frame runs, so the miner sees it as new in
    // that frame.
    Engine::Input::BeginFrame();
    Engine::Input::SetKeyState(Engine::Key::F3, true);
    Frames(1);
    EXPECT_EQ(far.CurrentHP(), keyboard ? 99.0 : 100.0);
    Engine::Input::BeginFrame();
    far.Owner().SetActive(false);
    Engine::Destroy(miner.Owner());
    Frames(1);
  }
}

TEST_F(MinerMining, F7TogglesTheTimeScaleBetweenOneAndTen) {
  MakeMiner();
  Engine::Input::SetHasKeyboard(true);
  for (const float expected : {10.0f, 1.0f}) {
    Engine::Input::BeginFrame();
    Engine::Input::SetKeyState(Engine::Key::F7, true);
    Frames(1);
    EXPECT_EQ(Engine::Time::TimeScale(), expected);
    Engine::Input::BeginFrame();
    // The key has to come up between the presses; while it is held down the second round would
    // bring no new press and the scale would stay at ten.
    Engine::Input::SetKeyState(Engine::Key::F7, false);
    Frames(1);
  }
}

// ---- The shipped miner ----------------------------------------------------------------------

class ShippedMiner : public testing::Test {
 protected:
  // The order matters: the memory store comes first so that no save from the machine is read, the
  // content before the scene that is built from it, and the terrain before a test looks for
  // blocks. A fatal failure here keeps the test body from running.
  void SetUp() override {
    Engine::Prefs::UseBackend(std::make_unique<Engine::MemoryPrefsBackend>());
    // Load and LoadScene return their problems as a list, so empty means success, and a failure
    // prints what went wrong.
    ASSERT_THAT(content.Load(LODESTRIDE_SOURCE_DIR "/content"), testing::IsEmpty());
    scene.MakeActive();
    ASSERT_THAT(content.LoadScene("Mine", scene), testing::IsEmpty());
    for (Lodestride::MiningTerrain* terrain : scene.FindObjectsOfType<Lodestride::MiningTerrain>()) {
      terrain->LoadMiningTerrain();
    }
    miner = Miner::Instance();
    ASSERT_NE(miner, nullptr);
  }

  // Adding one half before the cut rounds to the nearest whole frame: 0.1 seconds gives 6 frames
  // and 2 seconds give 120.
  void Seconds(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60.0f + 0.5f); ++i) scene.Frame(1.0f / 60.0f);
  }

  // Declared before the scene so that it is destroyed after it, because members go in reverse
  // order and the scene uses what the content has loaded.
  Lodestride::GameContent content;
  Engine::Scene scene{"Mine"};
  Miner* miner = nullptr;
};

TEST_F(ShippedMiner, TheLevelsMinerHasItsBodySensorAndSwing) {
  const SceneObject& object = miner->Owner();
  EXPECT_TRUE(object.CompareTag("Player"));
  EXPECT_EQ(object.Layer(), Engine::LayerMask::NameToLayer("Player"));
  EXPECT_NE(object.GetComponent<Engine::Rigidbody>(), nullptr);
  EXPECT_NE(object.GetComponent<Engine::CapsuleCollider>(), nullptr);
  ASSERT_TRUE(miner->sensor);
  const auto* volume = miner->sensor->Owner().GetComponent<Engine::Collider>();
  ASSERT_NE(volume, nullptr);
  EXPECT_TRUE(volume->isTrigger);
  EXPECT_TRUE(miner->miningLayer.Contains(Engine::LayerMask::NameToLayer("Block")));
  EXPECT_FALSE(miner->upgradeBalloon->ActiveSelf());
  EXPECT_FALSE(miner->sellOresBalloon->ActiveSelf());
  EXPECT_FALSE(miner->oreMagnet->Owner().ActiveSelf());

  ASSERT_TRUE(miner->controller) << "taken from the same object";
  ASSERT_TRUE(miner->controller->animator);
  const Engine::Animator& animator = *miner->controller->animator;
  const Engine::AnimatorController& controller = *animator.Controller();
  // FindParameter and FindState give a negative index for an unknown name, so both are checked
  // before being used to index an array.
  ASSERT_GE(controller.FindParameter("mine"), 0);
  EXPECT_EQ(controller.parameters[static_cast<size_t>(controller.FindParameter("mine"))].type,
            Engine::AnimatorParameterType::Trigger);
  const int swing = controller.FindState("Swing");
  ASSERT_GE(swing, 0);
  const Engine::AnimationClip& clip = *controller.states[static_cast<size_t>(swing)].clip;
  EXPECT_EQ(clip.speedParameter, "mineSpeed");
  // A second event named "Mine" would strike twice in one swing.
  ASSERT_EQ(clip.Events().size(), 1u);
  EXPECT_EQ(clip.Events()[0].name, "Mine");
  EXPECT_LT(clip.Events()[0].time, miner->miningDelayAfterAnimation)
      << "the strike lands within the pause, before the next search";
  // The component has to sit on the animator's own object, which need not be the miner's, to
  // receive the clip's events.
  const auto* events = animator.Owner().GetComponent<Lodestride::MinerAnimationEvents>();
  ASSERT_NE(events, nullptr);
  EXPECT_EQ(events->miner.Get(), miner);
}

TEST_F(ShippedMiner, StandingAtTheEdgeOfAPileItSwingsAndBreaksTheBlockAhead) {
  const Lodestride::MiningTerrain* pileA = nullptr;
  for (auto* terrain : scene.FindObjectsOfType<Lodestride::MiningTerrain>()) {
    if (terrain->Name() == "Zone0 Pile A") pileA = terrain;
  }
  // Guards against the pile being renamed in the level, which would otherwise end in a null
  // pointer below.
  ASSERT_NE(pileA, nullptr);
  const Vector3 edge = pileA->StatesByZ().front().states.front().worldPosition;
  // The level start places the miner at its zone's spawn; this test's place comes after.
  Seconds(0.1f);
  // Stands 0.95 north of the block and turns half round, so that the miner's forward points along
  // -z at it.
  miner->GetTransform().SetPositionAndRotation(edge + Vector3{0.0f, 0.0f, 0.95f},
                                               Engine::Quaternion::Euler(0.0f, 180.0f, 0.0f));
  std::vector<double> strikes;
  Miner::OnMine.Subscribe([&] { strikes.push_back(Engine::Time::GameTime()); });
  int mined = 0;
  MiningBlock::OnBlockMined.Subscribe([&](MiningBlock&) { ++mined; });
  Seconds(2.0f);
  EXPECT_GE(strikes.size(), 2u) << "the swing's impact event strikes";
  EXPECT_GE(mined, 1) << "the north edge block breaks";
  // A broken block has to leave its place in the pile's records as well, not only vanish from
  // view.
  EXPECT_FALSE(pileA->StatesByZ().front().states.front().blockObj);
  EXPECT_EQ(Engine::Log::Count(Engine::LogLevel::Warning), 0) << "the swing's parameters all exist";
  EXPECT_EQ(Engine::Log::Count(Engine::LogLevel::Error), 0);
}

}  // namespace
