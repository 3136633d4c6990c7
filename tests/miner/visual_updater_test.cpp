// The miner's look: which pickaxe model shows for a level (with the level-up flourish only when a
// higher model arrives through an upgrade), the special models of the pickaxe power-ups, the
// auras while their power-ups run (restarts included, with the miner's own timers), the
// full-stack overlay, content that cannot choose a model, and unsubscribing when destroyed.
#include "miner/visual_updater.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/upgrade_data.h"
#include "economy/building_tool_upgrade.h"
#include "economy/building_upgradable.h"
#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/anim/particle_effect.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "miner/miner.h"
#include "miner/player_character_controller.h"
#include "tests/world/world_fixture.h"
#include "world/ore_magnet.h"

namespace {

using Engine::SceneObject;
using Engine::Vector3;
using Lodestride::Miner;
using Lodestride::SpecialEffectType;
using Lodestride::VisualUpdater;

// The fixture puts one look into the world fixture's scene and drives it in two ways: by calling
// its methods directly, and by raising the static events of the miner and the shops, which reach
// the look without naming it. Results are read back from the active flags of its objects, from the
// animator and from the burst's play count. MakeLook has to run first, because Part and the checks
// go through `look`.
class VisualUpdaterTest : public TestSupport::WorldFixture {
 protected:
  /// A look with `models` normal pickaxes, the strength and reach models, the speed and
  /// double-ore auras (all hidden but model 0), an animator that knows the level-up trigger, a
  /// level-up burst and, with `overlay`, a hidden full-stack box.
  VisualUpdater& MakeLook(int models, int levelsPerPickaxe, bool overlay = true) {
    // The fields are filled between BeginLoad and FinishLoad, so the look is fully wired by the
    // time its load is finished.
    scene.BeginLoad();
    SceneObject& root = scene.CreateObject("Look");
    // This pointer has to be set before the first Part call, since Part hangs each new object
    // under the look's transform.
    look = &root.AddComponent<VisualUpdater>();
    look->levelsPerPickaxe = levelsPerPickaxe;
    // With `models` at 0 the loop adds nothing and the list stays empty, which the NoModels row
    // relies on.
    for (int i = 0; i < models; ++i)
      look->levelPickaxes.push_back(&Part("Model" + std::to_string(i), i == 0));
    // The order counts, here and for the auras below: StrengthShown and ReachShown read entries 0
    // and 1 of this list, SpeedAuraShown and OreAuraShown entries 0 and 1 of the other.
    look->pickaxeObjects = {{SpecialEffectType::Strength, &Part("Hammer", false)},
                            {SpecialEffectType::Reach, &Part("LongPick", false)}};
    look->buffObjects = {{SpecialEffectType::Speed, &Part("SpeedRing", false)},
                         {SpecialEffectType::DoubleOres, &Part("OreRing", false)}};
    auto controller = std::make_unique<Engine::AnimatorController>("Look");
    controller->AddTrigger(VisualUpdater::kLevelUpTrigger);
    controller->AddState("Idle", nullptr);
    look->animator = &root.AddComponent<Engine::Animator>();
    look->animator->SetController(controller.get());
    // The animator holds a plain pointer to the controller. Moving the owner into `assets` leaves
    // the controller at the same address and keeps it alive after this function returns.
    assets.push_back(std::move(controller));
    look->levelUpEffect = &Part("Burst", true).AddComponent<Engine::ParticleEffect>();
    if (overlay) {
      look->stackFullOverlay = &Part("Overlay", false).GetTransform();
      // The three factors differ, so a scale worked out with the wrong axis fails the overlay
      // test.
      look->stackSizes = {0.4f, 0.5f, 0.6f};
    }
    scene.FinishLoad();
    return *look;
  }

  // Hangs a new object under the look and sets its own active flag, the same flag that ShownModels
  // and Shown read back.
  SceneObject& Part(const std::string& name, bool shown) {
    SceneObject& part = scene.CreateObject(name, &look->GetTransform());
    part.SetActive(shown);
    return part;
  }

  /// The indices of the normal models showing.
  std::vector<int> ShownModels() const {
    // Every shown index is collected instead of the first one found, so two models showing at
    // once, or none, also fail a comparison.
    std::vector<int> shown;
    for (size_t i = 0; i < look->levelPickaxes.size(); ++i) {
      if (look->levelPickaxes[i]->ActiveSelf()) shown.push_back(static_cast<int>(i));
    }
    return shown;
  }
  static bool Shown(const Lodestride::SpecialEffectAndObject& entry) {
    return entry.ReferencedObject->ActiveSelf();
  }
  bool StrengthShown() const { return Shown(look->pickaxeObjects[0]); }
  bool ReachShown() const { return Shown(look->pickaxeObjects[1]); }
  bool SpeedAuraShown() const { return Shown(look->buffObjects[0]); }
  bool OreAuraShown() const { return Shown(look->buffObjects[1]); }

  /// Whether the flourish played since the last call: the trigger set and the burst played.
  bool FlourishPlayed() {
    const bool triggered = look->animator->GetBool(VisualUpdater::kLevelUpTrigger);
    // The count is compared with the one kept by the last call. If it goes from 0 to 1, this call
    // sees 1 > 0; the next one, with nothing played since, sees 1 > 1 and answers false.
    const bool burst = look->levelUpEffect->playCount > burstsSeen;
    EXPECT_EQ(triggered, burst) << "the trigger and the burst go together";
    // Clearing the trigger here is what limits the next call to flourishes that come after this
    // one.
    look->animator->ResetTrigger(VisualUpdater::kLevelUpTrigger);
    burstsSeen = look->levelUpEffect->playCount;
    return triggered;
  }

  // Raises the upgrade event that all kinds of upgrade share; the type of the data is what marks
  // this one as a pickaxe level.
  void UpgradePickaxeTo(int level) {
    Lodestride::PickaxeUpgradeData data;
    data.Set(level, 1.0);
    Lodestride::Building_Upgradable::OnUpgrade.Invoke(data);
  }

  // The scene owns the look. This is null until MakeLook runs and must not be followed once the
  // look has been destroyed.
  VisualUpdater* look = nullptr;
  // The burst's play count at the last FlourishPlayed call.
  int64_t burstsSeen = 0;
};

// ---- Normal models by level ------------------------------------------------------------------

struct TierCase {
  // Becomes part of the generated test's name, so it has to be unique in its table and hold only
  // characters allowed in a C++ name.
  const char* name;
  int levelsPerPickaxe;
  int models;
  // This level is set first, without animation, to give the change to `to` a known starting model.
  int from;
  int to;
  bool animate;
  // The index of the one model that must show at the end: `to` divided by levelsPerPickaxe, held
  // between 0 and models - 1.
  int model;
  bool flourish;
};

class PickaxeTiers : public VisualUpdaterTest, public testing::WithParamInterface<TierCase> {};

// The first FlourishPlayed call also resets the trigger and the kept count, so the second reports
// on the change to `to` alone. The recorded level is compared with `to` itself, not with a limited
// value: level 40 stays 40 although the model stops at 3.
TEST_P(PickaxeTiers, ShowOnlyTheModelOfTheLevelAndFlourishOnlyWhenAnUpgradeReachesAHigherOne) {
  const TierCase& c = GetParam();
  MakeLook(c.models, c.levelsPerPickaxe);
  look->SetPickaxeByLevel(c.from, false);
  EXPECT_FALSE(FlourishPlayed()) << "a level set at load never flourishes";
  look->SetPickaxeByLevel(c.to, c.animate);
  EXPECT_EQ(ShownModels(), std::vector<int>{c.model});
  EXPECT_EQ(FlourishPlayed(), c.flourish);
  EXPECT_EQ(look->currentLevel, c.to);
}

// With five levels a model, 14 / 5 gives model 2 and 15 / 5 gives model 3, so that step
// flourishes; 40 / 5 gives 8, which is held at the last index, 3, so nothing new arrives. The jump
// from 0 to 9 with three levels a model goes straight from model 0 to 9 / 3 = 3. Level -3 would
// give -1 and is held at 0.
INSTANTIATE_TEST_SUITE_P(
    VisualUpdater, PickaxeTiers,
    testing::Values(TierCase{"FiveLevelsAModelStartAtModelZero", 5, 4, 0, 4, true, 0, false},
                    TierCase{"FourToFiveReachesModelOne", 5, 4, 4, 5, true, 1, true},
                    TierCase{"FiveToSixStaysOnModelOne", 5, 4, 5, 6, true, 1, false},
                    TierCase{"FourteenToFifteenReachesTheLastModel", 5, 4, 14, 15, true, 3, true},
                    TierCase{"BeyondTheLastModelItStays", 5, 4, 15, 40, true, 3, false},
                    TierCase{"ALevelSetWithoutAnimationNeverFlourishes", 5, 4, 4, 5, false, 1,
                             false},
                    TierCase{"AJumpOverModelsFlourishesOnce", 3, 4, 0, 9, true, 3, true},
                    TierCase{"OneLevelAModel", 1, 3, 0, 1, true, 1, true},
                    TierCase{"ALevelDownShowsTheLowerModelQuietly", 5, 4, 6, 4, true, 0, false},
                    TierCase{"ASingleModelNeverChanges", 2, 1, 0, 10, true, 0, false},
                    TierCase{"ANegativeLevelShowsTheFirstModel", 3, 4, 4, -3, true, 0, false}),
    [](const testing::TestParamInfo<TierCase>& info) { return std::string(info.param.name); });

TEST_F(VisualUpdaterTest, TheShopsEventsSetTheModelAndOnlyAPickaxeUpgradeFlourishes) {
  MakeLook(4, 5);
  // Level 7 with five levels a model gives model 1, a higher one than the model 0 shown so far, so
  // the missing flourish comes from the event and not from an unchanged model.
  Lodestride::Building_ToolUpgrade::OnLevelSet.Invoke(7);
  EXPECT_EQ(ShownModels(), std::vector<int>{1}) << "the saved level at load";
  EXPECT_FALSE(FlourishPlayed());
  Lodestride::StackUpgradeData backpack;
  // Taken for a pickaxe level, 12 would show model 2, so model 1 staying in place proves that the
  // data was passed over.
  backpack.Set(12, 40);
  Lodestride::Building_Upgradable::OnUpgrade.Invoke(backpack);
  EXPECT_EQ(look->currentLevel, 7) << "a backpack level is no pickaxe level";
  EXPECT_EQ(ShownModels(), std::vector<int>{1});
  UpgradePickaxeTo(10);
  EXPECT_EQ(ShownModels(), std::vector<int>{2});
  EXPECT_TRUE(FlourishPlayed());
}

// ---- Special models --------------------------------------------------------------------------

TEST_F(VisualUpdaterTest,
       AnUpgradeDuringStrengthChangesNothingAndItsEndBringsBackTheRecordedLevel) {
  MakeLook(4, 5);
  // Levels 4 and 5 lie on either side of a model change, 4 / 5 = 0 and 5 / 5 = 1, so the model
  // shown at the end tells which of the two was recorded.
  look->SetPickaxeByLevel(4, false);
  look->HandleMustChangePickaxe(SpecialEffectType::Strength);
  EXPECT_TRUE(StrengthShown());
  EXPECT_FALSE(ReachShown());
  EXPECT_TRUE(ShownModels().empty()) << "the normal models hide under the special one";

  UpgradePickaxeTo(5);
  EXPECT_TRUE(StrengthShown());
  EXPECT_TRUE(ShownModels().empty());
  EXPECT_EQ(look->currentLevel, 4) << "the level is not recorded while a special model shows";
  EXPECT_FALSE(FlourishPlayed());

  // None ends the special model. The normal model is chosen again from currentLevel, which still
  // holds 4.
  look->HandleMustChangePickaxe(SpecialEffectType::None);
  EXPECT_FALSE(StrengthShown());
  EXPECT_EQ(ShownModels(), std::vector<int>{0}) << "the model of the level recorded before";
  EXPECT_FALSE(FlourishPlayed());
  Lodestride::Building_ToolUpgrade::OnLevelSet.Invoke(5);
  EXPECT_EQ(ShownModels(), std::vector<int>{1}) << "until the next level set";
}

// Strength is not ended with None in between, so the switch itself has to hide the model that was
// showing.
TEST_F(VisualUpdaterTest, AReachPowerUpAfterStrengthShowsOnlyTheReachModel) {
  MakeLook(4, 5);
  look->HandleMustChangePickaxe(SpecialEffectType::Strength);
  look->HandleMustChangePickaxe(SpecialEffectType::Reach);
  EXPECT_FALSE(StrengthShown());
  EXPECT_TRUE(ReachShown());
  EXPECT_TRUE(ShownModels().empty());
}

// ---- Auras -----------------------------------------------------------------------------------

/// A miner with the controller, animator and magnet its boosts need.
Miner& AddBoostingMiner(Engine::Scene& scene, std::vector<std::unique_ptr<Engine::Asset>>& assets) {
  SceneObject& root = scene.CreateObject("Miner");
  auto controller = std::make_unique<Engine::AnimatorController>("Miner");
  // The parameter is declared on the controller before the animator receives it, so the miner's
  // speed boost finds it there.
  controller->AddFloat("mineSpeed", 1.0f);
  controller->AddState("Idle", nullptr);
  auto& animator = root.AddComponent<Engine::Animator>();
  animator.SetController(controller.get());
  assets.push_back(std::move(controller));
  // The controller component gets the same animator that was set up above, so both work on one set
  // of parameters.
  root.AddComponent<Lodestride::PlayerCharacterController>().animator = &animator;
  Miner& miner = root.AddComponent<Miner>();
  miner.oreMagnet =
      &scene.CreateObject("OreMagnet", &root.GetTransform()).AddComponent<Lodestride::OreMagnet>();
  return miner;
}

// Speed starts at 0 s for 30 s and restarts at 10 s, which moves its end from 30 s to 40 s. Double
// ores run from 20 s to 30 s, inside that span, so each aura is also checked while the other one
// is in a different state.
TEST_F(VisualUpdaterTest, EachAuraShowsExactlyWhileAPowerUpOfItsKindRunsRestartsIncluded) {
  MakeLook(4, 5);
  scene.BeginLoad();
  Miner& miner = AddBoostingMiner(scene, assets);
  scene.FinishLoad();
  Frames(1);
  const double start = Engine::Time::GameTime();
  // Runs whole frames until the game time reaches `t` seconds after `start`, so it may stop up to
  // a frame late and cannot go back. The small margin keeps rounding in the summed frame times
  // from costing an extra frame.
  auto at = [&](double t) {
    while (Engine::Time::GameTime() < start + t - 1e-6) Frames(1);
  };
  miner.ChangeSpeedForTime(2.0f, 30);
  EXPECT_TRUE(SpeedAuraShown());
  EXPECT_FALSE(OreAuraShown());
  at(10.0);
  miner.ChangeSpeedForTime(2.0f, 30);
  EXPECT_TRUE(SpeedAuraShown()) << "a restart keeps the aura on";
  at(20.0);
  miner.ChangeDoubleOresForTime(10);
  EXPECT_TRUE(SpeedAuraShown());
  EXPECT_TRUE(OreAuraShown());
  // The first speed run would have ended by now, so an aura still on shows that its old end no
  // longer counts.
  at(31.0);
  EXPECT_TRUE(SpeedAuraShown()) << "the restarted speed runs to 40 s";
  EXPECT_FALSE(OreAuraShown()) << "double ores ended at 30 s on its own";
  at(39.9);
  EXPECT_TRUE(SpeedAuraShown());
  at(40.1);
  EXPECT_FALSE(SpeedAuraShown());
  EXPECT_FALSE(OreAuraShown());
}

// ---- Full-stack overlay ----------------------------------------------------------------------

TEST_F(VisualUpdaterTest, TheOverlayScalesWithThePileAndShowsWhileTheStackIsFull) {
  // Each size is multiplied by the factor of its own axis: 2 * 0.4 = 0.8, 3 * 0.5 = 1.5 and 1 *
  // 0.6 = 0.6. Changing the size leaves the overlay hidden; showing and hiding it is left to the
  // two capacity events.
  MakeLook(4, 5);
  Miner::OnStackSizeChanged.Invoke({2.0f, 3.0f, 1.0f});
  const Vector3 scale = look->stackFullOverlay->LocalScale();
  EXPECT_FLOAT_EQ(scale.x, 0.8f) << "walls";
  EXPECT_FLOAT_EQ(scale.y, 1.5f) << "levels";
  EXPECT_FLOAT_EQ(scale.z, 0.6f) << "columns";
  EXPECT_FALSE(look->stackFullOverlay->Owner().ActiveSelf());
  Miner::OnMaxCapacityReached.Invoke();
  EXPECT_TRUE(look->stackFullOverlay->Owner().ActiveSelf());
  Miner::OnMaxCapacityLiberated.Invoke();
  EXPECT_FALSE(look->stackFullOverlay->Owner().ActiveSelf());
}

TEST_F(VisualUpdaterTest, WithoutAnOverlayTheStackEventsTouchNothingElse) {
  MakeLook(4, 5, false);
  // Clearing the log after MakeLook leaves just the lines written by the three events, and there
  // must be none: a look without an overlay is allowed content.
  Engine::Log::Clear();
  Miner::OnStackSizeChanged.Invoke({2.0f, 3.0f, 1.0f});
  Miner::OnMaxCapacityReached.Invoke();
  Miner::OnMaxCapacityLiberated.Invoke();
  EXPECT_EQ(ShownModels(), std::vector<int>{0});
  EXPECT_FALSE(SpeedAuraShown() || OreAuraShown() || StrengthShown() || ReachShown());
  EXPECT_TRUE(Engine::Log::Lines().empty());
}

// ---- Content that cannot choose a model ------------------------------------------------------

struct BrokenCase {
  const char* name;
  int models;
  int levelsPerPickaxe;
  // The field that both the problem text and the logged warning must name.
  const char* field;
};

class BrokenLook : public VisualUpdaterTest, public testing::WithParamInterface<BrokenCase> {};

// Three different paths ask for a model here: an upgrade, a level set by the shop and the end of a
// special model. Each has to leave the models and the recorded level alone, and together they may
// log one warning, not three.
TEST_P(BrokenLook, IsNamedByItsFieldAndSkipsThePickaxeStepsWithOneWarning) {
  const BrokenCase& c = GetParam();
  MakeLook(c.models, c.levelsPerPickaxe);
  const std::vector<std::string> problems = look->Problems();
  ASSERT_EQ(problems.size(), 1u);
  // Searching backwards from position 0 can match only at the very start, so this checks that the
  // text begins with the field's name.
  EXPECT_EQ(problems.front().rfind(std::string("VisualUpdater.") + c.field + ": ", 0), 0u)
      << problems.front();
  // This is empty for the row without models and holds index 0 for the others, so the check below
  // compares with the state before and not with a fixed model.
  const std::vector<int> before = ShownModels();
  Engine::Log::Clear();
  UpgradePickaxeTo(12);
  Lodestride::Building_ToolUpgrade::OnLevelSet.Invoke(30);
  look->HandleMustChangePickaxe(SpecialEffectType::None);
  EXPECT_EQ(ShownModels(), before);
  EXPECT_EQ(look->currentLevel, 0);
  EXPECT_FALSE(FlourishPlayed());
  EXPECT_EQ(Engine::Log::Count(Engine::LogLevel::Warning), 1);
  EXPECT_TRUE(Engine::Log::Contains(
      std::string("[VisualUpdater] Look: the pickaxe model stays as it is: VisualUpdater.") +
      c.field));
}

// Each row breaks one field and keeps the other usable, which is why exactly one problem is
// expected.
INSTANTIATE_TEST_SUITE_P(
    VisualUpdater, BrokenLook,
    testing::Values(BrokenCase{"NoModels", 0, 3, "levelPickaxes"},
                    BrokenCase{"ZeroLevelsAModel", 4, 0, "levelsPerPickaxe"},
                    BrokenCase{"NegativeLevelsAModel", 4, -2, "levelsPerPickaxe"}),
    [](const testing::TestParamInfo<BrokenCase>& info) { return std::string(info.param.name); });

TEST_F(VisualUpdaterTest, ASoundLookHasNoProblems) {
  MakeLook(4, 3);
  EXPECT_TRUE(look->Problems().empty());
}

// ---- Lifecycle -------------------------------------------------------------------------------

TEST_F(VisualUpdaterTest, ADestroyedLookHearsNoneOfItsEventsAgain) {
  // Collects the listener counts of the events the look subscribes to, in a fixed order so that
  // two calls can be compared entry by entry. An event the look starts to listen to needs its
  // count added here.
  auto listeners = [] {
    return std::vector<size_t>{Miner::OnPickaxeMustChange.Count(),
                               Miner::OnBuffMustChangeState.Count(),
                               Miner::OnStackSizeChanged.Count(),
                               Miner::OnMaxCapacityReached.Count(),
                               Miner::OnMaxCapacityLiberated.Count(),
                               Lodestride::Building_ToolUpgrade::OnLevelSet.Count(),
                               Lodestride::Building_Upgradable::OnUpgrade.Count()};
  };
  // The events are static and may have other listeners, so the counts are compared with this
  // starting point instead of with zero. One more on each also rules out a double subscription.
  const std::vector<size_t> before = listeners();
  MakeLook(4, 5);
  for (size_t i = 0; i < before.size(); ++i)
    EXPECT_EQ(listeners()[i], before[i] + 1) << "event " << i;
  scene.Destroy(look->Owner());
  // A frame runs before the counts are read, so the listeners need not be gone by the time Destroy
  // returns.
  Frames(1);
  EXPECT_EQ(listeners(), before);
}

}  // namespace
