// The idle-miner generator: level variables and the rate shown, the time away credited at load
// (clock set back, damaged saves), the visible pile, collecting onto a stack with or without
// room, several buildings sharing one generator and one level, the last level, and the
// tutorial gating.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "analytics/tutorial_manager.h"
#include "data/idle_miner_table.h"
#include "economy/building_idle_miner.h"
#include "economy/currency_manager.h"
#include "economy/interactable.h"
#include "engine/core/culture.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/platform/application.h"
#include "engine/store/memory_prefs_backend.h"
#include "engine/store/prefs.h"
#include "engine/ui/label.h"
#include "foundation/save_keys.h"
#include "foundation/save_system.h"
#include "miner/miner.h"
#include "tests/economy/player_miner_fixture.h"
#include "world/collectable_ore.h"

namespace {

using Engine::SceneObject;
using Engine::Vector3;
using Lodestride::Building_IdleMiner;
using Lodestride::CollectableOre;
using Lodestride::IdleMinerDefinition;
using Lodestride::IdleMinerTable;
using Lodestride::Miner;
using Lodestride::SaveSystem;
namespace SaveKeys = Lodestride::SaveKeys;

// Ticks are a tenth of a microsecond long: the whole-tick cases below write 22.5 s as 225000000.
constexpr int64_t kTicksPerSecond = Engine::Time::kUtcTicksPerSecond;
/// Some afternoon in 2024, in ticks since year 1.
constexpr int64_t kNow = 638500000000000000;
// Tests that look at where a flown piece ended up wait this long and a little more; checks on
// counts do not need to wait.
constexpr float kFlight = 0.5f;

// Pile places come out of float arithmetic, so each axis is compared with a small tolerance
// instead of for equality.
MATCHER_P(NearVector, expected, "") {
  return std::abs(arg.x - expected.x) < 1e-5f && std::abs(arg.y - expected.y) < 1e-5f &&
         std::abs(arg.z - expected.z) < 1e-5f;
}

// Splits at every semicolon and keeps empty fields, so a text with n separators gives n + 1 fields
// and an empty text gives one empty field. The tail after the last separator is added once the
// loop ends.
std::vector<std::string> Fields(const std::string& text) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (size_t end = text.find(';'); end != std::string::npos; end = text.find(';', start)) {
    fields.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  fields.push_back(text.substr(start));
  return fields;
}

// The store, the ore tick, the mined ore and the shared level are static members of
// Building_IdleMiner, common to its buildings. Each building has its own pile, labels, price and
// `currentLevel`, which is why the tests read some values from the class and others from an
// object.
class IdleMiner : public TestSupport::PlayerMinerFixture {
 protected:
  IdleMiner() {
    Engine::Prefs::UseBackend(std::make_unique<Engine::MemoryPrefsBackend>());
    // The clock outlives the fixture's members: the scene still saves while it is torn down.
    Engine::Time::SetUtcClock([clock = now] { return *clock; });
    // Marks the tutorial step as done, so buildings work from their first frame. The tutorial test
    // at the end sets it back to 0.
    SaveSystem::SetInt(SaveKeys::Tutorial5Shown, 1);
    oreTable.definitionsDictionary["Ore01"].hudSprite = "sprites/Ore01";
    oreTable.definitionsDictionary["Ore02"].hudSprite = "sprites/Ore02";
    auto made = std::make_unique<IdleMinerTable>();
    // The raw pointer is taken before the move hands the table to `assets`, which owns it from
    // then on; tests edit the rows through it.
    table = made.get();
    assets.push_back(std::move(made));
    // Each row is price, ore, capacity and seconds to fill. A building at level 0 asks the price
    // of row 1, so it shows 100, and after a rise it shows 300. Three rows mean levels 0 to 2 have
    // a row, and level 3 is the "MAX" state.
    table->idleMinerDefinitions = {{0, "Ore01", 60, 120.0f}, {100, "Ore02", 20, 90.0f}, {300, "Ore02", 30, 120.0f}};
  }

  // Writes the five fields in saved order: the name, level, ores, timer and UTC ticks. Call it
  // before the building's first frame, so the values are there to be loaded.
  static void SaveStatus(int level, int ores, int64_t ticks, const std::string& timer = "0") {
    SaveSystem::SetString(SaveKeys::IdleMinerStatus, "IdleMiner;" + std::to_string(level) + ";" +
                                                         std::to_string(ores) + ";" + timer + ";" +
                                                         std::to_string(ticks));
  }
  static std::string StoredStatus() { return SaveSystem::GetString(SaveKeys::IdleMinerStatus); }
  // `at` throws when the text has too few fields, so a malformed save fails the test instead of
  // reading past the end.
  static int StoredOres() { return std::stoi(Fields(StoredStatus()).at(2)); }

  // The default place is 20 behind the origin, clear of a building there, and the default capacity
  // is large enough not to limit what is collected.
  Miner& MakeMiner(int capacity = 9999, Vector3 at = {0.0f, 0.0f, -20.0f}) { return MakePlayerMiner(capacity, at); }

  /// A building at `at`: its own trigger box (1 up, 2 wide) collects, the range sphere 5 to its
  /// right pays. Nothing runs before the next frame.
  Building_IdleMiner& MakeBuilding(const std::string& name = "IdleMiner", Vector3 at = {}) {
    // Everything is wired up before FinishLoad, so the building meets its tables, labels and pile
    // root complete, as it would in a loaded scene.
    scene.BeginLoad();
    SceneObject& root = scene.CreateObject(name);
    root.GetTransform().SetPosition(at);
    auto& box = root.AddComponent<Engine::BoxCollider>();
    box.isTrigger = true;
    box.center = {0.0f, 1.0f, 0.0f};
    box.size = {2.0f, 2.0f, 2.0f};
    SceneObject& pile = scene.CreateObject("OrePile", &root.GetTransform());
    pile.GetTransform().SetLocalPosition({0.0f, 2.0f, 0.0f});
    SceneObject& range = scene.CreateObject("Range", &root.GetTransform());
    // The sphere covers x 3.5 to 6.5 and the collecting box ends at x 1. Moving the player to x 0
    // or x 5 therefore tries one of the two without the other.
    range.GetTransform().SetLocalPosition({5.0f, 0.0f, 0.0f});
    range.AddComponent<Engine::SphereCollider>().isTrigger = true;
    range.GetComponent<Engine::SphereCollider>()->radius = 1.5f;
    range.AddComponent<Lodestride::Interactable>().type = Lodestride::InteractableType::IdleMiner;
    SceneObject& price = scene.CreateObject("PriceLabel", &root.GetTransform());
    SceneObject& capacity = scene.CreateObject("CapacityLabel", &root.GetTransform());
    SceneObject& model = scene.CreateObject("Model", &root.GetTransform());
    auto& building = root.AddComponent<Building_IdleMiner>();
    building.oreTable = &oreTable;
    building.idleMinerTable = table;
    // The pile places expected below are built from this spacing: 0.25 is half of it and 0.75 one
    // and a half.
    building.blockDistance = 0.5f;
    building.rootVisualsPosition = &pile.GetTransform();
    building.upgradeText = &price.AddComponent<Engine::Label>();
    building.capacityText = &capacity.AddComponent<Engine::Label>();
    building.costAdditionalText = "$";
    building.activeOnlyObjects = {&model};
    scene.FinishLoad();
    return building;
  }

  // Tells the class which buildings share the generator. Only the tests with two buildings call
  // it.
  void SetInstances(const std::vector<Building_IdleMiner*>& buildings) {
    std::vector<Engine::Ref<Building_IdleMiner>> refs(buildings.begin(), buildings.end());
    Building_IdleMiner::SetInstances(refs);
  }

  // Counts the entries that still hold a piece, which can be fewer than the size of the list.
  static int LivePile(const Building_IdleMiner& building) {
    int live = 0;
    for (const auto& piece : building.visualOres) live += piece ? 1 : 0;
    return live;
  }

  // Fills the stack by name alone, with no piece to fly. Ore02 keeps this load apart from the
  // Ore01 that most tests collect.
  static void Carry(Miner& miner, int ores) {
    for (int i = 0; i < ores; ++i) miner.CollectBlock(nullptr, 0.0f, "Ore02");
  }

  // Only places the miner; the trigger is noticed in a later frame, so run at least one before
  // checking.
  static void MoveTo(Miner& miner, Vector3 at) { miner.GetTransform().SetPosition(at); }

  std::shared_ptr<int64_t> now = std::make_shared<int64_t>(kNow);
  IdleMinerTable* table = nullptr;
};

// ---- Level variables -------------------------------------------------------------------------

struct RateCase {
  int maxCapacity;
  float timeToFillUp;
  float oreTick;
  const char* mineRate;
};

TEST_F(IdleMiner, TheLevelSetsTheTickAndTheRateShownPerMinute) {
  // The tick is the fill time over the capacity and the rate is 60 over the tick. For 20 ores in
  // 90 s that is 4.5 s, and 60 / 4.5 = 13.33 is shown as "13.3".
  const std::vector<RateCase> cases = {
      {60, 120.0f, 2.0f, "30.0"}, {20, 90.0f, 4.5f, "13.3"}, {10, 60.0f, 6.0f, "10.0"}, {40, 150.0f, 3.75f, "16.0"}};
  MakeMiner();
  Building_IdleMiner& building = MakeBuilding();
  Frames(1);
  for (const RateCase& c : cases) {
    // Editing the row changes nothing by itself; the tick and the capacity follow once
    // SetVariablesFromLevel reads it again.
    table->idleMinerDefinitions[0] = {0, "Ore02", c.maxCapacity, c.timeToFillUp};
    building.SetVariablesFromLevel();
    EXPECT_FLOAT_EQ(Building_IdleMiner::oreTick, c.oreTick) << c.maxCapacity << " in " << c.timeToFillUp;
    const auto& data = static_cast<Lodestride::IdleMinerUpgradeData&>(building.GetUpgradeData());
    EXPECT_EQ(data.mineRate, c.mineRate) << c.maxCapacity << " in " << c.timeToFillUp;
    EXPECT_EQ(data.oreSprite, "sprites/Ore02");
    EXPECT_EQ(building.capacityText->text, "0/" + std::to_string(c.maxCapacity));
  }
  Engine::Culture::SetDecimalSeparator(',');
  // The row is still the last case, 40 in 150 s. Only the separator changed and the level was not
  // read again, so the text must be formed when the data is asked for.
  EXPECT_EQ(static_cast<Lodestride::IdleMinerUpgradeData&>(building.GetUpgradeData()).mineRate, "16,0");
}

TEST_F(IdleMiner, MakesOneOreEveryTickUpToItsCapacity) {
  table->idleMinerDefinitions[0] = {0, "Ore01", 6, 12.0f};  // one ore every 2 s
  MakeMiner();
  Building_IdleMiner& building = MakeBuilding();
  // A frame is 0.02 s. The checks sit at 99 and 110 frames, either side of the 2 s tick, because
  // the float sum at exactly 100 frames could fall just short of it.
  Frames(99);
  EXPECT_EQ(Building_IdleMiner::numberOfOres, 0) << "1.98 s";
  Frames(11);
  EXPECT_EQ(Building_IdleMiner::numberOfOres, 1) << "2.2 s";
  // Now 550 frames, or 11 s, have run. Even if each ore took a frame more than 100, five need 505
  // frames and a sixth about 600, so 5 holds either way.
  Frames(440);
  EXPECT_EQ(Building_IdleMiner::numberOfOres, 5) << "11 s: the timer drops what passed the tick";
  EXPECT_EQ(building.capacityText->text, "5/6");
  // Time enough for about 15 more ores, while there is room for one.
  Seconds(30.0f);
  EXPECT_EQ(Building_IdleMiner::numberOfOres, 6);
}

TEST_F(IdleMiner, AnInactiveBuildingMakesNothing) {
  MakeMiner();
  Building_IdleMiner& building = MakeBuilding();
  Frames(1);
  building.SetActive(false);
  // At 2 s an ore, an active building would have made about five by now.
  Seconds(10.0f);
  EXPECT_EQ(Building_IdleMiner::numberOfOres, 0);
}

// ---- Time away -------------------------------------------------------------------------------

struct AwayCase {
  const char* what;
  int stored;
  int64_t savedTicks;
  int expected;
};
void PrintTo(const AwayCase& c, std::ostream* os) { *os << c.what; }

// A negative argument gives a time in the future, as when the clock was set back after saving.
constexpr int64_t Ago(double seconds) { return kNow - static_cast<int64_t>(seconds * kTicksPerSecond); }

// Level 0 holds 60 and makes one ore every 2 s. 51.9 s is 25.95 ticks, so 25 ores join the 10
// stored; an hour would earn 1800 and stops at 60. A time in the future earns nothing. The lowest
// tick needs care, as now minus INT64_MIN does not fit in 64 bits. In the last case -4 + 2 is -2,
// shown as 0; raising the store to 0 before crediting would give 2.
const AwayCase kAwayCases[] = {
    {"closed 50 s", 10, Ago(50), 35},
    {"closed 51.9 s", 10, Ago(51.9), 35},
    {"closed an hour", 10, Ago(3600), 60},
    {"clock set back a day", 10, Ago(-86400), 10},
    {"saved at tick 0", 10, 0, 60},
    {"saved at the lowest tick", 10, INT64_MIN, 60},
    {"saved at the highest tick", 10, INT64_MAX, 10},
    {"more stored than fit", 75, Ago(-1), 60},
    {"a negative store", -4, Ago(4), 0},
};

class IdleMinerAway : public IdleMiner, public testing::WithParamInterface<AwayCase> {};

TEST_P(IdleMinerAway, TheTimeAwayIsCreditedUpToTheCapacity) {
  const AwayCase& c = GetParam();
  SaveStatus(0, c.stored, c.savedTicks);
  MakeMiner();
  Building_IdleMiner& building = MakeBuilding();
  // One frame loads the status and adds just 0.02 s to the timer, too little to make an ore of its
  // own.
  Frames(1);
  EXPECT_EQ(Building_IdleMiner::numberOfOres, c.expected);
  EXPECT_EQ(building.capacityText->text, std::to_string(c.expected) + "/60");
}

INSTANTIATE_TEST_SUITE_P(Cases, IdleMinerAway, testing::ValuesIn(kAwayCases));

// A time away of whole ore ticks earns every one of them, at today's size of the tick count.
struct WholeTicksCase {
  const char* what;
  int maxCapacity;
  float timeToFillUp;
  // Kept in whole ticks, not seconds, so that a case can fall short by exactly one tick.
  int64_t awayTicks;
  int expected;
};
void PrintTo(const WholeTicksCase& c, std::ostream* os) { *os << c.what; }

// 225000000 ticks are 22.5 s, exactly five ticks of 4.5 s, and one tick less earns only four. Near
// 6.385e17 neighbouring doubles are 128 apart, so turning both times into doubles before
// subtracting could be off by more than the single tick these cases turn on.
const WholeTicksCase kWholeTicksCases[] = {
    {"4.5 s ticks, 22.5 s away", 10, 45.0f, 225000000, 5},
    {"4.5 s ticks, 9 s away", 10, 45.0f, 90000000, 2},
    {"2 s ticks, 6 s away", 60, 120.0f, 60000000, 3},
    {"4.5 s ticks, one tick short of 22.5 s", 10, 45.0f, 224999999, 4},
};

class IdleMinerWholeTicks : public IdleMiner, public testing::WithParamInterface<WholeTicksCase> {};

TEST_P(IdleMinerWholeTicks, EarnTheirLastOre) {
  const WholeTicksCase& c = GetParam();
  table->idleMinerDefinitions[0] = {0, "Ore01", c.maxCapacity, c.timeToFillUp};
  // No ores and a timer of 0 are stored, so the expected count comes from the time away alone.
  SaveStatus(0, 0, kNow - c.awayTicks);
  MakeMiner();
  MakeBuilding();
  Frames(1);
  EXPECT_EQ(Building_IdleMiner::numberOfOres, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, IdleMinerWholeTicks, testing::ValuesIn(kWholeTicksCases));

TEST_F(IdleMiner, SavesTheStoreTheTimerAndTheUtcTime) {
  table->idleMinerDefinitions[0] = {0, "Ore01", 6, 12.0f};
  MakeMiner();
  MakeBuilding();
  // 150 frames are 3 s: one ore at about 2 s and about 1 s left on the timer. The 0.03 allowed
  // below covers the tick being met one frame later.
  Frames(150);  // one ore, then half the next tick
  *now += 42;
  Engine::Application::Pause(scene, true);
  const std::vector<std::string> fields = Fields(StoredStatus());
  ASSERT_EQ(fields.size(), 5u) << StoredStatus();
  EXPECT_EQ(fields[0], "IdleMiner");
  EXPECT_EQ(fields[1], "0");
  EXPECT_EQ(fields[2], "1");
  EXPECT_NEAR(std::stof(fields[3]), 1.0f, 0.03f);
  // The extra 42 ticks show that the time is read at the save and not kept from the load.
  EXPECT_EQ(fields[4], std::to_string(kNow + 42));
}

class IdleMinerDamagedStatus : public IdleMiner, public testing::WithParamInterface<const char*> {};

TEST_P(IdleMinerDamagedStatus, IsReportedAndKeptUntilThereIsProgressToSave) {
  const std::string text = GetParam();
  SaveSystem::SetString(SaveKeys::IdleMinerStatus, text);
  table->idleMinerDefinitions[0] = {0, "Ore01", 6, 12.0f};
  MakeMiner();
  Building_IdleMiner& building = MakeBuilding();
  Frames(1);
  EXPECT_TRUE(Engine::Log::Contains("MineIdleMinerStatus"));
  EXPECT_TRUE(Engine::Log::Contains("\"" + text + "\""));
  EXPECT_EQ(Building_IdleMiner::numberOfOres, 0);
  EXPECT_EQ(building.currentLevel, 0);
  // Switching the building off and on must not write over the damaged text either; the check after
  // the pause covers both.
  building.SetActive(false);
  building.SetActive(true);
  // About 1 s is on the timer at the first pause, so the store is still empty. The 1.1 s that
  // follow carry it past the 2 s tick, and the ore made then is what lets the next save replace
  // the text.
  Seconds(1.0f);
  Engine::Application::Pause(scene, true);
  EXPECT_EQ(StoredStatus(), text) << "nothing to store yet";
  Seconds(1.1f);
  Engine::Application::Pause(scene, true);
  EXPECT_EQ(StoredOres(), 1);
}

// In turn: a level that is no number, a field too few, a field too many, a timer that is NaN, a
// negative timer, a negative level, a count in exponent form and a time that is no number. A
// negative ore count is not among them: the time-away cases read it and show 0.
INSTANTIATE_TEST_SUITE_P(Texts, IdleMinerDamagedStatus,
                         testing::Values("IdleMiner;two;10;0;5", "IdleMiner;0;10;0", "IdleMiner;0;10;0;5;6",
                                         "IdleMiner;0;10;NaN;5", "IdleMiner;0;10;-1;5", "IdleMiner;-1;10;0;5",
                                         "IdleMiner;0;1e3;0;5", "IdleMiner;0;10;0;soon"));

TEST_F(IdleMiner, APriceThatDoesNotReadKeepsItsTextUntilTheLevelChanges) {
  SaveSystem::SetString(SaveKeys::IdleMinerPriceDouble, "lots");
  MakeMiner();
  Building_IdleMiner& building = MakeBuilding();
  Frames(1);
  EXPECT_TRUE(Engine::Log::Contains("MineIdleMinerPriceDouble"));
  EXPECT_TRUE(Engine::Log::Contains("\"lots\""));
  // With no readable price, the building asks the full price of the next level, 100 from row 1.
  EXPECT_EQ(building.currentPrice, 100);
  Engine::Application::Pause(scene, true);
  EXPECT_EQ(SaveSystem::GetString(SaveKeys::IdleMinerPriceDouble), "lots");
  // A rise makes the old price text meaningless, so it is replaced at once by the price of the
  // level after, with no pause needed.
  building.Upgrade();
  EXPECT_EQ(SaveSystem::GetString(SaveKeys::IdleMinerPriceDouble), "300");
}

TEST_F(IdleMiner, TheOlderWholePriceIsReadWhenTheTextIsAbsent) {
  SaveSystem::SetInt(SaveKeys::IdleMinerPrice, 37);
  MakeMiner();
  Building_IdleMiner& building = MakeBuilding();
  Frames(1);
  EXPECT_EQ(building.currentPrice, 37);
  // The stored 37 is what is left to pay; the full price still comes from the table.
  EXPECT_EQ(building.currentPriceFull, 100);
  Engine::Application::Pause(scene, true);
  // The save moves the amount to the newer text key and removes the older one, so there is only
  // one price to read next time.
  EXPECT_EQ(SaveSystem::GetString(SaveKeys::IdleMinerPriceDouble), "37");
  EXPECT_FALSE(SaveSystem::HasKey(SaveKeys::IdleMinerPrice));
}

// ---- Pile ------------------------------------------------------------------------------------

struct PileCase {
  int capacity;
  int stored;
  int pieces;
};
void PrintTo(const PileCase& c, std::ostream* os) { *os << c.stored << " of " << c.capacity; }

class IdleMinerPile : public IdleMiner, public testing::WithParamInterface<PileCase> {};

TEST_P(IdleMinerPile, ShowsTheStoresShareAndNeverMorePiecesThanOres) {
  const PileCase& c = GetParam();
  // Filling takes a million seconds here, so no ore is made during the test and the count stays as
  // stored. Other tests use the same value for the same reason.
  table->idleMinerDefinitions[0] = {0, "Ore01", c.capacity, 1e6f};
  SaveStatus(0, c.stored, kNow);
  MakeMiner();
  Building_IdleMiner& building = MakeBuilding();
  Frames(1);
  EXPECT_EQ(LivePile(building), c.pieces);
  for (const auto& piece : building.visualOres) {
    EXPECT_EQ(piece->GetTransform().Parent(), building.rootVisualsPosition.Get());
    EXPECT_EQ(piece->id, "Ore01");
  }
}

// The full pile is 60 pieces. 60 of 120 shows 30, and halves go to the even number: 3 of 120 is
// 1.5 and shows 2, 5 of 120 is 2.5 and shows 2. A single ore still shows one piece. With a
// capacity of 10 the share of 3 would be 18, so the ore count limits it to 3.
INSTANTIATE_TEST_SUITE_P(Cases, IdleMinerPile,
                         testing::Values(PileCase{120, 0, 0}, PileCase{120, 1, 1}, PileCase{120, 2, 1},
                                         PileCase{120, 3, 2}, PileCase{120, 5, 2}, PileCase{120, 60, 30},
                                         PileCase{120, 120, 60}, PileCase{10, 1, 1}, PileCase{10, 3, 3},
                                         PileCase{10, 10, 10}, PileCase{60, 59, 59}));

TEST_F(IdleMiner, PilePiecesFillLayersFromTheFrontRowAlternatingAroundTheCentre) {
  table->idleMinerDefinitions[0] = {0, "Ore01", 60, 1e6f};
  SaveStatus(0, 60, kNow);
  MakeMiner();
  Building_IdleMiner& building = MakeBuilding();
  Frames(1);
  ASSERT_EQ(building.visualOres.size(), 60u);
  // A row has 4 places and a layer 5 rows, so 20 pieces. Index 45 is two full layers plus 5: the
  // second row, second place, giving x 0.25, height 1.0 and depth 0.5.
  const std::vector<std::pair<int, Vector3>> places = {
      {0, {-0.25f, 0.0f, 0.0f}}, {1, {0.25f, 0.0f, 0.0f}},  {2, {-0.75f, 0.0f, 0.0f}}, {3, {0.75f, 0.0f, 0.0f}},
      {4, {-0.25f, 0.0f, 0.5f}}, {19, {0.75f, 0.0f, 2.0f}}, {20, {-0.25f, 0.5f, 0.0f}}, {45, {0.25f, 1.0f, 0.5f}},
  };
  for (const auto& [index, place] : places) {
    EXPECT_THAT(building.visualOres[index]->GetTransform().LocalPosition(), NearVector(place)) << index;
  }
  // The offsets are asked for directly, so the pieces already placed don't matter. With a width of
  // 3 the third place is still -0.75, and index 3 starts the next row.
  building.width = 3;
  EXPECT_THAT(building.PileOffset(0), NearVector(Vector3{-0.25f, 0.0f, 0.0f})) << "odd widths too";
  EXPECT_THAT(building.PileOffset(2), NearVector(Vector3{-0.75f, 0.0f, 0.0f}));
  EXPECT_THAT(building.PileOffset(3), NearVector(Vector3{-0.25f, 0.0f, 0.5f}));
}

// ---- Collecting ------------------------------------------------------------------------------

TEST_F(IdleMiner, WalkingOntoTheBuildingFliesThePileAndCollectsTheRestByName) {
  table->idleMinerDefinitions[0] = {0, "Ore01", 125, 1e6f};
  SaveStatus(0, 25, kNow);
  Miner& miner = MakeMiner();
  Building_IdleMiner& building = MakeBuilding();
  Frames(1);
  // 25 of 125 is a fifth, and a fifth of 60 pieces is 12. The other 13 ores have no piece and are
  // collected by name.
  ASSERT_EQ(LivePile(building), 12);
  std::vector<CollectableOre*> pile;
  // The pieces are noted before collecting, because the building's own list is empty afterwards.
  for (const auto& piece : building.visualOres) pile.push_back(piece.Get());
  MoveTo(miner, {0.0f, 0.0f, 0.0f});
  Frames(1);
  EXPECT_EQ(miner.BlocksCollected(), 25);
  ASSERT_EQ(miner.blocksInBackpack.size(), 25u);
  for (int i = 0; i < 12; ++i) {
    EXPECT_EQ(miner.blocksInBackpack[i].Get(), pile[11 - i]) << "pile pieces fly first, last made first";
  }
  EXPECT_EQ(Building_IdleMiner::numberOfOres, 0);
  EXPECT_TRUE(building.visualOres.empty());
  EXPECT_EQ(building.capacityText->text, "0/125");
  // Collecting saves by itself; no pause has run in this test.
  EXPECT_EQ(StoredOres(), 0);
  Seconds(kFlight + 0.1f);
  EXPECT_EQ(miner.blocksInBackpack[0]->GetTransform().Parent(), miner.backpackRootObj.Get());
}

TEST_F(IdleMiner, ANearlyFullStackTakesOnlyItsRoomAndTheRestStaysStored) {
  table->idleMinerDefinitions[0] = {0, "Ore01", 125, 1e6f};
  SaveStatus(0, 25, kNow);
  Miner& miner = MakeMiner(10);
  Frames(1);
  // Seven carried out of ten leaves room for three, so 22 of the 25 stored must stay.
  Carry(miner, 7);
  Building_IdleMiner& building = MakeBuilding();
  Frames(1);
  std::vector<CollectableOre*> pile;
  for (const auto& piece : building.visualOres) pile.push_back(piece.Get());
  MoveTo(miner, {0.0f, 0.0f, 0.0f});
  Frames(1);
  EXPECT_EQ(miner.BlocksCollected(), 10);
  // The three taken are pieces 11, 10 and 9, last made first, so piece 9 ends on top.
  EXPECT_EQ(miner.blocksInBackpack.back().Get(), pile[9]);
  EXPECT_EQ(Building_IdleMiner::numberOfOres, 22);
  // 22 of 125 is 10.56 pieces, rounded to 11. Nine of the old twelve are left, so two are made
  // anew, and piece 0 must be the same object as before.
  EXPECT_EQ(LivePile(building), 11) << "the pile follows the 22 left";
  EXPECT_EQ(building.visualOres[0].Get(), pile[0]);
  EXPECT_EQ(StoredOres(), 22);
  EXPECT_EQ(building.capacityText->text, "22/125");

  // The miner leaves for a frame so that coming back counts as a new arrival on the trigger.
  MoveTo(miner, {0.0f, 0.0f, -20.0f});
  Frames(1);
  miner.ApplyMagnetBuffForTime(10);
  MoveTo(miner, {0.0f, 0.0f, 0.0f});
  Frames(1);
  EXPECT_EQ(miner.BlocksCollected(), 32) << "the magnet lifts the capacity";
  EXPECT_EQ(Building_IdleMiner::numberOfOres, 0);
}

TEST_F(IdleMiner, OnlyThePlayerOnTheBuildingItselfCollects) {
  table->idleMinerDefinitions[0] = {0, "Ore01", 60, 1e6f};
  SaveStatus(0, 10, kNow);
  Miner& miner = MakeMiner();
  MakeBuilding();
  SceneObject& cart = scene.CreateObject("Cart");
  cart.GetTransform().SetPosition({0.0f, 0.0f, -20.0f});
  cart.AddComponent<Engine::SphereCollider>().radius = 0.5f;
  cart.AddComponent<Engine::Rigidbody>().isKinematic = true;
  Frames(1);
  // Half a unit up, the cart's sphere lies well inside the box, so what stops it from collecting
  // is that it is not the player.
  cart.GetTransform().SetPosition({0.0f, 0.5f, 0.0f});
  Frames(2);
  EXPECT_EQ(Building_IdleMiner::numberOfOres, 10) << "an untagged body";
  MoveTo(miner, {5.0f, 0.0f, 0.0f});
  Frames(2);
  EXPECT_EQ(Building_IdleMiner::numberOfOres, 10) << "the paying range";
  EXPECT_EQ(miner.BlocksCollected(), 0);
  // The player at the right place does collect, which shows that the checks above did not pass
  // merely because nothing could.
  MoveTo(miner, {0.0f, 0.0f, 0.0f});
  Frames(1);
  EXPECT_EQ(miner.BlocksCollected(), 10);
}

TEST_F(IdleMiner, AnInactiveBuildingHandsNothingOver) {
  table->idleMinerDefinitions[0] = {0, "Ore01", 60, 1e6f};
  SaveStatus(0, 10, kNow);
  Miner& miner = MakeMiner();
  Building_IdleMiner& building = MakeBuilding();
  Frames(1);
  building.SetActive(false);
  MoveTo(miner, {0.0f, 0.0f, 0.0f});
  Frames(1);
  EXPECT_EQ(miner.BlocksCollected(), 0);
  EXPECT_EQ(Building_IdleMiner::numberOfOres, 10);
}

// ---- Several buildings -----------------------------------------------------------------------

TEST_F(IdleMiner, TwoBuildingsShareOneGeneratorAndCollectingAtOneClearsBoth) {
  table->idleMinerDefinitions[0] = {0, "Ore01", 60, 120.0f};
  Miner& miner = MakeMiner();
  Building_IdleMiner& first = MakeBuilding("First", {0.0f, 0.0f, 0.0f});
  Building_IdleMiner& second = MakeBuilding("Second", {0.0f, 0.0f, 40.0f});
  SetInstances({&first, &second});
  Frames(550);
  // 11 s at 2 s an ore makes 5. If each building ran the shared timer, the store would have filled
  // about twice as fast.
  EXPECT_EQ(Building_IdleMiner::numberOfOres, 5) << "once a frame, not once per building";
  EXPECT_EQ(LivePile(first), 5);
  EXPECT_EQ(LivePile(second), 5);
  EXPECT_EQ(second.capacityText->text, "5/60");
  second.SetActive(false);  // its own frame step no longer tidies its pile
  MoveTo(miner, {0.0f, 0.0f, 0.0f});
  Frames(1);
  EXPECT_EQ(miner.BlocksCollected(), 5);
  EXPECT_EQ(LivePile(first), 0);
  EXPECT_EQ(LivePile(second), 0);
  EXPECT_EQ(second.capacityText->text, "0/60");
}

TEST_F(IdleMiner, ABuildingBehindTheSharedLevelFollowsItAndNeverSavesItsOwn) {
  MakeMiner();
  Building_IdleMiner& first = MakeBuilding("First", {0.0f, 0.0f, 0.0f});
  Building_IdleMiner& second = MakeBuilding("Second", {0.0f, 0.0f, 40.0f});
  SetInstances({&first, &second});
  Frames(1);
  first.Upgrade();
  EXPECT_EQ(Building_IdleMiner::sharedCurrentLevel, 1);
  EXPECT_EQ(second.upgradeText->text, "$300");
  // Called on the second building alone, so the level found in the store afterwards can't come
  // from the first one saving.
  second.OnApplicationPause(true);
  EXPECT_EQ(Fields(StoredStatus()).at(1), "1");
  EXPECT_EQ(second.currentLevel, 1);
  EXPECT_EQ(second.currentPrice, 300);
}

// ---- Levels ----------------------------------------------------------------------------------

TEST_F(IdleMiner, ALevelRiseCollectsTheOldOreFirstThenTakesTheNewLevel) {
  table->idleMinerDefinitions[0] = {0, "Ore01", 60, 1e6f};
  SaveStatus(0, 5, kNow);
  // The stack has room for two of the five stored ores, so the rise has to deal with a remainder.
  // The miner stands far off, which shows that a rise collects wherever the player is.
  Miner& miner = MakeMiner(2);
  Building_IdleMiner& building = MakeBuilding();
  std::vector<int> raised;
  Building_IdleMiner::OnUpgrade.Subscribe([&raised](Lodestride::UpgradeData& data) { raised.push_back(data.level); });
  Frames(1);
  building.Upgrade();
  ASSERT_EQ(miner.CarriedOres().size(), 1u);
  EXPECT_EQ(miner.CarriedOres()[0].name, "Ore01");
  EXPECT_EQ(miner.BlocksCollected(), 2);
  EXPECT_EQ(Building_IdleMiner::miningOre.Get(), "Ore02");
  // The three ores left over take on the new level's ore: their pieces become Ore02 and the label
  // counts them against the new capacity of 20.
  EXPECT_EQ(Building_IdleMiner::numberOfOres, 3) << "what the stack had no room for stays";
  for (const auto& piece : building.visualOres) EXPECT_EQ(piece->id, "Ore02");
  EXPECT_EQ(building.capacityText->text, "3/20");
  EXPECT_EQ(building.currentPrice, 300);
  EXPECT_EQ(building.upgradeText->text, "$300");
  EXPECT_THAT(raised, testing::ElementsAre(1));
  EXPECT_EQ(Fields(StoredStatus()).at(1), "1");
}

TEST_F(IdleMiner, PayingTheLastLevelShowsMaxAndLaterVisitsDoNothing) {
  // Level 2 is the last row and 5 is left to pay, so a short stay in the range finishes it.
  SaveStatus(2, 0, kNow);
  SaveSystem::SetDouble(SaveKeys::IdleMinerPriceDouble, 5);
  SaveSystem::SetDouble(SaveKeys::CurrencyDouble, 1000);
  Miner& miner = MakeMiner();
  // The coin balance is stored before its manager is created, since the manager reads it when it
  // loads.
  scene.BeginLoad();
  scene.CreateObject("Coins").AddComponent<Lodestride::CurrencyManager>();
  scene.FinishLoad();
  Building_IdleMiner& building = MakeBuilding();
  int screens = 0;
  Building_IdleMiner::OnMustShowScreen.Subscribe(
      [&screens](Lodestride::UpgradeData&, Lodestride::Building_Upgradable&) { ++screens; });
  Frames(1);
  MoveTo(miner, {5.0f, 0.0f, 0.0f});
  Seconds(0.5f);
  // One past the last row, index 2. Code that looks up the row of the current level has to allow
  // for this value.
  EXPECT_EQ(building.currentLevel, 3);
  EXPECT_EQ(building.upgradeText->text, "MAX");
  EXPECT_FALSE(building.isPaying);
  EXPECT_EQ(Lodestride::CurrencyManager::Currency(), 995);
  EXPECT_EQ(screens, 1);
  // Leaving and entering again gives the range a fresh visit, which must neither take coins nor
  // open the screen a second time.
  MoveTo(miner, {0.0f, 0.0f, -20.0f});
  Frames(2);
  MoveTo(miner, {5.0f, 0.0f, 0.0f});
  Seconds(0.5f);
  EXPECT_FALSE(building.isPaying);
  EXPECT_EQ(screens, 1);
  EXPECT_EQ(Lodestride::CurrencyManager::Currency(), 995);
  EXPECT_EQ(Fields(StoredStatus()).at(1), "3");
}

// ---- Tutorial --------------------------------------------------------------------------------

TEST_F(IdleMiner, BeforeTheToolUpgradeStepTheBuildingStaysHidden) {
  // Replaces the 1 stored by the fixture, and must come before the building is made, which reads
  // it as it starts.
  SaveSystem::SetInt(SaveKeys::Tutorial5Shown, 0);
  MakeMiner();
  Building_IdleMiner& building = MakeBuilding();
  Frames(1);
  SceneObject& model = *building.activeOnlyObjects[0];
  EXPECT_FALSE(model.ActiveSelf());
  // Raises the tutorial's own event; the model appears during the call, with no frame in between.
  Lodestride::TutorialManager::OnToolUpgradeTutorialActivated.Invoke();
  EXPECT_TRUE(model.ActiveSelf());
}

}  // namespace
