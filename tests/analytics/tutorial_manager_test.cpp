// The onboarding steps: where a saved game resumes, the steps announced from play (ores mined,
// the first ore sold, the pickaxe upgraded), leaving the starting zone, and the pickaxe damage
// the building announces at every load, which is no upgrade.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "analytics/tutorial_manager.h"
#include "data/pickaxe_table.h"
#include "economy/building_tool_upgrade.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/platform/virtual_camera.h"
#include "engine/store/memory_prefs_backend.h"
#include "engine/store/prefs.h"
#include "foundation/save_keys.h"
#include "foundation/save_system.h"
#include "level/zone.h"
#include "miner/miner.h"
#include "tests/world/world_fixture.h"

namespace {

using Lodestride::Building_ToolUpgrade;
using Lodestride::Miner;
using Lodestride::SaveSystem;
using Lodestride::TutorialManager;
using Lodestride::Zone;
using testing::ElementsAre;
namespace SaveKeys = Lodestride::SaveKeys;

// Passed to the manager as upgradePrice, the number of mined ores that ends the mine step.
constexpr int kOresToMine = 3;
// Seconds from the first sale to the upgrade step.
constexpr float kBeforeUpgrade = 1.0f;

/// The saved marks of the three steps.
struct Marks {
  int mine = 0;
  int sell = 0;
  int upgrade = 0;
  // Lets one EXPECT_EQ check all three marks, so a step that wrongly touches another's mark fails
  // too.
  bool operator==(const Marks&) const = default;
};

// GoogleTest finds this operator by the argument's type and prints readable marks when a
// comparison fails.
std::ostream& operator<<(std::ostream& out, const Marks& m) {
  return out << "{mine " << m.mine << ", sell " << m.sell << ", upgrade " << m.upgrade << "}";
}

// Plays the game's part around the manager: the helpers raise the static events that mining,
// selling and upgrading would raise, `steps` records what the manager announces in order, and the
// saved marks show how far it got.
class Tutorial : public TestSupport::WorldFixture {
 protected:
  Tutorial() {
    // Each test gets an empty store in memory, so no marks carry over from another test or from
    // disk.
    Engine::Prefs::UseBackend(std::make_unique<Engine::MemoryPrefsBackend>());
    TutorialManager::OnSellOresTutorialActivated.Subscribe([this] { steps.push_back("sell"); });
    TutorialManager::OnToolUpgradeTutorialActivated.Subscribe([this] { steps.push_back("upgrade"); });
  }

  /// The manager, made as a loaded scene makes it, over the saved `marks`.
  TutorialManager& MakeManager(Marks marks = {}, int upgradePrice = kOresToMine) {
    // The marks must be stored before the manager exists, since it acts on them at its creation:
    // with all three set it switches itself off there.
    Store(marks);
    scene.BeginLoad();
    manager = &scene.CreateObject("Tutorial").AddComponent<TutorialManager>();
    manager->upgradePrice = upgradePrice;
    manager->timeBeforeShowingUpgrade = kBeforeUpgrade;
    scene.FinishLoad();
    return *manager;
  }

  static void Store(Marks marks) {
    SaveSystem::SetInt(SaveKeys::Tutorial3Shown, marks.mine);
    SaveSystem::SetInt(SaveKeys::Tutorial4Shown, marks.sell);
    SaveSystem::SetInt(SaveKeys::Tutorial5Shown, marks.upgrade);
  }
  static Marks Stored() {
    return {SaveSystem::GetInt(SaveKeys::Tutorial3Shown), SaveSystem::GetInt(SaveKeys::Tutorial4Shown),
            SaveSystem::GetInt(SaveKeys::Tutorial5Shown)};
  }

  static void Mine(int ores) {
    for (int i = 0; i < ores; ++i) Miner::OnOreCollected.Invoke("Ore01");
  }
  // Two ores by default, so an ordinary sale already raises the event more than once and a step
  // announced per ore would show up twice.
  static void Sell(int ores = 2) {
    for (int i = 0; i < ores; ++i) Miner::OnOreRemoved.Invoke("Ore01");
  }
  // Takes the pickaxe's whole damage, not the increase: Damage(3) followed by Damage(5) is a rise
  // of 2.
  static void Damage(double damage) { Building_ToolUpgrade::OnCurrentDamageChanged.Invoke(damage); }

  /// A pickaxe building in play: damage 1 at level 0, 2 at level 1, 3 at level 2.
  Building_ToolUpgrade& MakePickaxeBuilding() {
    // The arguments are level, price and damage, so level 1 costs 4 and raises the damage from 1
    // to 2.
    pickaxeTable.SetData(0, 0.0, 1.0);
    pickaxeTable.SetData(1, 4.0, 2.0);
    pickaxeTable.SetData(2, 50.0, 3.0);
    scene.BeginLoad();
    auto& building = scene.CreateObject("PickaxeBuilding").AddComponent<Building_ToolUpgrade>();
    building.pickaxeTable = &pickaxeTable;
    Building_ToolUpgrade::SetInstances({&building});
    scene.FinishLoad();
    return building;
  }

  Lodestride::PickaxeTable pickaxeTable;
  TutorialManager* manager = nullptr;
  std::vector<std::string> steps;
};

// ---- Leaving the starting zone ---------------------------------------------------------------

class TutorialLeavingZoneZero : public Tutorial, public testing::WithParamInterface<Marks> {};

TEST_P(TutorialLeavingZoneZero, FinishesEveryStepAtOnceAndSwitchesTheManagerOff) {
  MakeManager(GetParam());
  // Leaving zone 1 comes first and must change neither the marks nor the manager; only the exit
  // from zone 0 ends the tutorial.
  Zone::OnPlayerExitedZone.Invoke(1, 40);
  EXPECT_TRUE(manager->Owner().ActiveSelf()) << "other zones are ignored";
  EXPECT_EQ(Stored(), GetParam());

  Zone::OnPlayerExitedZone.Invoke(0, 10);
  EXPECT_EQ(Stored(), (Marks{1, 1, 1}));
  EXPECT_TRUE(TutorialManager::TutorialIsFinished());
  EXPECT_FALSE(manager->Owner().ActiveSelf());
  EXPECT_TRUE(manager->oreSold);

  // Each thing that could still announce a step is tried: the full count, a sale, and a wait of
  // 1.5 seconds that outlasts both the upgrade delay and the resume delay.
  Mine(kOresToMine);
  Sell();
  Seconds(kBeforeUpgrade + 0.5f);
  EXPECT_TRUE(steps.empty()) << "no step is announced, not even a resumed one";
}

// The marks {1, 1, 1} are left out because that manager is already off before any zone is left;
// the next test covers it.
INSTANTIATE_TEST_SUITE_P(FromEveryOpenStep, TutorialLeavingZoneZero,
                         testing::Values(Marks{0, 0, 0}, Marks{1, 0, 0}, Marks{1, 1, 0}));

TEST_F(Tutorial, AFinishedTutorialSwitchesTheManagerOffAtCreation) {
  MakeManager({1, 1, 1});
  EXPECT_FALSE(manager->Owner().ActiveSelf());
  Mine(kOresToMine);
  Sell();
  // A rise from 1 to 2 would end an open upgrade step, so it is played here as well.
  Damage(1.0);
  Damage(2.0);
  Seconds(kBeforeUpgrade + 0.5f);
  EXPECT_TRUE(steps.empty());
}

// ---- Resuming --------------------------------------------------------------------------------

struct ResumeCase {
  // Becomes the last part of the test's name, so it must be unique and hold only characters
  // GoogleTest accepts there.
  const char* name;
  Marks marks;
  // The steps expected once the delay has passed; empty when there is nothing to resume.
  std::vector<std::string> announced;
};

class TutorialResume : public Tutorial, public testing::WithParamInterface<ResumeCase> {};

TEST_P(TutorialResume, TheOpenStepIsAnnouncedAFifthOfASecondAfterCreation) {
  MakeManager(GetParam().marks);
  // The two waits close in on the delay from both sides: nothing at 0.16 seconds, the announcement
  // by 0.24.
  Seconds(TutorialManager::kResumeDelay - 0.04f);
  EXPECT_TRUE(steps.empty()) << "the buildings are not listening yet";
  Seconds(0.08f);
  EXPECT_EQ(steps, GetParam().announced);
  Seconds(1.0f);
  EXPECT_EQ(steps, GetParam().announced) << "once";
}

// The last case shows that the sell mark alone opens the upgrade step: a sale made before the
// count leaves just such marks, with mine still 0.
INSTANTIATE_TEST_SUITE_P(
    SavedSteps, TutorialResume,
    testing::Values(ResumeCase{"AtTheStart", {0, 0, 0}, {}}, ResumeCase{"AtTheSellStep", {1, 0, 0}, {"sell"}},
                    ResumeCase{"AtTheUpgradeStep", {1, 1, 0}, {"upgrade"}},
                    ResumeCase{"AtTheUpgradeStepWithoutTheMineMark", {0, 1, 0}, {"upgrade"}}),
    [](const testing::TestParamInfo<ResumeCase>& info) { return std::string(info.param.name); });

// ---- The mine and sell steps -----------------------------------------------------------------

TEST_F(Tutorial, MiningTheCountEndsTheMineStepAndAnnouncesTheSellStepOnce) {
  MakeManager();
  // One ore short of the count, so the single ore after it must be the one that ends the step.
  Mine(kOresToMine - 1);
  EXPECT_EQ(Stored(), (Marks{0, 0, 0}));
  EXPECT_TRUE(steps.empty());
  Mine(1);
  EXPECT_EQ(Stored(), (Marks{1, 0, 0}));
  EXPECT_THAT(steps, ElementsAre("sell"));
  Mine(kOresToMine);
  EXPECT_THAT(steps, ElementsAre("sell"));
}

TEST_F(Tutorial, WithoutACountTheMineStepLastsAsManyOresAsTheFirstPickaxeLevelCosts) {
  // With upgradePrice 0 the manager takes the price of level 1 from this building's table, which
  // is 4: three ores leave the step open, the fourth ends it, and upgradePrice then holds the 4.
  MakePickaxeBuilding();
  MakeManager({}, 0);
  Mine(3);
  EXPECT_EQ(Stored().mine, 0);
  Mine(1);
  EXPECT_EQ(Stored().mine, 1);
  EXPECT_EQ(manager->upgradePrice, 4);
}

// The buyer waits for the sell step; a sale at it while hidden must still bring it into view.
TEST_F(Tutorial, SellingBeforeTheCountEndsTheSellStepEarlyShowsTheBuyerAndTheCountThenAnnouncesNothing) {
  MakeManager();
  Mine(1);
  Sell();
  EXPECT_EQ(Stored(), (Marks{0, 1, 0}));
  EXPECT_THAT(steps, ElementsAre("sell")) << "the sale shows the buyer it was made at";
  // The count goes on from the ore mined before the sale, 1 + 2 = 3, so selling ores does not
  // lower it.
  Mine(kOresToMine - 1);
  EXPECT_EQ(Stored(), (Marks{1, 1, 0})) << "the mine step still ends at the count";
  EXPECT_THAT(steps, ElementsAre("sell")) << "no second sell step after a sale";
  steps.clear();
  Seconds(kBeforeUpgrade + 0.1f);
  EXPECT_THAT(steps, ElementsAre("upgrade"));
}

TEST_F(Tutorial, TheUpgradeStepFollowsTheFirstSaleAfterItsDelayOnce) {
  MakeManager({1, 0, 0});
  // Lets the resumed sell step be announced and then forgets it, so `steps` holds only what the
  // sale brings.
  Seconds(TutorialManager::kResumeDelay + 0.1f);
  steps.clear();
  Sell(3);
  // The waits end 0.1 seconds before and after the delay, at 0.9 and 1.1 seconds.
  Seconds(kBeforeUpgrade - 0.1f);
  EXPECT_TRUE(steps.empty());
  Seconds(0.2f);
  EXPECT_THAT(steps, ElementsAre("upgrade"));
  // A later sale must not start the delay again.
  Sell(3);
  Seconds(kBeforeUpgrade + 0.1f);
  EXPECT_THAT(steps, ElementsAre("upgrade"));
}

// ---- The upgrade step ------------------------------------------------------------------------

TEST_F(Tutorial, ResumedAtTheUpgradeStepTheLoadTimeDamageIsNoUpgradeButARiseIs) {
  MakeManager({1, 1, 0});
  // This first value only sets the level to compare with. The repeated 3 is no rise and leaves the
  // step open, while 5 is above 3 and ends it.
  Damage(3.0);  // the pickaxe building loads
  Seconds(TutorialManager::kResumeDelay + 0.1f);
  Damage(3.0);  // it loads again at every range entry
  EXPECT_FALSE(TutorialManager::TutorialIsFinished());
  Damage(5.0);
  EXPECT_TRUE(TutorialManager::TutorialIsFinished());
  EXPECT_EQ(Stored(), (Marks{1, 1, 1}));
}

TEST_F(Tutorial, APickaxeRiseBeforeTheUpgradeStepOpensDoesNotEndIt) {
  MakeManager();
  // The rise from 3 to 5 comes while the mine and sell steps are still ahead, so it ends nothing.
  // Once the upgrade step is open the comparison starts from 5: another 5 changes nothing and 8
  // finishes the tutorial.
  Damage(3.0);
  Mine(kOresToMine);
  Damage(5.0);  // paid for before the step was shown
  Sell();
  Seconds(kBeforeUpgrade + 0.1f);
  ASSERT_THAT(steps, ElementsAre("sell", "upgrade"));
  Damage(5.0);  // the building loads when the step shows it
  EXPECT_FALSE(TutorialManager::TutorialIsFinished());
  Damage(8.0);
  EXPECT_TRUE(TutorialManager::TutorialIsFinished());
}

TEST_F(Tutorial, ThePickaxeBuildingLoadingWhenTheStepShowsItIsNoUpgradeItsLevelRiseIs) {
  MakeManager();
  Building_ToolUpgrade& building = MakePickaxeBuilding();
  // Gives the building a frame to load in, so its own first damage is announced before the ores
  // are mined.
  Frames(1);
  Mine(kOresToMine);
  Sell();
  Seconds(kBeforeUpgrade + 0.1f);
  ASSERT_THAT(steps, ElementsAre("sell", "upgrade"));
  EXPECT_FALSE(TutorialManager::TutorialIsFinished()) << "the step loaded the building";
  // Goes from level 0 to level 1, which the table turns into a rise from damage 1 to 2.
  building.Upgrade();
  EXPECT_TRUE(TutorialManager::TutorialIsFinished());
}

TEST_F(Tutorial, ResumedAtTheUpgradeStepThePickaxeBuildingsLoadsAreNoUpgradeItsLevelRiseIs) {
  MakeManager({1, 1, 0});
  // Unlike the tests that call Damage, the values here come from the building itself, which
  // announces the same damage twice before the upgrade.
  Building_ToolUpgrade& building = MakePickaxeBuilding();
  Seconds(TutorialManager::kResumeDelay + 0.1f);
  ASSERT_THAT(steps, ElementsAre("upgrade"));
  EXPECT_FALSE(TutorialManager::TutorialIsFinished()) << "loaded at its first frame and again by the step";
  building.Upgrade();
  EXPECT_TRUE(TutorialManager::TutorialIsFinished());
}

TEST_F(Tutorial, TheFirstDamageSeenIsOnlyTheBaseline) {
  MakeManager({1, 1, 0});
  Seconds(TutorialManager::kResumeDelay + 0.1f);
  // The step is already open, but with no earlier damage to compare with, 3 cannot count as a
  // rise.
  Damage(3.0);
  EXPECT_FALSE(TutorialManager::TutorialIsFinished());
}

}  // namespace

// ---- Camera moves ----------------------------------------------------------------------------

class TutorialLooks : public Tutorial {
 protected:
  // Each request is kept with its camera and seconds, so comparing `looks` checks the target, the
  // duration and the order together.
  TutorialLooks() {
    Lodestride::CameraFocusEvents::OnCameraChangeToOreBuyer.Subscribe(
        [this](Engine::VirtualCamera* camera, float seconds) { looks.push_back({"buyer", camera, seconds}); });
    Lodestride::CameraFocusEvents::OnCameraChangeToToolUpgrader.Subscribe(
        [this](Engine::VirtualCamera* camera, float seconds) { looks.push_back({"upgrader", camera, seconds}); });
  }
  // The cameras and times are filled in after the load, which is early enough because a look comes
  // only with a step begun later in play.
  TutorialManager& MakeWatchingManager(Marks marks = {}) {
    TutorialManager& made = MakeManager(marks);
    made.oreBuyerCamera = &buyerCamera;
    made.toolUpgraderCamera = &upgraderCamera;
    made.timeShowingOreBuyer = 2.5f;
    made.timeShowingToolUpgrader = 3.0f;
    return made;
  }

  struct Look {
    std::string what;
    Engine::VirtualCamera* camera;
    float seconds;
    bool operator==(const Look&) const = default;
  };
  // The scene belongs to the base fixture, so it already exists when these references are
  // initialised.
  Engine::VirtualCamera& buyerCamera = scene.CreateObject("Buyer Camera").AddComponent<Engine::VirtualCamera>();
  Engine::VirtualCamera& upgraderCamera = scene.CreateObject("Upgrader Camera").AddComponent<Engine::VirtualCamera>();
  std::vector<Look> looks;
};

TEST_F(TutorialLooks, TheSellAndUpgradeStepsBegunInPlayShowTheirBuildingForTheirSeconds) {
  MakeWatchingManager();
  Mine(kOresToMine);
  // Exactly one look so far: the upgrader's must wait for the sale and its delay. The differing
  // times, 2.5 and 3, would reveal a mix-up of the two buildings.
  EXPECT_EQ(looks, (std::vector<Look>{{"buyer", &buyerCamera, 2.5f}}));
  Sell();
  Seconds(kBeforeUpgrade + 0.1f);
  EXPECT_EQ(looks, (std::vector<Look>{{"buyer", &buyerCamera, 2.5f}, {"upgrader", &upgraderCamera, 3.0f}}));
}

TEST_F(TutorialLooks, ASaleBeforeTheCountAndAResumedStepMoveNoCamera) {
  MakeWatchingManager();
  // One ore and then a sale end the sell step before the count of 3, so the full count that
  // follows has no sell step left to show.
  Mine(1);
  Sell();
  Mine(kOresToMine);
  EXPECT_TRUE(looks.empty()) << "the buyer showed itself at the sale, without a camera move";
  // The first manager is destroyed and a frame passes before the second is made, so only the new
  // one answers from here on.
  Engine::Destroy(manager->Owner());
  Frames(1);
  MakeWatchingManager({1, 1, 0});
  Seconds(TutorialManager::kResumeDelay + 0.1f);
  // `steps` still holds the "sell" of the first manager, so the test asks only whether "upgrade"
  // is among them.
  EXPECT_THAT(steps, testing::Contains("upgrade"));
  EXPECT_TRUE(looks.empty()) << "a resumed step is announced again, without the camera move";
}
