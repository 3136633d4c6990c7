// The stack and pickaxe counters: what they show at the start (a saved stack, a saved pickaxe
// level), how the stack counter follows ores picked up and sold and a new capacity (heard before
// the miner hears it), and that only pickaxe levels move the pickaxe counter.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/upgrade_data.h"
#include "economy/building_stack_capacity.h"
#include "economy/building_tool_upgrade.h"
#include "economy/building_upgradable.h"
#include "engine/core/scene_object.h"
#include "engine/store/memory_prefs_backend.h"
#include "engine/store/prefs.h"
#include "engine/ui/label.h"
#include "foundation/save_keys.h"
#include "foundation/save_system.h"
#include "miner/miner.h"
#include "tests/world/world_fixture.h"
#include "ui/stack_and_pickaxe_hud.h"

namespace {

using Engine::SceneObject;
using Lodestride::Building_StackCapacity;
using Lodestride::Building_ToolUpgrade;
using Lodestride::Building_Upgradable;
using Lodestride::Miner;
using Lodestride::SaveSystem;
namespace SaveKeys = Lodestride::SaveKeys;

// Every "/12" in the expected texts below comes from this number.
constexpr int kCapacity = 12;

// Builds a canvas with two labels, the counters that write to them, and one miner. Tests act on
// the miner or raise the buildings' events, then read the labels' text, so they check what the
// player would see and not the counters' own state.
class Counters : public TestSupport::WorldFixture {
 protected:
  // Preferences are kept in memory from before the test body starts, so a test can save a stack
  // first and call MakeLevel afterwards.
  Counters() { Engine::Prefs::UseBackend(std::make_unique<Engine::MemoryPrefsBackend>()); }

  /// The counters, then a miner carrying up to kCapacity, made as a loaded scene makes them;
  /// their first frame runs. The counters come first, so they hear every event before the miner.
  void MakeLevel() {
    // The label and miner fields are filled in after AddComponent but before FinishLoad, so
    // start-up code has to find them already set. Moving FinishLoad up would start the counters
    // without labels.
    scene.BeginLoad();
    SceneObject& canvas = scene.CreateObject("Canvas");
    stack = &scene.CreateObject("Stack", &canvas.GetTransform()).AddComponent<Engine::Label>();
    pickaxe = &scene.CreateObject("Pickaxe", &canvas.GetTransform()).AddComponent<Engine::Label>();
    hud = &canvas.AddComponent<Lodestride::StackAndPickaxeHud>();
    hud->stackText = stack;
    hud->pickaxeText = pickaxe;
    SceneObject& body = scene.CreateObject("Miner");
    SceneObject& pile = scene.CreateObject("BackpackRoot", &body.GetTransform());
    miner = &body.AddComponent<Miner>();
    miner->oreTable = &oreTable;
    miner->backpackRootObj = &pile.GetTransform();
    miner->currentCapacity = kCapacity;
    scene.FinishLoad();
    Frames(1);
  }

  Engine::Label* stack = nullptr;
  Engine::Label* pickaxe = nullptr;
  Lodestride::StackAndPickaxeHud* hud = nullptr;
  Miner* miner = nullptr;
};

TEST_F(Counters, AFreshGameShowsAnEmptyStackAndTheFirstPickaxeLevel) {
  MakeLevel();
  // Zero ores out of kCapacity. The pickaxe level is stored from zero and shown from one, so level
  // 0 reads "Lv 1".
  EXPECT_EQ(stack->text, "0/12");
  EXPECT_EQ(pickaxe->text, "Pickaxe Lv 1");
}

TEST_F(Counters, ASavedStackAndPickaxeLevelShowFromTheStart) {
  // Each entry is an ore id, a comma, a count and a closing semicolon: 2 of Ore02 and 3 of Ore01
  // make the 5 expected below. It must be saved before MakeLevel, because the miner loads its pile
  // while starting.
  SaveSystem::SetString(SaveKeys::OresMined, "Ore02,2;Ore01,3;");
  // Stored level 4 is shown as 4 + 1 = 5.
  Building_ToolUpgrade::sharedCurrentLevel = 4;
  MakeLevel();
  EXPECT_EQ(pickaxe->text, "Pickaxe Lv 5");
  // Runs just past the report delay. The first frame inside MakeLevel is too early for the loaded
  // pile to have reached the counter.
  Seconds(Miner::kStackReportDelay + 0.05f);
  EXPECT_EQ(stack->text, "5/12") << "the miner reports its loaded pile a moment after its start";
}

TEST_F(Counters, TheStackCounterFollowsOresPickedUpAndSold) {
  MakeLevel();
  struct Step {
    const char* what;
    std::function<void()> act;
    const char* shown;
  };
  // The steps share one miner, so each total builds on the one before: 0 + 1 = 1, 1 + 2 = 3, 3 - 2
  // = 1. The capacity step alters the right-hand number alone, and the counter must take 20 from
  // the event, since the miner has not heard it yet. The last step asks for 5 with 1 left and must
  // stop at 0, not show -4.
  const std::vector<Step> steps = {
      {"one ore picked up", [this] { miner->CollectBlock("Ore01", 0.0f); }, "1/12"},
      {"two more of another kind",
       [this] {
         miner->CollectBlock("Ore02", 0.0f);
         miner->CollectBlock("Ore02", 0.0f);
       },
       "3/12"},
      {"two sold", [this] { miner->DecreaseOreQuantity(2); }, "1/12"},
      {"a bigger backpack", [] { Building_StackCapacity::OnStackCapacityChanged.Invoke(20); }, "1/20"},
      {"the rest sold", [this] { miner->DecreaseOreQuantity(5); }, "0/20"},
  };
  for (const Step& step : steps) {
    step.act();
    // No frame runs between the act and this check, so the counter has to update while the event
    // is being raised.
    EXPECT_EQ(stack->text, step.shown) << step.what;
  }
  // Gives the collected pieces time to finish their way to the back; their arrival must not count
  // the ores a second time.
  Seconds(1.0f);
  EXPECT_EQ(stack->text, "0/20") << "pieces landing on the back change no count";
}

// All three kinds of upgrade travel through the same OnUpgrade event, so the counter has to tell
// them apart by the type of the data. The backpack and idle-miner steps carry levels 7 and 9,
// which would show as "Lv 8" and "Lv 10" if they were taken for pickaxe levels.
TEST_F(Counters, OnlyPickaxeLevelsMoveThePickaxeCounter) {
  MakeLevel();
  // Kept outside the table because the steps capture them by reference and run later, in the loop.
  Lodestride::PickaxeUpgradeData pickaxeLevel;
  Lodestride::StackUpgradeData stackLevel;
  Lodestride::IdleMinerUpgradeData idleMinerLevel;
  struct Step {
    const char* what;
    std::function<void()> act;
    const char* shown;
  };
  const std::vector<Step> steps = {
      {"a pickaxe level loaded", [] { Building_ToolUpgrade::OnLevelSet.Invoke(2); }, "Pickaxe Lv 3"},
      {"a pickaxe upgrade",
       [&] {
         pickaxeLevel.Set(3, 14.0);
         Building_Upgradable::OnUpgrade.Invoke(pickaxeLevel);
       },
       "Pickaxe Lv 4"},
      {"a backpack upgrade",
       [&] {
         stackLevel.Set(7, 30);
         Building_Upgradable::OnUpgrade.Invoke(stackLevel);
       },
       "Pickaxe Lv 4"},
      {"an idle-miner upgrade",
       [&] {
         idleMinerLevel.Set(9, "12/min", "Ore02");
         Building_Upgradable::OnUpgrade.Invoke(idleMinerLevel);
       },
       "Pickaxe Lv 4"},
  };
  for (const Step& step : steps) {
    step.act();
    EXPECT_EQ(pickaxe->text, step.shown) << step.what;
  }
}

TEST_F(Counters, DestroyedCountersFollowNothing) {
  MakeLevel();
  // Counts are compared with what they were before, as the counters need not be the only listeners
  // to these events.
  const size_t collected = Miner::OnOreCollected.Count();
  const size_t capacity = Building_StackCapacity::OnStackCapacityChanged.Count();
  const size_t upgrades = Building_Upgradable::OnUpgrade.Count();
  // Removes the counters' component and leaves the labels alive, so the stack text can still be
  // read at the end.
  Engine::Destroy(*hud);
  EXPECT_EQ(Miner::OnOreCollected.Count(), collected - 1);
  EXPECT_EQ(Building_StackCapacity::OnStackCapacityChanged.Count(), capacity - 1);
  EXPECT_EQ(Building_Upgradable::OnUpgrade.Count(), upgrades - 1);
  // The miner goes on collecting; a subscription left behind would turn the text into "1/12".
  miner->CollectBlock("Ore01", 0.0f);
  EXPECT_EQ(stack->text, "0/12");
}

}  // namespace
