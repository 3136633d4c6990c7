// The miner's boosts: power-up restarts, the pickaxe and aura announcements, the reach overlap
// with the mining boost, the speed written to the swing animation, the magnet and double-ore
// switches, the mining gauge's fill, decay and active time, and a miner destroyed mid-boost.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/platform/haptics.h"
#include "engine/platform/input.h"
#include "feedback/quil_haptics_vibrator.h"
#include "feedback/vibration_data_asset.h"
#include "feedback/vibration_data_db.h"
#include "miner/miner.h"
#include "miner/mining_boost.h"
#include "miner/player_character_controller.h"
#include "tests/world/world_fixture.h"
#include "world/collectable_ore.h"
#include "world/mining_block.h"
#include "world/ore_magnet.h"

namespace {

using Engine::SceneObject;
using Lodestride::CollectableOre;
using Lodestride::Miner;
using Lodestride::MiningBlock;
using Lodestride::MiningBoost;
using Lodestride::SpecialEffectType;

// A scoped enum has no | of its own, so the flags are joined as ints and cast back. This is the
// pair the gauge grants with its default tuning.
constexpr SpecialEffectType kReachAndSpeed =
    static_cast<SpecialEffectType>(static_cast<int>(SpecialEffectType::Reach) |
                                   static_cast<int>(SpecialEffectType::Speed));

// Records what the miner and the gauge announce, in order of arrival. A test makes a miner, starts
// boosts directly, through swings or through the gauge's event, lets game time pass, and compares
// the records and the boost state.
class MinerBoosts : public TestSupport::WorldFixture {
 protected:
  MinerBoosts() {
    // The events are static, so one subscription hears each miner a test makes. That is why the
    // tests that loop over cases clear the record they compare after making a new miner.
    Miner::OnStrengthBoostStarted.Subscribe([this](int seconds) { strengthStarts.push_back(seconds); });
    Miner::OnPickaxeMustChange.Subscribe([this](SpecialEffectType t) { pickaxeChanges.push_back(t); });
    Miner::OnBuffMustChangeState.Subscribe(
        [this](SpecialEffectType t, bool running) { auraChanges.emplace_back(t, running); });
    Miner::OnBuffEnded.Subscribe([this](SpecialEffectType t) { ended.push_back(t); });
    Miner::OnMaxCapacityLiberated.Subscribe([this] { ++liberated; });
    MiningBoost::OnBoostFillChange.Subscribe([this](float fill) { fills.push_back(fill); });
    MiningBoost::OnBoostChanged.Subscribe(
        [this](bool active, SpecialEffectType powers) { boostChanges.emplace_back(active, powers); });
  }

  /// A miner with a controller and an animator that has the swing speed, a hidden magnet
  /// volume and a mining gauge of default tuning.
  Miner& MakeMiner() {
    // Between BeginLoad and FinishLoad the objects are put together as in a loaded scene, so the
    // controller, magnet and animator are wired before the creation steps need them.
    scene.BeginLoad();
    SceneObject& root = scene.CreateObject("Miner");
    auto controllerAsset = std::make_unique<Engine::AnimatorController>("MinerController");
    // The parameter must exist under this name, because speed boosts are written to it and
    // MineSpeed reads it back. It starts at 1, the unboosted speed.
    controllerAsset->AddFloat("mineSpeed", 1.0f);
    controllerAsset->AddState("Idle", nullptr);
    auto& animator = root.AddComponent<Engine::Animator>();
    animator.SetController(controllerAsset.get());
    // The animator was given a bare pointer. Moving the owner into the list keeps the asset at the
    // same address and alive after this method returns.
    assets.push_back(std::move(controllerAsset));
    root.AddComponent<Lodestride::PlayerCharacterController>().animator = &animator;
    SceneObject& magnet = scene.CreateObject("OreMagnet", &root.GetTransform());
    Miner& made = root.AddComponent<Miner>();
    made.oreMagnet = &magnet.AddComponent<Lodestride::OreMagnet>();
    // Replaced by each call, so the tests always reach the gauge made together with the latest
    // miner.
    gauge = &scene.CreateObject("MiningBoost").AddComponent<MiningBoost>();
    scene.FinishLoad();
    return made;
  }

  // Reads the animator's parameter and not the multiplier, so a boost that was counted but not
  // passed on to the animation is noticed.
  static float MineSpeed(const Miner& miner) { return miner.controller->GetAnimatorFloat("mineSpeed"); }
  static bool MagnetShown(const Miner& miner) { return miner.oreMagnet->Owner().ActiveSelf(); }

  void Swings(int count) {
    // The swings come in one instant with no frame between them, so the gauge cannot drain on the
    // way.
    for (int i = 0; i < count; ++i) Miner::OnMine.Invoke();
  }

  /// Runs frames until game time reaches `t`.
  void Until(double t) {
    while (Engine::Time::GameTime() < t - 1e-6) Frames(1);
  }

  MiningBoost* gauge = nullptr;
  std::vector<int> strengthStarts;
  std::vector<SpecialEffectType> pickaxeChanges;
  std::vector<std::pair<SpecialEffectType, bool>> auraChanges;
  std::vector<SpecialEffectType> ended;
  int liberated = 0;
  // One entry for each fill announcement, from 0 to 1. The tests use both the last value and the
  // number of entries, which shows when the gauge stayed silent.
  std::vector<float> fills;
  std::vector<std::pair<bool, SpecialEffectType>> boostChanges;
};

// ---- Power-up timers -----------------------------------------------------------------------

std::string KindName(SpecialEffectType kind) {
  switch (kind) {
    case SpecialEffectType::None: return "None";
    case SpecialEffectType::Strength: return "Strength";
    case SpecialEffectType::Reach: return "Reach";
    case SpecialEffectType::DoubleOres: return "DoubleOres";
    case SpecialEffectType::Speed: return "Speed";
    case SpecialEffectType::Magnet: return "Magnet";
    // Joined flags, such as reach with speed, match no single case and end here.
    default: return "other";
  }
}

/// Everything a power-up announces, in order, with the phone's taps told apart by intensity.
class BoostLog {
 public:
  // Both intensities are exact as floats, so Take can tell the taps apart with a plain comparison.
  static constexpr float kPickaxeTap = 0.25f;
  static constexpr float kAuraTap = 0.75f;

  // The subscriptions capture this log and the vibrator points at its presets, so the log must
  // stay in place and alive while boosts are announced.
  explicit BoostLog(Engine::Scene& scene) {
    // Strength and reach play the pickaxe preset, speed and double ores the obelisk one. With two
    // intensities the log shows which preset was played and not merely that the phone tapped.
    AddPreset("CollectSpecialPickaxe", kPickaxeTap);
    AddPreset("CollectObelisk", kAuraTap);
    scene.CreateObject("Haptics").AddComponent<QuilHaptics::QuilHapticsVibrator>().vibrationDataDB =
        &presets_;
    Started(Miner::OnStrengthBoostStarted, "Strength");
    Started(Miner::OnReachBoostStarted, "Reach");
    Started(Miner::OnDoubleOreBoostStarted, "DoubleOres");
    Started(Miner::OnSpeedBoostStarted, "Speed");
    Started(Miner::OnMagnetBoostStarted, "Magnet");
    Miner::OnPickaxeMustChange.Subscribe(
        [this](SpecialEffectType t) { lines_.push_back("pickaxe " + KindName(t)); });
    Miner::OnBuffMustChangeState.Subscribe([this](SpecialEffectType t, bool on) {
      lines_.push_back("aura " + KindName(t) + (on ? " on" : " off"));
    });
    Miner::OnBuffEnded.Subscribe(
        [this](SpecialEffectType t) { lines_.push_back("ended " + KindName(t)); });
    Miner::OnMaxCapacityLiberated.Subscribe([this] { lines_.push_back("capacity freed"); });
    Miner::OnMaxCapacityReached.Subscribe([this] { lines_.push_back("capacity reached"); });
  }

  /// The lines since the last call, the taps taken since then last.
  std::vector<std::string> Take() {
    // Taking the pulses also empties the queue, so a tap is reported once. An intensity that fits
    // neither preset appears as an unknown tap and makes the comparison fail.
    for (const Engine::HapticPulse& pulse : Engine::Haptics::TakePulses()) {
      lines_.push_back(pulse.intensity == kPickaxeTap ? "tap pickaxe"
                       : pulse.intensity == kAuraTap  ? "tap aura"
                                                      : "tap ?");
    }
    // Hands the lines over and leaves an empty list, so the next call reports only what came
    // later.
    return std::exchange(lines_, {});
  }

 private:
  void AddPreset(const char* name, float intensity) {
    // Each asset has its own allocation, so the pointers held by the presets stay valid when this
    // vector grows.
    taps_.push_back(std::make_unique<QuilHaptics::VibrationDataAsset>(name));
    taps_.back()->data.type = QuilHaptics::VibrationType::Transient;
    taps_.back()->data.intensity = intensity;
    presets_.VibrationDataAssets.emplace_back(taps_.back().get());
  }

  void Started(Engine::StaticEvent<int>& started, const std::string& kind) {
    // The kind is captured by copy, because the string passed in is gone once the constructor has
    // moved on, long before the event fires.
    started.Subscribe([this, kind](int seconds) {
      lines_.push_back(kind + " started " + std::to_string(seconds));
    });
  }

  QuilHaptics::VibrationDataDB presets_{"Vibration_Pattern1"};
  std::vector<std::unique_ptr<QuilHaptics::VibrationDataAsset>> taps_;
  std::vector<std::string> lines_;
};

// Each kind of the table: its start announces again on a restart, the restart sets the end
// anew instead of adding to it, and the end announces what only that kind announces.
TEST_F(MinerBoosts, EachPowerUpStartsRestartsAndEndsWithItsOwnAnnouncements) {
  struct Case {
    SpecialEffectType kind;
    std::function<void(Miner&, int)> start;
    // Looks at the effect itself, such as a multiplier or a static switch. Announcements alone
    // could be right while the boost does nothing.
    std::function<bool(const Miner&)> holds;
    std::vector<std::string> started;
    std::vector<std::string> ended;
  };
  // Pickaxe kinds announce a pickaxe and later its return to None; aura kinds switch an aura on
  // and off. The magnet does neither and gives no tap, but frees the capacity before it announces
  // its start.
  const std::vector<Case> cases = {
      {SpecialEffectType::Strength,
       [](Miner& m, int t) { m.ChangeStrengthForTime(4.0f, t); },
       [](const Miner& m) { return m.Boosts().StrengthMultiplier() == 4.0f; },
       {"Strength started 10", "pickaxe Strength", "tap pickaxe"},
       {"pickaxe None", "ended Strength"}},
      {SpecialEffectType::Reach,
       [](Miner& m, int t) { m.ChangeReachForTime(3.0f, t); },
       [](const Miner& m) { return m.Boosts().ReachMultiplier() == 3.0f; },
       {"Reach started 10", "pickaxe Reach", "tap pickaxe"},
       {"pickaxe None", "ended Reach"}},
      {SpecialEffectType::DoubleOres,
       [](Miner& m, int t) { m.ChangeDoubleOresForTime(t); },
       [](const Miner&) { return static_cast<bool>(MiningBlock::DoubleOres); },
       {"DoubleOres started 10", "aura DoubleOres on", "tap aura"},
       {"aura DoubleOres off", "ended DoubleOres"}},
      {SpecialEffectType::Speed,
       [](Miner& m, int t) { m.ChangeSpeedForTime(2.0f, t); },
       [](const Miner& m) { return m.Boosts().SpeedMultiplier() == 2.0f && MineSpeed(m) == 2.0f; },
       {"Speed started 10", "aura Speed on", "tap aura"},
       {"aura Speed off", "ended Speed"}},
      {SpecialEffectType::Magnet,
       [](Miner& m, int t) { m.ApplyMagnetBuffForTime(t); },
       [](const Miner& m) {
         // The magnet has three parts that must go on and off together: automatic collection, the
         // visible volume and the lifted capacity.
         return CollectableOre::AutoCollect && MagnetShown(m) && m.IsMagnetActive();
       },
       {"capacity freed", "Magnet started 10"},
       {"ended Magnet"}},
  };
  BoostLog log(scene);
  for (const Case& c : cases) {
    SCOPED_TRACE(KindName(c.kind));
    Miner& miner = MakeMiner();
    Seconds(0.2f);  // past the stack's own report of the loaded pile
    // Throws away whatever loading announced, so the next Take holds the start of the boost and
    // nothing else.
    log.Take();
    c.start(miner, 10);
    EXPECT_EQ(log.Take(), c.started);
    EXPECT_TRUE(c.holds(miner));
    EXPECT_TRUE(miner.BoostTimerRuns(c.kind));
    Seconds(5.0f);
    // Halfway through the first ten seconds. The end moves from 10 s to 15 s; added durations
    // would give 20 s.
    c.start(miner, 10);
    EXPECT_EQ(log.Take(), c.started) << "a restart announces again";
    // Stops at 14.9 s, after the first timer would have fired and just before the second does.
    Seconds(9.9f);
    EXPECT_TRUE(log.Take().empty()) << "the first timer, due at 10 s, was stopped";
    EXPECT_TRUE(c.holds(miner));
    // Crosses the end at 15 s. The announcements must now be there once, with the effect and its
    // timer gone.
    Seconds(0.2f);
    EXPECT_EQ(log.Take(), c.ended);
    EXPECT_FALSE(c.holds(miner));
    EXPECT_FALSE(miner.BoostTimerRuns(c.kind));
    // The frame completes the destruction, so the next case starts without this miner and its
    // timers.
    Engine::Destroy(miner.Owner());
    Frames(1);
  }
}

TEST_F(MinerBoosts, AStrengthPowerUpRestartsItsDurationInsteadOfAddingToIt) {
  struct Case {
    const char* what;
    std::vector<std::pair<double, int>> powerUps;  // (start time, seconds)
    // Counted from the start of the case, like the start times above it.
    double endsAt;
  };
  // The end is the last start plus the last duration: 20 + 30 = 50 s, and 5 + 10 = 15 s even
  // though the first power-up would have run to 30 s.
  const std::vector<Case> cases = {
      {"one alone", {{0.0, 30}}, 30.0},
      {"a second after 20 s", {{0.0, 30}, {20.0, 30}}, 50.0},
      {"a shorter second one cuts the first", {{0.0, 30}, {5.0, 10}}, 15.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Game time runs on from case to case, so the times in the table are offsets from this moment.
    const double start = Engine::Time::GameTime();
    Miner& miner = MakeMiner();
    strengthStarts.clear();
    ended.clear();
    std::vector<int> expectedStarts;
    for (const auto& [at, seconds] : c.powerUps) {
      Until(start + at);
      miner.ChangeStrengthForTime(4.0f, seconds);
      expectedStarts.push_back(seconds);
    }
    EXPECT_EQ(strengthStarts, expectedStarts);
    // Checking 0.1 s before and after the end pins the moment down while leaving room for the
    // length of a frame.
    Until(start + c.endsAt - 0.1);
    EXPECT_EQ(miner.Boosts().StrengthMultiplier(), 4.0f);
    EXPECT_TRUE(ended.empty());
    Until(start + c.endsAt + 0.1);
    EXPECT_EQ(miner.Boosts().StrengthMultiplier(), 1.0f);
    EXPECT_EQ(ended, std::vector<SpecialEffectType>{SpecialEffectType::Strength});
    Engine::Destroy(miner.Owner());
    Frames(1);
  }
}

TEST_F(MinerBoosts, ThePickaxeGoesBackToPlainOnlyWhenNeitherStrengthNorReachRuns) {
  Miner& miner = MakeMiner();
  miner.ChangeStrengthForTime(4.0f, 10);
  // Both run from the same moment, strength to 10 s and reach to 20 s, so there is a stretch in
  // which only reach remains.
  miner.ChangeReachForTime(3.0f, 20);
  EXPECT_FALSE(miner.HasNoPickaxeBuff());
  Seconds(10.1f);
  // Strength has ended by now, yet the list holds just the two starts. A None here would take the
  // reach pickaxe away while its boost still runs.
  EXPECT_EQ(pickaxeChanges, (std::vector<SpecialEffectType>{SpecialEffectType::Strength,
                                                            SpecialEffectType::Reach}));
  Seconds(10.0f);
  EXPECT_EQ(pickaxeChanges.back(), SpecialEffectType::None);
  EXPECT_TRUE(miner.HasNoPickaxeBuff());
  // The end of a boost is announced for each kind by itself, whether or not the pickaxe changes
  // with it.
  EXPECT_EQ(ended, (std::vector<SpecialEffectType>{SpecialEffectType::Strength, SpecialEffectType::Reach}));
}

// A repeated aura boost announces again while the first runs; the announcement says a timer
// runs, so the aura stays shown rather than flipping off.
TEST_F(MinerBoosts, AuraAnnouncementsCarryWhetherATimerOfTheirKindRuns) {
  struct Case {
    SpecialEffectType kind;
    std::function<void(Miner&, int)> start;
  };
  const std::vector<Case> cases = {
      {SpecialEffectType::Speed, [](Miner& m, int t) { m.ChangeSpeedForTime(2.0f, t); }},
      {SpecialEffectType::DoubleOres, [](Miner& m, int t) { m.ChangeDoubleOresForTime(t); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    Miner& miner = MakeMiner();
    auraChanges.clear();
    c.start(miner, 10);
    Seconds(5.0f);
    c.start(miner, 10);
    EXPECT_FALSE(miner.HasNoAuraBuff());
    Seconds(10.1f);
    // The starts at 0 and 5 s both report a running timer. The single off comes at 15 s, when the
    // restarted timer ends, and nothing is announced at 10 s.
    const std::vector<std::pair<SpecialEffectType, bool>> expected = {
        {c.kind, true}, {c.kind, true}, {c.kind, false}};
    EXPECT_EQ(auraChanges, expected);
    EXPECT_TRUE(miner.HasNoAuraBuff());
    Engine::Destroy(miner.Owner());
    Frames(1);
  }
}

// ---- Effects -------------------------------------------------------------------------------

TEST_F(MinerBoosts, SpeedDoublesAndIsWrittenToTheSwingAnimationBothWays) {
  Miner& miner = MakeMiner();
  // Asks for a factor of 5 so that the fixed doubling can be told from a factor that was honoured.
  miner.ChangeSpeedForTime(5.0f, 4);
  EXPECT_EQ(miner.Boosts().SpeedMultiplier(), 2.0f) << "the argument is ignored";
  EXPECT_EQ(MineSpeed(miner), 2.0f);
  Seconds(4.1f);
  EXPECT_EQ(miner.Boosts().SpeedMultiplier(), 1.0f);
  EXPECT_EQ(MineSpeed(miner), 1.0f);
}

TEST_F(MinerBoosts, MagnetAndDoubleOresSwitchTheirStaticsForTheirTime) {
  struct Case {
    const char* what;
    std::function<void(Miner&)> start;
    std::function<bool(const Miner&)> switchedOn;
    // How many times the start frees the capacity: once for the magnet and not at all for double
    // ores.
    int liberated;
    bool liftsCapacity;
  };
  const std::vector<Case> cases = {
      {"magnet", [](Miner& m) { m.ApplyMagnetBuffForTime(5); },
       [](const Miner& m) { return CollectableOre::AutoCollect && MagnetShown(m); }, 1, true},
      {"double ores", [](Miner& m) { m.ChangeDoubleOresForTime(5); },
       [](const Miner&) { return static_cast<bool>(MiningBlock::DoubleOres); }, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Miner& miner = MakeMiner();
    // Reset after the miner is made, so that only the power-up's own announcement is counted.
    liberated = 0;
    EXPECT_FALSE(c.switchedOn(miner));
    c.start(miner);
    EXPECT_TRUE(c.switchedOn(miner));
    EXPECT_EQ(liberated, c.liberated);
    EXPECT_EQ(miner.IsMagnetActive(), c.liftsCapacity);
    Seconds(5.1f);
    EXPECT_FALSE(c.switchedOn(miner));
    // The checks from here on cover the switches of both kinds in both cases, so a boost that
    // leaves the other's switch on is noticed too.
    EXPECT_FALSE(miner.IsMagnetActive());
    EXPECT_FALSE(CollectableOre::AutoCollect);
    EXPECT_FALSE(MagnetShown(miner));
    EXPECT_FALSE(MiningBlock::DoubleOres);
    Engine::Destroy(miner.Owner());
    Frames(1);
  }
}

TEST_F(MinerBoosts, TheMiningBoostsMagnetCollectsButDoesNotLiftTheCapacity) {
  Miner& miner = MakeMiner();
  // Raised by hand in place of a full gauge, whose default tuning grants reach and speed but no
  // magnet.
  MiningBoost::OnBoostChanged.Invoke(true, SpecialEffectType::Magnet);
  EXPECT_TRUE(CollectableOre::AutoCollect);
  EXPECT_TRUE(MagnetShown(miner));
  // This asks about the power-up alone. The gauge's magnet pulls ore in, but the stack keeps its
  // limit.
  EXPECT_FALSE(miner.IsMagnetActive());
  miner.ApplyMagnetBuffForTime(30);
  // The magnet now has two sources and loses one. It may switch off only when neither is left.
  MiningBoost::OnBoostChanged.Invoke(false, SpecialEffectType::Magnet);
  EXPECT_TRUE(CollectableOre::AutoCollect) << "the power-up still holds the magnet";
  EXPECT_TRUE(MagnetShown(miner));
}

TEST_F(MinerBoosts, TheMagnetEndingOnAFullStackAnnouncesTheCapacityReached) {
  struct Case {
    const char* what;
    int capacity;
    int reached;
  };
  const std::vector<Case> cases = {{"full", 0, 1}, {"room left", 10, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Miner& miner = MakeMiner();
    // A capacity of 0 makes even an empty stack full, so no ore has to be collected. With 10 there
    // is room and the end of the magnet stays silent.
    miner.currentCapacity = c.capacity;
    Seconds(0.2f);  // past the stack's own report of the loaded pile
    int reached = 0;
    // The callback refers to a counter that lives for one pass of the loop, so it is unsubscribed
    // before the pass ends.
    const Engine::EventToken token = Miner::OnMaxCapacityReached.Subscribe([&reached] { ++reached; });
    miner.ApplyMagnetBuffForTime(2);
    Seconds(2.1f);
    EXPECT_EQ(reached, c.reached);
    Miner::OnMaxCapacityReached.Unsubscribe(token);
    Engine::Destroy(miner.Owner());
    Frames(1);
  }
}

// ---- Overlap with the mining boost ---------------------------------------------------------

TEST_F(MinerBoosts, ReachFallsFromThreeToTwoWhenOneOfItsSourcesEndsThenToOne) {
  // Either source alone starts at 3, and both together still give 3. When one of two ends, reach
  // drops to 2 and not back to 3, then to 1 with the last. In the first case the boost runs from 5
  // to 15 s inside a 60 s power-up: 3 until 15 s, 2 until 60 s, then 1. In the second the power-up
  // ends at 7 s and the boost at 10 s.
  struct Case {
    const char* what;
    double powerUpAt;
    int powerUpSeconds;
    double boostAt;
    std::vector<std::pair<double, float>> reachAt;  // (time, expected reach)
  };
  // The gauge stays on for 10 s.
  const std::vector<Case> cases = {
      {"power-up outlives the boost", 0.0, 60, 5.0, {{4.9, 3}, {5.1, 3}, {15.1, 2}, {59.9, 2}, {60.1, 1}}},
      {"boost outlives the power-up", 2.0, 5, 0.0, {{1.9, 3}, {2.1, 3}, {7.1, 2}, {10.1, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const double start = Engine::Time::GameTime();
    Miner& miner = MakeMiner();
    std::vector<std::pair<double, std::function<void()>>> steps = {
        {c.powerUpAt, [&] { miner.ChangeReachForTime(3.0f, c.powerUpSeconds); }},
        {c.boostAt, [&] { Swings(gauge->numberOfHitsToActivate); }}};
    // The loop below takes the steps in time order, while the list names the power-up first. In
    // the second case the boost starts at 0 s and the power-up at 2 s, so they trade places.
    if (steps[1].first < steps[0].first) std::swap(steps[0], steps[1]);
    size_t next = 0;
    for (const auto& [at, reach] : c.reachAt) {
      // Runs the steps that are due before the next check. In the first case the check at 4.9 s
      // sees only the power-up, and the boost at 5 s starts on the way to the check at 5.1 s.
      while (next < steps.size() && steps[next].first <= at) {
        Until(start + steps[next].first);
        steps[next++].second();
      }
      Until(start + at);
      EXPECT_EQ(miner.Boosts().ReachMultiplier(), reach) << "at " << at << " s";
    }
    Engine::Destroy(miner.Owner());
    Frames(1);
  }
}

TEST_F(MinerBoosts, APowerUpEndingKeepsWhatTheMiningBoostStillGrants) {
  struct Case {
    SpecialEffectType kind;
    std::function<void(Miner&)> start;
    std::function<bool(const Miner&)> switchedOn;
  };
  // Reach is absent because it does not simply stay as it was when one source ends; the test above
  // covers its fall from 3 to 2.
  const std::vector<Case> cases = {
      {SpecialEffectType::Strength, [](Miner& m) { m.ChangeStrengthForTime(4.0f, 2); },
       [](const Miner& m) { return m.Boosts().StrengthMultiplier() == 4.0f; }},
      {SpecialEffectType::Speed, [](Miner& m) { m.ChangeSpeedForTime(2.0f, 2); },
       [](const Miner& m) { return m.Boosts().SpeedMultiplier() == 2.0f && MineSpeed(m) == 2.0f; }},
      {SpecialEffectType::DoubleOres, [](Miner& m) { m.ChangeDoubleOresForTime(2); },
       [](const Miner&) { return static_cast<bool>(MiningBlock::DoubleOres); }},
      {SpecialEffectType::Magnet, [](Miner& m) { m.ApplyMagnetBuffForTime(2); },
       [](const Miner& m) { return CollectableOre::AutoCollect && MagnetShown(m); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    Miner& miner = MakeMiner();
    // The mining boost grants the effect first and has no timer here, so it lasts until the
    // matching call with false below.
    MiningBoost::OnBoostChanged.Invoke(true, c.kind);
    c.start(miner);
    // The power-up's 2 s are over. If its end simply switched the effect off, the mining boost's
    // share would be lost with it.
    Seconds(2.1f);
    EXPECT_TRUE(c.switchedOn(miner)) << "the mining boost still grants it";
    MiningBoost::OnBoostChanged.Invoke(false, c.kind);
    EXPECT_FALSE(c.switchedOn(miner));
    Engine::Destroy(miner.Owner());
    Frames(1);
  }
}

TEST_F(MinerBoosts, SpeedFromTheMiningBoostDropsAtOnceWhenItEnds) {
  Miner& miner = MakeMiner();
  // A long reach power-up runs alongside, to show that it does not keep the gauge's speed alive.
  miner.ChangeReachForTime(3.0f, 60);
  Swings(gauge->numberOfHitsToActivate);
  EXPECT_EQ(miner.Boosts().SpeedMultiplier(), 2.0f);
  EXPECT_EQ(MineSpeed(miner), 2.0f);
  EXPECT_EQ(miner.Boosts().BoostEffects(), kReachAndSpeed);
  Seconds(10.1f);
  EXPECT_EQ(miner.Boosts().SpeedMultiplier(), 1.0f);
  EXPECT_EQ(MineSpeed(miner), 1.0f);
  // The reach power-up still has most of its minute left, so this value covers the gauge's grants
  // and not the power-ups.
  EXPECT_EQ(miner.Boosts().BoostEffects(), SpecialEffectType::None);
}

// ---- The mining gauge ----------------------------------------------------------------------

TEST_F(MinerBoosts, TheGaugeFillsWithSwingsAndTurnsTheBoostOnForItsTime) {
  MakeMiner();
  // Half a second between swings stays below the two quiet seconds after which the gauge drains,
  // so 99 swings count in full and leave it one short.
  for (int i = 0; i < 99; ++i) {
    Miner::OnMine.Invoke();
    Seconds(0.5f);
  }
  EXPECT_EQ(gauge->state, MiningBoost::BoostState::FillingUp);
  EXPECT_TRUE(boostChanges.empty());
  Miner::OnMine.Invoke();
  // The remaining checks mean nothing if the boost did not start, so the test stops here in that
  // case.
  ASSERT_EQ(gauge->state, MiningBoost::BoostState::Active);
  EXPECT_FLOAT_EQ(fills.back(), 1.0f);
  EXPECT_EQ(boostChanges, (std::vector<std::pair<bool, SpecialEffectType>>{{true, kReachAndSpeed}}));
  // Remembered so that silence can be checked: neither swings during the boost nor its end may add
  // a fill announcement.
  const size_t fillsAtStart = fills.size();
  Seconds(5.0f);
  Swings(10);
  EXPECT_EQ(fills.size(), fillsAtStart) << "swings during the boost do not fill";
  EXPECT_NEAR(gauge->boostTimer, 5.0f, 0.05f) << "nor lengthen it";
  // Brings the total to 10.1 s, just past the ten seconds of the boost.
  Seconds(5.1f);
  EXPECT_EQ(gauge->state, MiningBoost::BoostState::FillingUp);
  EXPECT_EQ(gauge->currentHits, 0.0f);
  EXPECT_EQ(boostChanges.back(), (std::pair<bool, SpecialEffectType>{false, kReachAndSpeed}));
  EXPECT_EQ(fills.size(), fillsAtStart) << "the emptied gauge waits for the next swing";
}

TEST_F(MinerBoosts, TheGaugeDrainsAtTwentySwingsASecondAfterTwoQuietSeconds) {
  struct Case {
    float afterLastSwing;
    MiningBoost::BoostState state;
    float hits;
  };
  // From 50 hits the drain starts at 2 s and takes 20 a second: at 2.5 s 50 - 10 = 40 remain, at 3
  // s 30, at 4.4 s 50 - 48 = 2. At 4.6 s the sum would be -2, so the gauge stops at 0. It still
  // counts as decaying then, until a swing comes.
  const std::vector<Case> cases = {
      {1.9f, MiningBoost::BoostState::FillingUp, 50.0f},
      {2.5f, MiningBoost::BoostState::Decaying, 40.0f},
      {3.0f, MiningBoost::BoostState::Decaying, 30.0f},
      {4.4f, MiningBoost::BoostState::Decaying, 2.0f},
      {4.6f, MiningBoost::BoostState::Decaying, 0.0f},
  };
  MakeMiner();
  Swings(50);
  const double lastSwing = Engine::Time::GameTime();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.afterLastSwing);
    Until(lastSwing + c.afterLastSwing);
    EXPECT_EQ(gauge->state, c.state);
    // Half a hit is what drains in 0.025 s, which leaves room for the drain going in steps of a
    // frame.
    EXPECT_NEAR(gauge->currentHits, c.hits, 0.5f);
    EXPECT_NEAR(fills.back(), gauge->currentHits / 100.0f, 1e-6f);
  }
  // A swing ends the decay at once and counts from the emptied gauge, which gives exactly 1.
  Miner::OnMine.Invoke();
  EXPECT_EQ(gauge->state, MiningBoost::BoostState::FillingUp);
  EXPECT_EQ(gauge->currentHits, 1.0f);
}

TEST_F(MinerBoosts, DeveloperKeysGiveAMagnetOrAReachBoostOnlyWhereAKeyboardExists) {
  struct Case {
    Engine::Key key;
    bool keyboard;
    // Zero seconds means that this boost must not start at all.
    int magnetSeconds;
    int reachSeconds;
  };
  const std::vector<Case> cases = {
      {Engine::Key::F5, true, 60, 0},
      {Engine::Key::F8, true, 0, 30},
      {Engine::Key::F5, false, 0, 0},
      {Engine::Key::F8, false, 0, 0},
  };
  std::vector<int> magnetStarts;
  std::vector<int> reachStarts;
  Miner::OnMagnetBoostStarted.Subscribe([&](int seconds) { magnetStarts.push_back(seconds); });
  Miner::OnReachBoostStarted.Subscribe([&](int seconds) { reachStarts.push_back(seconds); });
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.key));
    SCOPED_TRACE(c.keyboard);
    Miner& miner = MakeMiner();
    magnetStarts.clear();
    reachStarts.clear();
    Engine::Input::SetHasKeyboard(c.keyboard);
    // Opens a new input frame before the key goes down, so the press belongs to the frame run
    // next.
    Engine::Input::BeginFrame();
    Engine::Input::SetKeyState(c.key, true);
    Frames(1);
    // The key is released in an input frame of its own, so the next case begins with it up and its
    // press is a new one.
    Engine::Input::BeginFrame();
    Engine::Input::SetKeyState(c.key, false);
    Frames(1);
    EXPECT_EQ(magnetStarts, c.magnetSeconds > 0 ? std::vector<int>{c.magnetSeconds} : std::vector<int>{});
    EXPECT_EQ(reachStarts, c.reachSeconds > 0 ? std::vector<int>{c.reachSeconds} : std::vector<int>{});
    // The reach key must change the multiplier as well as announce a start; with the magnet key or
    // without a keyboard it stays at 1.
    EXPECT_EQ(miner.Boosts().ReachMultiplier(), c.reachSeconds > 0 ? 3.0f : 1.0f);
    Engine::Destroy(miner.Owner());
    Frames(1);
  }
  // The input state is static and would carry over into later tests, so the keyboard is taken away
  // again.
  Engine::Input::SetHasKeyboard(false);
}

// ---- Lifetime ------------------------------------------------------------------------------

TEST_F(MinerBoosts, ADestroyedMinerStopsItsTimersAndClearsTheSharedSwitches) {
  Miner& miner = MakeMiner();
  miner.ApplyMagnetBuffForTime(5);
  miner.ChangeDoubleOresForTime(5);
  miner.ChangeStrengthForTime(4.0f, 5);
  // Makes sure the switches were on; otherwise finding them off after the destruction would prove
  // nothing.
  ASSERT_TRUE(CollectableOre::AutoCollect);
  ASSERT_TRUE(MiningBlock::DoubleOres);
  Engine::Destroy(miner.Owner());
  Frames(1);
  EXPECT_FALSE(CollectableOre::AutoCollect);
  EXPECT_FALSE(MiningBlock::DoubleOres);
  // Longer than the 5 s of the three boosts, so a timer that survived would have announced its end
  // by now.
  Seconds(6.0f);
  EXPECT_TRUE(ended.empty()) << "no timer outlives its miner";

  // Sets the switches by hand as if an earlier boost had left them on. They are static, so the
  // creation of a miner has to reset them.
  CollectableOre::AutoCollect = true;
  MiningBlock::DoubleOres = true;
  MakeMiner();
  EXPECT_FALSE(CollectableOre::AutoCollect) << "a new miner starts with no boost";
  EXPECT_FALSE(MiningBlock::DoubleOres);
}

}  // namespace
