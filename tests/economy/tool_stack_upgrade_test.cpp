// The pickaxe and stack buildings: the level and price of a new game and what is announced at
// load, whole prices (halves to even), one level and one price shared by several buildings
// (paying at one continues at the next, a building left behind never writes an older level),
// restarts after a partial payment, damaged saves, the labels of every building, the developer
// operations and switch, and the guide arrow to the stack building.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "analytics/tutorial_manager.h"
#include "data/pickaxe_table.h"
#include "data/stack_capacity_table.h"
#include "data/upgrade_data.h"
#include "economy/building_stack_capacity.h"
#include "economy/building_tool_upgrade.h"
#include "economy/currency_manager.h"
#include "economy/interactable.h"
#include "economy/stack_upgrade_arrow.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/core/statics.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/sphere_collider.h"
#include "engine/platform/application.h"
#include "engine/platform/input.h"
#include "engine/store/memory_prefs_backend.h"
#include "engine/store/prefs.h"
#include "engine/ui/label.h"
#include "foundation/save_keys.h"
#include "foundation/save_system.h"
#include "miner/miner.h"
#include "tests/economy/player_miner_fixture.h"

namespace {

using Engine::SceneObject;
using Engine::Vector3;
using Lodestride::Building_StackCapacity;
using Lodestride::Building_ToolUpgrade;
using Lodestride::Building_Upgradable;
using Lodestride::CurrencyManager;
using Lodestride::Miner;
using Lodestride::PickaxeTable;
using Lodestride::SaveSystem;
using Lodestride::StackCapacityTable;
using Lodestride::StackUpgradeArrow;
namespace SaveKeys = Lodestride::SaveKeys;
namespace GlobalKeys = Lodestride::GlobalKeys;

// Checks two kinds of upgrade building that take coins from a miner in their range and raise
// pickaxe damage or stack capacity. The fixture sets up price tables, an in-memory store and
// listeners on static events; tests make buildings, run frames, and either bring the miner in with
// Visit or call Upgrade directly. Buildings of one kind share level and remaining price, so a
// change at one has to appear at the others and in the store. Restart loads the saved store into
// reset statics, and references to earlier objects are dead after it. The last tests follow the
// guide arrow through its stored steps.
constexpr Vector3 kAway{0.0f, 0.0f, -40.0f};

class ToolStackUpgrade : public TestSupport::PlayerMinerFixture {
 protected:
  ToolStackUpgrade() {
    // The store comes first, because the tutorial flag on the next line is written into it. That
    // flag lets the pickaxe building show itself; tests about the hidden state set it back to 0.
    UseStore({});
    SaveSystem::SetInt(SaveKeys::Tutorial5Shown, 1);
    pickaxeTable = AddTable<PickaxeTable>();
    // Each row holds a level's damage and the price of reaching it, so a building at level 0 asks
    // the 100 of row 1. The last price, 1234.5, is charged as 1234.
    pickaxeTable->upgrades = {{1, 0}, {2, 100}, {3, 500}, {5, 1234.5}};
    pickaxeTable->priceInfiniteMultiplier = 2.0f;
    pickaxeTable->damageInfiniteMultiplier = 2.0f;
    stackTable = AddTable<StackCapacityTable>();
    // Rows are capacity and price. At level 2 there is no row left for the next price, and the
    // multiplier makes it 300 x 2 = 600.
    stackTable->upgrades = {{10, 0}, {15, 60.5}, {20, 300}};
    stackTable->priceInfiniteMultiplier = 2.0f;
    stackTable->capacityInfiniteMultiplier = 1.25f;
    secondaryTable = AddTable<StackCapacityTable>();
    secondaryTable->upgrades = {{4, 0}, {6, 50}};
    Listen();
  }

  template <class Table>
  Table* AddTable() {
    auto made = std::make_unique<Table>();
    Table* kept = made.get();
    assets.push_back(std::move(made));
    return kept;
  }

  // Prefs takes ownership of the backend, so a raw pointer is kept for Restart to read what was
  // saved. Each call points it at the new backend.
  void UseStore(Engine::PrefsData saved) {
    auto backend = std::make_unique<Engine::MemoryPrefsBackend>(std::move(saved));
    store = backend.get();
    Engine::Prefs::UseBackend(std::move(backend));
  }

  // These events are static, so Restart has to subscribe again after it resets the statics.
  // OnUpgrade belongs to the common base, so upgradedLevels mixes the levels of both kinds of
  // building.
  void Listen() {
    Building_ToolUpgrade::OnCurrentDamageChanged.Subscribe([this](double damage) { damages.push_back(damage); });
    Building_ToolUpgrade::OnLevelSet.Subscribe([this](int level) { levelsSet.push_back(level); });
    Building_StackCapacity::OnStackCapacityChanged.Subscribe([this](int capacity) { capacities.push_back(capacity); });
    Building_Upgradable::OnUpgrade.Subscribe([this](Lodestride::UpgradeData& data) { upgradedLevels.push_back(data.level); });
  }

  /// Everything destroyed (and so saved), the store written, then a fresh process on that store.
  void Restart() {
    scene.DestroyAllObjects();
    Frames(1);
    ASSERT_TRUE(Engine::Prefs::Save());
    // The saved data is copied out before the reset, because UseStore replaces the backend it
    // comes from.
    const Engine::PrefsData saved = store->SavedData();
    Engine::Statics::ResetAll();
    // The time step and the active scene are set again after the reset, before an object of the
    // second run is made.
    Engine::Time::SetFixedDeltaTime(kStep);
    scene.MakeActive();
    UseStore(saved);
    damages.clear();
    levelsSet.clear();
    capacities.clear();
    upgradedLevels.clear();
    Listen();
  }

  /// The player, away from every building.
  Miner& MakeMiner(int capacity = 9999) {
    miner = &MakePlayerMiner(capacity, kAway);
    return *miner;
  }

  void MakeCoins(double coins) {
    scene.BeginLoad();
    scene.CreateObject("Coins").AddComponent<CurrencyManager>();
    scene.FinishLoad();
    // Set after the load, so the wanted balance is the one that stands, whatever the manager read
    // from the store.
    CurrencyManager::SetCurrency(coins);
  }

  /// A building at `at` with its range circle (radius 1.5) on it, a price label and a model
  /// shown only while active. Nothing runs before the next frame.
  template <class Building>
  Building& MakeBuilding(const std::string& name, Vector3 at, const std::string& prefix) {
    scene.BeginLoad();
    SceneObject& root = scene.CreateObject(name);
    root.GetTransform().SetPosition(at);
    SceneObject& range = scene.CreateObject("Range", &root.GetTransform());
    range.AddComponent<Engine::SphereCollider>().isTrigger = true;
    range.GetComponent<Engine::SphereCollider>()->radius = 1.5f;
    range.AddComponent<Lodestride::Interactable>();
    SceneObject& price = scene.CreateObject("PriceLabel", &root.GetTransform());
    SceneObject& model = scene.CreateObject("Model", &root.GetTransform());
    auto& building = root.AddComponent<Building>();
    building.upgradeText = &price.AddComponent<Engine::Label>();
    building.costAdditionalText = prefix;
    building.activeOnlyObjects = {&model};
    Fill(building);
    scene.FinishLoad();
    // The list is read, extended and set back, in order of creation. Operations on the first or
    // the first active building depend on this order, and tests that destroy buildings inside a
    // loop have to empty the list themselves.
    std::vector<Engine::Ref<Building>> instances = Building::Instances();
    instances.emplace_back(&building);
    Building::SetInstances(instances);
    return building;
  }

  void Fill(Building_ToolUpgrade& building) { building.pickaxeTable = pickaxeTable; }
  void Fill(Building_StackCapacity& building) {
    building.stackTable = stackTable;
    building.secondaryStackTable = secondaryTable;
  }

  Building_ToolUpgrade& MakePickaxe(const std::string& name = "Pickaxe Shop", Vector3 at = {},
                                    const std::string& prefix = "$") {
    return MakeBuilding<Building_ToolUpgrade>(name, at, prefix);
  }
  Building_StackCapacity& MakeStack(const std::string& name = "Backpack Shop", Vector3 at = {},
                                    const std::string& prefix = "$") {
    return MakeBuilding<Building_StackCapacity>(name, at, prefix);
  }

  /// The miner stands in the building's range for `frames` frames, then walks away.
  void Visit(const Building_Upgradable& building, int frames) {
    // The miner is placed at the building, not walked there. The two frames at the end let its
    // leaving be noticed before the next visit.
    miner->GetTransform().SetPosition(building.GetTransform().Position());
    Frames(frames);
    miner->GetTransform().SetPosition(kAway);
    Frames(2);
  }

  StackUpgradeArrow& MakeArrow() {
    scene.BeginLoad();
    SceneObject& root = scene.CreateObject("GuideArrow");
    SceneObject& shape = scene.CreateObject("Arrow", &root.GetTransform());
    // The component is on the root and the shape on a child, so a hidden arrow (shape off) can be
    // told from a finished one (root off).
    auto& arrow = root.AddComponent<StackUpgradeArrow>();
    arrow.arrow = &shape;
    scene.FinishLoad();
    return arrow;
  }

  // Ends when the miner reports a full stack, so it is meant for a small capacity: with 3 it stops
  // after three ores, while MakeMiner's default is 9999.
  static void FillStack(Miner& full) {
    while (!full.IsFullCapacity()) full.CollectBlock("Ore01", -1.0f);
  }

  static std::string Label(const Building_Upgradable& building) {
    const auto* pickaxe = dynamic_cast<const Building_ToolUpgrade*>(&building);
    const auto* stack = dynamic_cast<const Building_StackCapacity*>(&building);
    return pickaxe != nullptr ? pickaxe->upgradeText->text : stack->upgradeText->text;
  }
  // -1 means that nothing is stored. The tests expect 1 once the arrow was shown and 2 once it is
  // finished.
  static int StoredArrow() { return Engine::Prefs::GetInt(GlobalKeys::StackUpgradeArrow, -1); }
  static std::string StoredText(std::string_view key) { return SaveSystem::GetString(key); }

  Engine::MemoryPrefsBackend* store = nullptr;
  PickaxeTable* pickaxeTable = nullptr;
  StackCapacityTable* stackTable = nullptr;
  StackCapacityTable* secondaryTable = nullptr;
  Miner* miner = nullptr;
  std::vector<double> damages;
  std::vector<int> levelsSet;
  std::vector<int> capacities;
  std::vector<int> upgradedLevels;
};

// ---- A new game ------------------------------------------------------------------------------

TEST_F(ToolStackUpgrade, ANewGameStartsAtLevelZeroAndAnnouncesItsDamageAndCapacity) {
  // A half in each price shows the difference between the kinds: 100.5 becomes 100, the even
  // neighbour, while the stack's 60.5 is charged as it is.
  pickaxeTable->upgrades[1].price = 100.5;
  MakeMiner();
  Building_ToolUpgrade& pickaxe = MakePickaxe();
  Building_StackCapacity& stack = MakeStack();
  Frames(1);
  EXPECT_EQ(pickaxe.currentLevel, 0);
  EXPECT_EQ(pickaxe.currentPriceFull, 100) << "R(100.5): halves to even";
  EXPECT_EQ(pickaxe.currentPrice, 100);
  EXPECT_EQ(stack.currentLevel, 0);
  EXPECT_EQ(stack.currentPriceFull, 60.5) << "the stack price as the table gives it";
  EXPECT_EQ(stack.currentPrice, 60.5);
  EXPECT_THAT(damages, testing::ElementsAre(1.0));
  EXPECT_THAT(levelsSet, testing::ElementsAre(0));
  EXPECT_THAT(capacities, testing::ElementsAre(10));
  EXPECT_EQ(Building_ToolUpgrade::sharedCurrentPrice, 100);
  EXPECT_EQ(Building_StackCapacity::sharedCurrentPriceFull, 60.5);
  EXPECT_EQ(Label(pickaxe), "$100");
  EXPECT_EQ(Label(stack), "$60.5");
  // The data describes the level already reached, level 0 with damage 1, while the price on the
  // label is that of level 1.
  auto& offered = static_cast<Lodestride::PickaxeUpgradeData&>(pickaxe.GetUpgradeData());
  EXPECT_EQ(offered.level, 0);
  EXPECT_EQ(offered.damage, 1.0);
  EXPECT_EQ(static_cast<Lodestride::StackUpgradeData&>(stack.GetUpgradeData()).capacity, 10);
}

struct WholePriceCase {
  double tablePrice;
  double charged;
  const char* shown;
};

TEST_F(ToolStackUpgrade, APickaxePriceIsChargedWholeWithHalvesToEven) {
  // 1234.5 goes down to 1234 and 1235.5 up to 1236, since both results are even; 999.5 goes up to
  // 1000 and so is shown as 1.0K. Rounding halves up would fail on 1234.5 and 2.5.
  const std::vector<WholePriceCase> cases = {
      {1234.5, 1234, "1.2K"}, {1235.5, 1236, "1.2K"}, {2.5, 2, "2"}, {3.5, 4, "4"}, {999.5, 1000, "1.0K"}};
  for (const WholePriceCase& c : cases) {
    // Row 3 is the price a building at level 2 asks. The stored level puts the building there, and
    // the price saved by the previous pass is removed because it would be used in place of the
    // table's.
    pickaxeTable->upgrades[3].price = c.tablePrice;
    SaveSystem::SetInt(SaveKeys::PickaxeLevel, 2);
    SaveSystem::DeleteKey(SaveKeys::PickaxePriceDouble);
    Building_ToolUpgrade& loaded = MakePickaxe("Loaded");
    Frames(1);
    EXPECT_EQ(loaded.currentPrice, c.charged) << c.tablePrice << " at load";
    EXPECT_EQ(Label(loaded), std::string("$") + c.shown) << c.tablePrice;
    // Going back a level and rising again reaches the same price by the second route, Upgrade,
    // which has to round as the load does.
    loaded.currentLevel = 1;
    loaded.Upgrade();
    EXPECT_EQ(loaded.currentLevel, 2);
    EXPECT_EQ(loaded.currentPriceFull, c.charged) << c.tablePrice << " after a level rise";
    scene.DestroyAllObjects();
    Building_ToolUpgrade::SetInstances({});
    Frames(1);
  }
}

// ---- Levels rising ---------------------------------------------------------------------------

TEST_F(ToolStackUpgrade, PayingThePickaxePriceRaisesTheDamageAndKeepsPayingIntoTheNextLevel) {
  MakeMiner();
  // 150 coins pay the 100 for level 1, and the other 50 go into the price of level 2: 500 - 50 =
  // 450.
  MakeCoins(150);
  Building_ToolUpgrade& pickaxe = MakePickaxe();
  int hooks = 0;
  pickaxe.upgradeEvent.Subscribe([&hooks] { ++hooks; });
  std::vector<double> paidDamage;
  Building_Upgradable::OnUpgrade.Subscribe([&paidDamage](Lodestride::UpgradeData& data) {
    paidDamage.push_back(dynamic_cast<Lodestride::PickaxeUpgradeData&>(data).damage);
  });
  Frames(1);
  Visit(pickaxe, 200);
  EXPECT_EQ(pickaxe.currentLevel, 1);
  EXPECT_THAT(damages, testing::ElementsAre(1.0, 1.0, 2.0)) << "the load, the entry's reload, then the rise";
  EXPECT_THAT(paidDamage, testing::ElementsAre(2.0));
  EXPECT_THAT(upgradedLevels, testing::ElementsAre(1));
  EXPECT_EQ(hooks, 1);
  EXPECT_EQ(pickaxe.currentPriceFull, 500);
  EXPECT_EQ(pickaxe.currentPrice, 450) << "the 50 coins left went into the next level";
  EXPECT_EQ(SaveSystem::GetInt(SaveKeys::PickaxeLevel), 1);
  EXPECT_EQ(StoredText(SaveKeys::PickaxePriceDouble), "450");
  EXPECT_EQ(Label(pickaxe), "$450");
}

TEST_F(ToolStackUpgrade, AStackLevelRaisesTheCapacityAtTheTablePriceAsItStands) {
  Building_StackCapacity& stack = MakeStack();
  Frames(1);
  stack.Upgrade();
  stack.Upgrade();
  // 10 comes from the load, 15 and 20 from the two rises. A load is no upgrade, so upgradedLevels
  // starts at 1.
  EXPECT_THAT(capacities, testing::ElementsAre(10, 15, 20));
  EXPECT_THAT(upgradedLevels, testing::ElementsAre(1, 2));
  EXPECT_EQ(stack.currentPriceFull, 600) << "past the last row, grown by the table";
  EXPECT_EQ(SaveSystem::GetInt(SaveKeys::StackCapacityLevel), 2);
  EXPECT_EQ(static_cast<Lodestride::StackUpgradeData&>(stack.GetUpgradeData()).capacity, 20);
}

// ---- Several buildings of one kind -----------------------------------------------------------

TEST_F(ToolStackUpgrade, PayingAtOnePickaxeBuildingContinuesAtTheNext) {
  MakeMiner();
  MakeCoins(40);
  Building_ToolUpgrade& first = MakePickaxe("First", {0.0f, 0.0f, 0.0f});
  Building_ToolUpgrade& second = MakePickaxe("Second", {20.0f, 0.0f, 0.0f});
  Frames(1);
  // The first building takes 40 coins: 100 - 40 = 60. The balance is then empty, so the 10 set
  // below are what the second one can take: 60 - 10 = 50.
  Visit(first, 80);
  EXPECT_EQ(CurrencyManager::Currency(), 0);
  EXPECT_EQ(first.currentPrice, 60);
  EXPECT_EQ(Label(second), "$60") << "every building shows the shared price";
  CurrencyManager::SetCurrency(10);
  Visit(second, 40);
  EXPECT_EQ(second.currentPrice, 50) << "continued at 60, not at the full 100";
  EXPECT_EQ(Building_ToolUpgrade::sharedCurrentPrice, 50);
  EXPECT_EQ(StoredText(SaveKeys::PickaxePriceDouble), "50");
  EXPECT_EQ(Label(first), "$50");
  // The pause reaches both buildings. If each kept a price of its own, the first could write its
  // old 60 over the 50 paid down at the second.
  Engine::Application::Pause(scene, true);
  EXPECT_EQ(StoredText(SaveKeys::PickaxePriceDouble), "50") << "the first building saves the shared price too";
}

TEST_F(ToolStackUpgrade, ABuildingLeftBehindNeverWritesAnOlderLevel) {
  MakeMiner();
  Building_ToolUpgrade& ahead = MakePickaxe("Ahead", {0.0f, 0.0f, 0.0f});
  Building_ToolUpgrade& behind = MakePickaxe("Behind", {20.0f, 0.0f, 0.0f});
  Frames(1);
  ahead.Upgrade();
  ahead.Upgrade();
  EXPECT_EQ(behind.currentLevel, 2) << "every building reads the one level at once, without a frame";
  // The building that did not rise itself is made to save. It has to write the shared level 2 and
  // the price of row 3, 1234.5 charged as 1234, not the level 0 it was loaded with.
  behind.OnApplicationPause(true);
  EXPECT_EQ(SaveSystem::GetInt(SaveKeys::PickaxeLevel), 2);
  EXPECT_EQ(StoredText(SaveKeys::PickaxePriceDouble), "1234");

  behind.SetActive(false);
  ahead.currentPrice = 1000;  // paid in at the other building, not saved yet
  behind.OnApplicationPause(true);
  Frames(3);
  EXPECT_EQ(StoredText(SaveKeys::PickaxePriceDouble), "1234") << "an inactive building saves nothing";
  EXPECT_EQ(behind.currentPrice, 1000) << "though it shows what was paid";

  // The store is put ahead of the game, level 5 against 2. The save then has to leave the price
  // alone as well as the level, since a price from level 2 would not belong to level 5.
  SaveSystem::SetInt(SaveKeys::PickaxeLevel, 5);
  ahead.OnApplicationPause(true);
  Frames(2);
  EXPECT_EQ(SaveSystem::GetInt(SaveKeys::PickaxeLevel), 5) << "never below the stored level";
  EXPECT_EQ(StoredText(SaveKeys::PickaxePriceDouble), "1234");
  EXPECT_EQ(Building_ToolUpgrade::sharedCurrentLevel, 2) << "and the level played stays";
}

TEST_F(ToolStackUpgrade, AStackBuildingLeftBehindNeverWritesAnOlderLevelEither) {
  Building_StackCapacity& ahead = MakeStack("Ahead", {0.0f, 0.0f, 0.0f});
  Building_StackCapacity& behind = MakeStack("Behind", {20.0f, 0.0f, 0.0f});
  Frames(1);
  ahead.Upgrade();
  // The store is checked right after the other building is switched off: it still holds level 1
  // and the price 300, as the rise left them.
  behind.SetActive(false);
  EXPECT_EQ(SaveSystem::GetInt(SaveKeys::StackCapacityLevel), 1);
  EXPECT_EQ(StoredText(SaveKeys::StackCapacityPrice), "300");
  behind.SetActive(true);
  EXPECT_EQ(behind.currentLevel, 1) << "reactivated, it reloads from the store";
}

TEST_F(ToolStackUpgrade, EveryBuildingsLabelFollowsTheSharedPrice) {
  std::vector<Building_StackCapacity*> stacks = {&MakeStack("A", {0.0f, 0.0f, 0.0f}, "$"),
                                                 &MakeStack("B", {20.0f, 0.0f, 0.0f}, "Cost "),
                                                 &MakeStack("C", {40.0f, 0.0f, 0.0f}, "")};
  stacks[2]->SetActive(false);
  Frames(1);
  stacks[1]->Upgrade();
  EXPECT_EQ(Label(*stacks[0]), "$300");
  EXPECT_EQ(Label(*stacks[1]), "Cost 300");
  EXPECT_EQ(Label(*stacks[2]), "300") << "inactive ones too";
  stackTable->upgrades[2].price = 1234567;
  // At level 2 the price is the last row times the multiplier: 1234567 x 2 = 2469134. The label
  // cuts this to 2.4M, where rounding would give 2.5M.
  stacks[0]->Upgrade();
  EXPECT_EQ(Label(*stacks[1]), "Cost 2.4M") << "2 469 134 past the last row";
  EXPECT_EQ(Label(*stacks[2]), "2.4M");
}

// ---- Restarts and saves ----------------------------------------------------------------------

TEST_F(ToolStackUpgrade, ARestartAfterAPartialPaymentRestoresTheRemainingPrice) {
  MakeMiner();
  MakeCoins(40);
  Building_ToolUpgrade& paid = MakePickaxe("Pickaxe Shop", {0.0f, 0.0f, 0.0f});
  Building_StackCapacity& stack = MakeStack("Backpack Shop", {20.0f, 0.0f, 0.0f});
  Frames(1);
  Visit(paid, 80);
  // The balance is set anew for the second visit, so the amounts stay apart: 100 - 40 = 60 for the
  // pickaxe, then 60.5 - 25 = 35.5 for the stack, whose half has to survive the store.
  CurrencyManager::SetCurrency(25);
  Visit(stack, 80);
  EXPECT_EQ(paid.currentPrice, 60);
  EXPECT_EQ(stack.currentPrice, 35.5);
  Restart();
  // The objects of the first run are destroyed, so paid and stack must not be used from here on;
  // the player and the buildings are made anew.
  MakeMiner();
  Building_ToolUpgrade& pickaxe = MakePickaxe();
  Building_StackCapacity& stackAgain = MakeStack();
  Frames(1);
  EXPECT_EQ(pickaxe.currentPrice, 60);
  EXPECT_EQ(pickaxe.currentPriceFull, 100);
  EXPECT_EQ(stackAgain.currentPrice, 35.5);
  EXPECT_EQ(Building_ToolUpgrade::sharedCurrentPrice, pickaxe.currentPrice);
  EXPECT_EQ(Label(stackAgain), "$35.5");
}

TEST_F(ToolStackUpgrade, TheOlderWholePickaxePriceIsReadWhenTheTextIsAbsent) {
  SaveSystem::SetInt(SaveKeys::PickaxeLevel, 1);
  // A whole number under the older key, with no text under the newer one. It is read as the 37
  // still to pay of the 500 for level 2.
  SaveSystem::SetInt(SaveKeys::PickaxePrice, 37);
  Building_ToolUpgrade& pickaxe = MakePickaxe();
  Frames(1);
  EXPECT_EQ(pickaxe.currentPrice, 37);
  EXPECT_EQ(pickaxe.currentPriceFull, 500);
  // The first save moves the price over: it is written as text under the newer key, and the older
  // key is removed.
  Engine::Application::Pause(scene, true);
  EXPECT_EQ(StoredText(SaveKeys::PickaxePriceDouble), "37");
  EXPECT_FALSE(SaveSystem::HasKey(SaveKeys::PickaxePrice));
}

struct DamagedSaveCase {
  const char* what;
  std::string_view key;
  Engine::PrefsValue stored;
  const char* logged;
};

/// An error line of ours naming the stored key and what it holds.
bool ErrorNames(const std::string& key, const std::string& held) {
  // Key and value must stand in the same error line; finding them in two separate lines would not
  // show which key held what.
  for (const Engine::LogLine& line : Engine::Log::Lines()) {
    if (line.level == Engine::LogLevel::Error && line.text.find(key) != std::string::npos &&
        line.text.find(held) != std::string::npos) {
      return true;
    }
  }
  return false;
}

TEST_F(ToolStackUpgrade, ADamagedLevelOrPriceIsReportedAndKeptUntilThereIsProgress) {
  const std::vector<DamagedSaveCase> cases = {
      {"pickaxe price text", SaveKeys::PickaxePriceDouble, std::string("lots"), "\"lots\""},
      {"negative pickaxe price", SaveKeys::PickaxePriceDouble, std::string("-5"), "\"-5\""},
      {"pickaxe price NaN", SaveKeys::PickaxePriceDouble, std::string("NaN"), "\"NaN\""},
      {"older price of the wrong type", SaveKeys::PickaxePrice, std::string("37"), "\"37\""},
      {"pickaxe level text", SaveKeys::PickaxeLevel, std::string("two"), "\"two\""},
      {"negative pickaxe level", SaveKeys::PickaxeLevel, -3, "-3"},
      {"stack level float", SaveKeys::StackCapacityLevel, 1.5f, "1.5"},
      {"stack price text", SaveKeys::StackCapacityPrice, std::string("1,2,3"), "\"1,2,3\""},
  };
  for (const DamagedSaveCase& c : cases) {
    Engine::Log::Clear();
    Engine::Prefs::DeleteAll();
    SaveSystem::SetInt(SaveKeys::Tutorial5Shown, 1);
    const std::string storeKey = SaveSystem::StoreKey(c.key);
    // The value goes in through Prefs under the full store key, past SaveSystem, because the cases
    // need types and texts that a normal save does not write. decay_t strips the const reference,
    // so the type can be matched to one of the three setters.
    std::visit([&storeKey](const auto& value) {
      using Value = std::decay_t<decltype(value)>;
      if constexpr (std::is_same_v<Value, int>) Engine::Prefs::SetInt(storeKey, value);
      if constexpr (std::is_same_v<Value, float>) Engine::Prefs::SetFloat(storeKey, value);
      if constexpr (std::is_same_v<Value, std::string>) Engine::Prefs::SetString(storeKey, value);
    }, c.stored);
    Building_ToolUpgrade& pickaxe = MakePickaxe();
    Building_StackCapacity& stack = MakeStack();
    Frames(1);
    EXPECT_TRUE(ErrorNames(storeKey, c.logged)) << c.what;
    EXPECT_EQ(pickaxe.currentLevel, 0) << c.what;
    EXPECT_EQ(pickaxe.currentPrice, 100) << c.what;
    EXPECT_EQ(stack.currentLevel, 0) << c.what;
    EXPECT_EQ(stack.currentPrice, 60.5) << c.what;
    // A pause without progress has to keep the damaged value and not replace it with a default.
    // The two rises below are progress, and they write the level and price of their kind.
    Engine::Application::Pause(scene, true);
    EXPECT_EQ(*Engine::Prefs::Find(storeKey), c.stored) << c.what << ": nothing to store yet";
    pickaxe.Upgrade();
    stack.Upgrade();
    EXPECT_EQ(SaveSystem::GetInt(SaveKeys::PickaxeLevel), 1) << c.what;
    EXPECT_EQ(StoredText(SaveKeys::PickaxePriceDouble), "500") << c.what;
    EXPECT_EQ(SaveSystem::GetInt(SaveKeys::StackCapacityLevel), 1) << c.what;
    EXPECT_EQ(StoredText(SaveKeys::StackCapacityPrice), "300") << c.what;
    scene.DestroyAllObjects();
    Building_ToolUpgrade::SetInstances({});
    Building_StackCapacity::SetInstances({});
    Frames(1);
  }
}

// ---- Tutorial, developer operations ----------------------------------------------------------

TEST_F(ToolStackUpgrade, BeforeTheToolUpgradeStepThePickaxeBuildingStaysHidden) {
  SaveSystem::SetInt(SaveKeys::Tutorial5Shown, 0);
  Building_ToolUpgrade& pickaxe = MakePickaxe();
  Frames(1);
  SceneObject& model = *pickaxe.activeOnlyObjects[0];
  EXPECT_FALSE(model.ActiveSelf());
  EXPECT_THAT(damages, testing::ElementsAre(1.0)) << "the miner still gets its damage";
  Lodestride::TutorialManager::OnToolUpgradeTutorialActivated.Invoke();
  EXPECT_TRUE(model.ActiveSelf());
}

// The guide arrow points at the backpack shop from the first full backpack, before any sale.
TEST_F(ToolStackUpgrade, TheBackpackShopShowsFromTheStartAndWhenItsZoneSwitchesItOn) {
  SaveSystem::SetInt(SaveKeys::Tutorial5Shown, 0);
  // The flag that hides the pickaxe building is 0 here too; the stack building must not depend on
  // it.
  Building_StackCapacity& stack = MakeStack();
  Frames(1);
  SceneObject& model = *stack.activeOnlyObjects[0];
  EXPECT_TRUE(model.ActiveSelf()) << "shown from creation";
  stack.SetActive(false);
  EXPECT_FALSE(model.ActiveSelf());
  stack.SetActive(true);
  EXPECT_TRUE(model.ActiveSelf()) << "shown again when its zone is entered";
}

TEST_F(ToolStackUpgrade, TheFirstLevelPriceIsTheTablePriceOfTheFirstBuildingAsCharged) {
  // With no building in the list there is no table to ask: the answer is 0 and a line is logged.
  EXPECT_EQ(Building_ToolUpgrade::LevelPrice(), 0);
  EXPECT_TRUE(Engine::Log::Contains("No pickaxe building"));
  pickaxeTable->upgrades[1].price = 42.5;
  MakePickaxe("First");
  auto other = AddTable<PickaxeTable>();
  other->upgrades = {{1, 0}, {2, 7}};
  // The second building would offer 7. No frame has run, so the answer has to come from the first
  // building's table and not from a loaded price: 42.5 becomes the even 42.
  MakePickaxe("Second").pickaxeTable = other;
  EXPECT_EQ(Building_ToolUpgrade::LevelPrice(), 42);
}

TEST_F(ToolStackUpgrade, DeveloperOperationsMoveTheFirstActiveBuildingOneLevel) {
  Building_ToolUpgrade& inactive = MakePickaxe("Inactive");
  // The inactive building is first in the list, so an operation that took the plain first entry
  // would raise its counter.
  inactive.SetActive(false);
  Building_ToolUpgrade& active = MakePickaxe("Active");
  int risesAtInactive = 0;
  int risesAtActive = 0;
  inactive.upgradeEvent.Subscribe([&risesAtInactive] { ++risesAtInactive; });
  active.upgradeEvent.Subscribe([&risesAtActive] { ++risesAtActive; });
  Frames(1);
  Building_ToolUpgrade::DecreaseDamageStatic();
  EXPECT_EQ(active.currentLevel, 0) << "nothing below level 0";
  Building_ToolUpgrade::IncreaseDamageStatic();
  Building_ToolUpgrade::IncreaseDamageStatic();
  EXPECT_EQ(active.currentLevel, 2);
  EXPECT_EQ(risesAtActive, 2);
  EXPECT_EQ(risesAtInactive, 0) << "the first active building rises, not the first one";
  // A partly paid price is dropped on the way down: level 1 asks its full 500 again, not the 10
  // left here.
  active.currentPrice = 10;
  Building_ToolUpgrade::DecreaseDamageStatic();
  EXPECT_EQ(active.currentLevel, 1);
  EXPECT_EQ(active.currentPrice, 500) << "a fresh price";
  EXPECT_EQ(SaveSystem::GetInt(SaveKeys::PickaxeLevel), 1);
  EXPECT_EQ(Building_ToolUpgrade::sharedCurrentLevel, 1);
  EXPECT_THAT(damages, testing::ElementsAre(1.0, 1.0, 2.0, 3.0, 2.0)) << "two loads, two up, one down";
}

TEST_F(ToolStackUpgrade, RemovingTheStackFeatureSwitchesEveryStackBuildingToTheSecondaryTable) {
  Building_StackCapacity& first = MakeStack("First", {0.0f, 0.0f, 0.0f});
  Building_StackCapacity& second = MakeStack("Second", {20.0f, 0.0f, 0.0f});
  Frames(1);
  Building_StackCapacity::SetStackCapacity(true);
  EXPECT_TRUE(first.Owner().ActiveSelf());
  Building_StackCapacity::SetStackCapacity(false);
  // 10 twice from the two loads, then 4, the first row of the secondary table, announced once
  // although two buildings switch. The call with true adds nothing.
  EXPECT_THAT(capacities, testing::ElementsAre(10, 10, 4));
  for (Building_StackCapacity* building : {&first, &second}) {
    EXPECT_FALSE(building->IsActive());
    EXPECT_FALSE(building->Owner().ActiveSelf());
    EXPECT_EQ(building->stackTable.Get(), secondaryTable);
  }
}

TEST_F(ToolStackUpgrade, F8RemovesTheStackFeatureOnlyWhereAKeyboardExists) {
  Building_StackCapacity& stack = MakeStack();
  Frames(1);
  Engine::Input::BeginFrame();
  Engine::Input::SetKeyState(Engine::Key::F8, true);
  Frames(1);
  EXPECT_TRUE(stack.Owner().ActiveSelf()) << "no keyboard";
  Engine::Input::SetHasKeyboard(true);
  Engine::Input::BeginFrame();
  // The key is released and pressed again in separate input frames, so that this is a new press
  // and not the earlier one still held down.
  Engine::Input::SetKeyState(Engine::Key::F8, false);
  Engine::Input::BeginFrame();
  Engine::Input::SetKeyState(Engine::Key::F8, true);
  Frames(1);
  EXPECT_FALSE(stack.Owner().ActiveSelf());
  EXPECT_EQ(capacities.back(), 4);
}

TEST_F(ToolStackUpgrade, InitialStackValuesReplaceTheFirstBuildingsTable) {
  MakeStack();
  // The call rewrites the table itself, so stackTable, which the building points to, shows two
  // rows in place of its three. No frame is needed.
  Building_StackCapacity::SetInitialStackValues(20, 500);
  ASSERT_EQ(stackTable->upgrades.size(), 2u);
  EXPECT_EQ(stackTable->GetLevelCapacity(0), 20);
  EXPECT_EQ(stackTable->GetLevelCapacity(1), 25);
  EXPECT_EQ(stackTable->GetLevelPrice(1), 500);
}

TEST_F(ToolStackUpgrade, StackPricesInflateFromTheThresholdCapacityOn) {
  stackTable->stackThresholdForInflation = 15;
  stackTable->inflationMultiplier = 1.5f;
  Building_StackCapacity& stack = MakeStack();
  Frames(1);
  EXPECT_EQ(stack.inflationMultiplier(), 1.0f) << "10 is below 15";
  // The rise brings the capacity to 15, equal to the threshold, and that already counts as
  // reaching it.
  stack.Upgrade();
  EXPECT_EQ(stack.inflationMultiplier(), 1.5f);
  // The static function is not the building's own value: it stays at 1 after the rise.
  EXPECT_EQ(Building_StackCapacity::InflationMultiplier(), 1.0f);
}

// ---- Guide arrow -----------------------------------------------------------------------------

TEST_F(ToolStackUpgrade, TheArrowShowsAtTheFirstFullStackAndAgainAfterARestart) {
  Miner& player = MakeMiner(3);
  StackUpgradeArrow& arrow = MakeArrow();
  Frames(1);
  EXPECT_FALSE(arrow.arrow->ActiveSelf());
  EXPECT_EQ(StoredArrow(), -1);
  FillStack(player);
  EXPECT_TRUE(arrow.arrow->ActiveSelf());
  EXPECT_EQ(StoredArrow(), 1);
  Restart();
  StackUpgradeArrow& again = MakeArrow();
  // Shown straight from the stored step 1: no frame has run and no miner was made after the
  // restart.
  EXPECT_TRUE(again.arrow->ActiveSelf());
}

TEST_F(ToolStackUpgrade, TheFirstStackUpgradeEndsTheArrowForGoodAndAPickaxeUpgradeDoesNot) {
  Miner& player = MakeMiner(3);
  StackUpgradeArrow& arrow = MakeArrow();
  StackUpgradeArrow& otherArrow = MakeArrow();
  Building_ToolUpgrade& pickaxe = MakePickaxe();
  Building_StackCapacity& stack = MakeStack();
  Frames(1);
  FillStack(player);
  EXPECT_TRUE(otherArrow.arrow->ActiveSelf()) << "every stack building shows its arrow";
  // OnUpgrade is shared by both kinds, so the arrow has to tell a pickaxe rise from a stack rise;
  // this one must leave it shown.
  pickaxe.Upgrade();
  EXPECT_TRUE(arrow.arrow->ActiveSelf());
  EXPECT_EQ(StoredArrow(), 1);
  stack.Upgrade();
  EXPECT_FALSE(arrow.Owner().ActiveSelf());
  EXPECT_FALSE(otherArrow.Owner().ActiveSelf());
  EXPECT_EQ(StoredArrow(), 2);
  Restart();
  StackUpgradeArrow& gone = MakeArrow();
  Frames(1);
  EXPECT_FALSE(gone.Owner().ActiveSelf());
  // A full stack is announced once more to show that step 2 is final: the step does not fall back
  // to 1 and the shape stays off.
  Miner::OnMaxCapacityReached.Invoke();
  EXPECT_EQ(StoredArrow(), 2);
  EXPECT_FALSE(gone.arrow->ActiveSelf());
}

TEST_F(ToolStackUpgrade, AStoredArrowStepThatIsNoStepIsReportedAndReadAsNotShown) {
  // A string where a whole number belongs. It counts as not shown, and the first full stack
  // replaces it with 1.
  Engine::Prefs::SetString(GlobalKeys::StackUpgradeArrow, "yes");
  Miner& player = MakeMiner(3);
  StackUpgradeArrow& arrow = MakeArrow();
  Frames(1);
  EXPECT_TRUE(Engine::Log::Contains("\"StackUpgradeArrow\" holds a string"));
  EXPECT_FALSE(arrow.arrow->ActiveSelf());
  FillStack(player);
  EXPECT_TRUE(arrow.arrow->ActiveSelf());
  EXPECT_EQ(StoredArrow(), 1);
}

}  // namespace
