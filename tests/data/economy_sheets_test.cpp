// The economy loader: the shipped economy loads and is playable, a small content folder fills
// every table field from its sheet or economy.json, and each kind of broken content is refused
// with file, row and column named, all problems of a folder at once.
#include "data/economy_sheets.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using Lodestride::DataHolder;
using Lodestride::EconomySheets;
using testing::HasSubstr;

namespace fs = std::filesystem;

const char* const kOreSheet = "sheets/Ore Table.csv";
const char* const kPickaxeSheet = "sheets/Pickaxe Upgrade.csv";
const char* const kStackSheet = "sheets/Stack Upgrade.csv";
const char* const kIdleSheet = "sheets/Idle Miner Upgrade.csv";
const char* const kEconomyJson = "data/economy.json";

// The JSON object of one ore, with the ore's name as the ending of all five asset names: Ore02
// gives OreIcon_Ore02, OrePiece_Ore02 and so on. A case can therefore pick out one ore's field by
// its value.
std::string OreAssets(const std::string& ore) {
  return "{\"hudSprite\": \"OreIcon_" + ore + "\", \"oreMaterial\": \"OrePiece_" + ore +
         "\", \"blockMaterial\": \"Block_" + ore + "\", \"rockInsideMaterial\": \"RockInside_" +
         ore + "\", \"hitEffectName\": \"HitEffect_" + ore + "\"}";
}

// A small economy that loads without a problem; each broken case changes one file of it.
std::map<std::string, std::string> ValidContent() {
  // The broken cases search these texts for exact snippets and expect fixed row numbers, so a
  // change here can move both. The header is row 1 and level 0 is row 2, which puts pickaxe level
  // 2 in row 4. The first backpack holds 25 and the first pickaxe upgrade costs 25, exactly at the
  // limit the loader accepts, so raising that price or lowering that capacity adds an error.
  return {
      {kEconomyJson,
       "{\"pickaxeTable\": {\"priceInfiniteMultiplier\": 1.5, \"damageInfiniteMultiplier\": 1.25},\n"
       " \"stackCapacityTable\": {\"priceInfiniteMultiplier\": 1.3, "
       "\"capacityInfiniteMultiplier\": 1.1, \"stackThresholdForInflation\": 100, "
       "\"inflationMultiplier\": 1.2},\n"
       " \"oreTable\": {\"Ore01\": " + OreAssets("Ore01") + ",\n \"Ore02\": " + OreAssets("Ore02") +
       "}}\n"},
      {kOreSheet, "Ore,Health,Ore Worth,Price\nOre01,20,2,1\nOre02,50,3,2.5\n"},
      {kPickaxeSheet, "Level,Price,Damage\n0,0,10\n1,25,12.5\n2,40,15\n"},
      {kStackSheet, "Level,Price,Capacity\n0,0,25\n1,20,30\n"},
      {kIdleSheet,
       "Level,Price,Mining Ore,Max Capacity,Time to Fill Up\n0,0,Ore01,10,60\n1,100,Ore02,20,90.5\n"},
  };
}

// Puts the loader's errors into a failure message, one to a line, so a test that fails shows what
// was reported.
std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// One way to spoil the valid content: in `file`, the text `from` becomes `to`, and the load must
// then report `expected`. ExpectRefused carries it out.
struct BrokenCase {
  const char* what;
  const char* file;
  std::string from;  // empty: the whole file
  std::string to;
  std::vector<std::string> expected;  // each names file, row and column (or the JSON field)
};

// Gives each test a temporary content folder that starts out valid. Tests spoil it with Write or
// Replace and then call Load, which reads the folder anew each time.
class EconomySheetsTest : public testing::Test {
 protected:
  // One folder per test and process, so suites run in parallel never share one.
  fs::path folder = fs::temp_directory_path() /
                    ("lodestride_economy_" + std::to_string(::getpid()) + "_" +
                     testing::UnitTest::GetInstance()->current_test_info()->name());

  void SetUp() override {
    // The folders must exist before the first Write, since an ofstream creates a file but not the
    // directory around it.
    fs::create_directories(folder / "sheets");
    fs::create_directories(folder / "data");
    WriteValidContent();
  }
  // GoogleTest also runs this after a failed assertion in the test, so a failing test leaves no
  // folder behind.
  void TearDown() override { fs::remove_all(folder); }

  // Writes all five files again, which undoes whatever an earlier case in the same test changed or
  // removed.
  void WriteValidContent() {
    for (const auto& [file, text] : ValidContent()) Write(file, text);
  }

  void Write(const std::string& file, const std::string& text) {
    // The stream is a temporary, so it is flushed and closed at the end of this statement and a
    // Load right after it sees the whole text. Opening it also empties the file, so nothing of a
    // longer old text remains.
    std::ofstream(folder / file, std::ios::binary) << text;
  }

  // The valid text of `file` with `from` replaced by `to`.
  void Replace(const std::string& file, const std::string& from, const std::string& to) {
    // Starts from the valid text and not from the file on disk, so a second Replace on the same
    // file drops the first one's change.
    std::string text = ValidContent().at(file);
    const size_t at = text.find(from);
    // Stops a case whose snippet no longer occurs in the valid content. Without it the case would
    // not break the file it means to break.
    ASSERT_NE(at, std::string::npos) << from;
    // Just the first occurrence is replaced, so `from` must be long enough to single out its
    // place: "priceInfiniteMultiplier" stands in two tables, and the value 1.5 after it picks the
    // pickaxe's.
    Write(file, text.replace(at, from.size(), to));
  }

  EconomySheets::Result Load() { return EconomySheets::Load(folder.string()); }

  /// The valid content broken as `c` says is refused with exactly its errors, in order.
  void ExpectRefused(const BrokenCase& c) {
    // Cases run one after another in the same folder, so the file spoiled by the last case has to
    // be restored first.
    WriteValidContent();
    if (c.from.empty()) {
      Write(c.file, c.to);
    } else {
      Replace(c.file, c.from, c.to);
    }
    const EconomySheets::Result result = Load();
    EXPECT_FALSE(result.dataHolder.has_value()) << c.what;
    // The count must match exactly, so one fault may not bring further errors with it. The
    // assertion also keeps the loop below inside both lists; when it fails it leaves this helper,
    // and the caller goes on with its next case.
    ASSERT_EQ(result.errors.size(), c.expected.size()) << c.what << ":\n" << Joined(result.errors);
    for (size_t i = 0; i < c.expected.size(); ++i) {
      // A fragment is enough here, because the full message starts with the path of the temporary
      // folder, which differs from run to run.
      EXPECT_THAT(result.errors[i], HasSubstr(c.expected[i])) << c.what;
    }
  }
};

// The economy the game ships; every test starts from a load without a single problem.
class ShippedEconomyTest : public testing::Test {
 protected:
  // Loaded when the fixture is constructed, before SetUp, and once for each test.
  EconomySheets::Result result = EconomySheets::Load(LODESTRIDE_SOURCE_DIR "/content");

  void SetUp() override {
    ASSERT_TRUE(result.errors.empty()) << Joined(result.errors);
    ASSERT_TRUE(result.dataHolder.has_value());
  }

  // Dereferences the optional without a check of its own; SetUp has already stopped the test if it
  // is empty.
  const DataHolder& Holder() const { return *result.dataHolder; }
};

TEST_F(ShippedEconomyTest, OresGetHarderAndWorthMore) {
  const DataHolder& holder = Holder();
  const auto& ores = holder.oreTable.definitionsDictionary;
  ASSERT_GE(ores.size(), 8u);
  const Lodestride::OreDefinition* previous = nullptr;
  // Goes by number and not by the map's own order, so the names must run without a gap from Ore01
  // up to the number of ores.
  for (int index = 1; index <= static_cast<int>(ores.size()); ++index) {
    // Pads to two digits: 1 gives Ore01 and 10 gives Ore10.
    const std::string name = std::string("Ore") + (index < 10 ? "0" : "") + std::to_string(index);
    // Asserted before at(), which would throw on an unknown name.
    ASSERT_EQ(ores.count(name), 1u) << name;
    const Lodestride::OreDefinition& ore = ores.at(name);
    EXPECT_GE(ore.blockOreWorth, 2) << name;
    EXPECT_LE(ore.blockOreWorth, 5) << name;
    EXPECT_EQ(ore.hitEffectName, "HitEffect_" + name);
    // The first ore has nothing to be compared with. Later ones must be strictly above the one
    // before in both health and price, so equal neighbours fail.
    if (previous) {
      EXPECT_GT(ore.blockHp, previous->blockHp) << name;
      EXPECT_GT(ore.price, previous->price) << name;
    }
    previous = &ore;
  }
}

TEST_F(ShippedEconomyTest, LevelTablesGrowSmoothlyFromAQuickFirstUpgrade) {
  const DataHolder& holder = Holder();
  const auto& pickaxe = holder.pickaxeTable.upgrades;
  const auto& stack = holder.stackCapacityTable.upgrades;
  // The sizes are exact, so adding or removing a level in a shipped sheet means changing these
  // numbers too.
  ASSERT_EQ(pickaxe.size(), 30u);
  ASSERT_EQ(stack.size(), 20u);
  ASSERT_EQ(holder.idleMinerTable.idleMinerDefinitions.size(), 10u);
  for (size_t level = 1; level < pickaxe.size(); ++level) {
    EXPECT_GT(pickaxe[level].damage, pickaxe[level - 1].damage) << "pickaxe " << level;
    EXPECT_GT(pickaxe[level].price, pickaxe[level - 1].price) << "pickaxe " << level;
    // Caps the step between two levels at half as much again: after a damage of 10 the next may be
    // 15 at most.
    EXPECT_LE(pickaxe[level].damage, pickaxe[level - 1].damage * 1.5) << "pickaxe " << level;
  }
  for (size_t level = 1; level < stack.size(); ++level) {
    EXPECT_GT(stack[level].capacity, stack[level - 1].capacity) << "stack " << level;
    EXPECT_GT(stack[level].price, stack[level - 1].price) << "stack " << level;
  }
  EXPECT_GE(stack[0].capacity, 10);
  EXPECT_LE(stack[0].capacity, 15);
  // The first pickaxe upgrade costs at most three full backpacks of the first ore.
  const double firstLoad =
      stack[0].capacity * holder.oreTable.definitionsDictionary.at("Ore01").price;
  // With a capacity of 12 and an ore price of 1, for example, a full load is worth 12 and the
  // upgrade may cost up to 36.
  EXPECT_LE(pickaxe[1].price, 3 * firstLoad);
}

TEST_F(ShippedEconomyTest, IdleMinersProduceKnownOresAndGrowthStaysModerate) {
  const DataHolder& holder = Holder();
  for (const auto& idle : holder.idleMinerTable.idleMinerDefinitions) {
    // An idle miner names its ore as text, so the name has to be a key of the ore table for a
    // lookup to find it.
    EXPECT_EQ(holder.oreTable.definitionsDictionary.count(idle.miningOre), 1u) << idle.miningOre;
  }
  for (float multiplier :
       {holder.pickaxeTable.priceInfiniteMultiplier, holder.pickaxeTable.damageInfiniteMultiplier,
        holder.stackCapacityTable.priceInfiniteMultiplier,
        holder.stackCapacityTable.capacityInfiniteMultiplier,
        holder.stackCapacityTable.inflationMultiplier}) {
    // The bounds are float literals like the values. A multiplier of exactly 1.1 in the JSON
    // becomes the same float as 1.1f and passes.
    EXPECT_GE(multiplier, 1.1f);
    EXPECT_LE(multiplier, 1.5f);
  }
}

TEST_F(EconomySheetsTest, FillsEveryTableFromSheetsAndEconomyJson) {
  const EconomySheets::Result result = Load();
  ASSERT_TRUE(result.errors.empty()) << Joined(result.errors);
  // A reference into result, which therefore has to stay alive for the rest of the test.
  const DataHolder& holder = *result.dataHolder;

  const Lodestride::OreDefinition& ore = holder.oreTable.definitionsDictionary.at("Ore02");
  EXPECT_EQ(ore.blockHp, 50);
  EXPECT_EQ(ore.blockOreWorth, 3);
  EXPECT_EQ(ore.price, 2.5);
  EXPECT_EQ(ore.hudSprite, "OreIcon_Ore02");
  EXPECT_EQ(ore.oreMaterial, "OrePiece_Ore02");
  EXPECT_EQ(ore.blockMaterial, "Block_Ore02");
  EXPECT_EQ(ore.rockInsideMaterial, "RockInside_Ore02");
  EXPECT_EQ(ore.hitEffectName, "HitEffect_Ore02");

  EXPECT_EQ(holder.pickaxeTable.priceInfiniteMultiplier, 1.5f);
  EXPECT_EQ(holder.pickaxeTable.damageInfiniteMultiplier, 1.25f);
  EXPECT_EQ(holder.pickaxeTable.GetLevelDamage(1), 12.5);
  // Level 3 lies past the last row, level 2 at a price of 40, so the price is carried on with the
  // multiplier: 40 * 1.5 = 60.
  EXPECT_EQ(holder.pickaxeTable.GetLevelPrice(3), 60);

  // The f matters: 1.3 has no exact binary form, so the float 1.3f and the double 1.3 are
  // different numbers and EXPECT_EQ would fail on the latter.
  EXPECT_EQ(holder.stackCapacityTable.priceInfiniteMultiplier, 1.3f);
  EXPECT_EQ(holder.stackCapacityTable.capacityInfiniteMultiplier, 1.1f);
  EXPECT_EQ(holder.stackCapacityTable.stackThresholdForInflation, 100);
  EXPECT_EQ(holder.stackCapacityTable.inflationMultiplier, 1.2f);
  EXPECT_EQ(holder.stackCapacityTable.GetLevelCapacity(1), 30);

  EXPECT_EQ(holder.idleMinerTable.GetLevelMiningOre(1), "Ore02");
  EXPECT_EQ(holder.idleMinerTable.GetLevelMaxCapacity(1), 20);
  EXPECT_EQ(holder.idleMinerTable.GetLevelTimeToFillUp(1), 90.5f);
  EXPECT_EQ(holder.idleMinerTable.GetLevelPrice(1), 100);
}

TEST_F(EconomySheetsTest, LevelRowsMayComeInAnyOrderAmongBlankRowsAndNotes) {
  // Columns are found by their header, so Damage may stand before Price and the extra Notes column
  // does no harm. The rows come as levels 2, 0 and 1 with a blank one between, and each must land
  // at the index of its level.
  Write(kPickaxeSheet, "Notes,Level,Damage,Price\nbest,2,15,40\n,,,\nfirst,0,10,0\n,1,12.5,25\n");
  const EconomySheets::Result result = Load();
  ASSERT_TRUE(result.errors.empty()) << Joined(result.errors);
  const auto& upgrades = result.dataHolder->pickaxeTable.upgrades;
  ASSERT_EQ(upgrades.size(), 3u);
  EXPECT_EQ(upgrades[0].damage, 10);
  EXPECT_EQ(upgrades[1].price, 25);
  EXPECT_EQ(upgrades[2].damage, 15);
}

// Each case is a single fault. Sheet errors read file:row:column, with the header as row 1; a
// surplus cell has no header to name it, so its position stands there instead, as in 3:4. An empty
// sheet is reported at row 2, where its first row would be. Errors in economy.json give the path
// of the field.
std::vector<BrokenCase> BrokenCases() {
  const std::string pickaxeHeader = "Level,Price,Damage\n";
  const std::string idleHeader = "Level,Price,Mining Ore,Max Capacity,Time to Fill Up\n";
  const std::string oreHeader = "Ore,Health,Ore Worth,Price\n";
  // Missing levels are reported as one range: 4 after 0 gives "levels 1 to 3", and the largest int
  // after 0 still gives one line, not billions. Renaming Ore02 to Ore2 in economy.json is the case
  // with two errors, because the sheet's Ore02 row then has no definition either.
  return {
      {"missing column", kPickaxeSheet, "", "Level,Price\n0,0\n1,25\n",
       {"Pickaxe Upgrade.csv:1:Damage: missing column"}},
      {"a price that is not a number", kStackSheet, "1,20,30", "1,twenty,30",
       {"Stack Upgrade.csv:3:Price: \"twenty\" is not a number"}},
      {"an empty cell", kStackSheet, "1,20,30", "1,,30",
       {"Stack Upgrade.csv:3:Price: \"\" is not a number"}},
      {"an infinite price", kPickaxeSheet, "2,40,15", "2,Infinity,15",
       {"Pickaxe Upgrade.csv:4:Price: \"Infinity\" is not a number"}},
      {"a capacity that is not whole", kStackSheet, "1,20,30", "1,20,30.5",
       {"Stack Upgrade.csv:3:Capacity: \"30.5\" is not a whole number"}},
      {"a level that is not whole", kPickaxeSheet, "2,40,15", "1.5,40,15",
       {"Pickaxe Upgrade.csv:4:Level: \"1.5\" is not a whole number"}},
      {"a negative level", kPickaxeSheet, "2,40,15", "-1,40,15",
       {"Pickaxe Upgrade.csv:4:Level: \"-1\" must not be negative"}},
      {"a duplicate level", kPickaxeSheet, "2,40,15", "1,40,15",
       {"Pickaxe Upgrade.csv:4:Level: level 1 is already in row 3"}},
      {"a gap in levels", kPickaxeSheet, "2,40,15", "3,40,15",
       {"Pickaxe Upgrade.csv:4:Level: level 2 is missing before level 3"}},
      {"levels not starting at 0", kStackSheet, "", "Level,Price,Capacity\n1,20,15\n2,30,18\n",
       {"Stack Upgrade.csv:2:Level: level 0 is missing before level 1"}},
      {"a run of missing levels", kPickaxeSheet, "", pickaxeHeader + "0,0,10\n4,40,15\n",
       {"Pickaxe Upgrade.csv:3:Level: levels 1 to 3 are missing before level 4"}},
      {"the largest level", kPickaxeSheet, "", pickaxeHeader + "0,0,10\n2147483647,40,15\n",
       {"Pickaxe Upgrade.csv:3:Level: levels 1 to 2147483646 are missing before level 2147483647"}},
      {"a level beyond any int", kPickaxeSheet, "2,40,15", "2147483648,40,15",
       {"Pickaxe Upgrade.csv:4:Level: \"2147483648\" is not a whole number"}},
      {"a table with no rows", kStackSheet, "", "Level,Price,Capacity\n",
       {"Stack Upgrade.csv:2:Level: the sheet has no rows"}},
      {"a table of blank rows", kIdleSheet, "", idleHeader + ",,,,\n,,,,\n",
       {"Idle Miner Upgrade.csv:2:Level: the sheet has no rows"}},
      {"zero damage", kPickaxeSheet, "1,25,12.5", "1,25,0",
       {"Pickaxe Upgrade.csv:3:Damage: \"0\" must be above 0"}},
      {"a negative price", kPickaxeSheet, "1,25,12.5", "1,-25,12.5",
       {"Pickaxe Upgrade.csv:3:Price: \"-25\" must not be negative"}},
      {"zero stack capacity", kStackSheet, "1,20,30", "1,20,0",
       {"Stack Upgrade.csv:3:Capacity: \"0\" must be above 0"}},
      {"an unknown mining ore", kIdleSheet, "Ore02,20", "Ore09,20",
       {"Idle Miner Upgrade.csv:3:Mining Ore: \"Ore09\" is not an ore of the economy"}},
      {"zero idle capacity", kIdleSheet, "Ore02,20", "Ore02,0",
       {"Idle Miner Upgrade.csv:3:Max Capacity: \"0\" must be above 0"}},
      {"zero fill time", kIdleSheet, "Ore01,10,60", "Ore01,10,0",
       {"Idle Miner Upgrade.csv:2:Time to Fill Up: \"0\" must be above 0"}},
      {"a bad ore name", kOreSheet, "", oreHeader + "Ore01,20,2,1\nOre02,50,3,2.5\nGold,80,3,4\n",
       {"Ore Table.csv:4:Ore: \"Gold\" is not an ore name (\"Ore\" and two digits)"}},
      {"an ore row given twice", kOreSheet, "", oreHeader + "Ore01,20,2,1\nOre02,50,3,2.5\nOre01,9,2,1\n",
       {"Ore Table.csv:4:Ore: Ore01 is already in row 2"}},
      {"zero block health", kOreSheet, "Ore02,50", "Ore02,0",
       {"Ore Table.csv:3:Health: \"0\" must be above 0"}},
      {"no ore pieces per block", kOreSheet, "Ore02,50,3", "Ore02,50,0",
       {"Ore Table.csv:3:Ore Worth: \"0\" must be above 0"}},
      {"an ore row that economy.json does not define", kOreSheet, "", oreHeader +
       "Ore01,20,2,1\nOre02,50,3,2.5\nOre03,80,3,4\n",
       {"Ore Table.csv:4:Ore: Ore03 is not an ore of "}},
      {"an ore of economy.json without a row", kOreSheet, "", oreHeader + "Ore01,20,2,1\n",
       {"economy.json: oreTable.Ore02: has no row in "}},
      {"a row with a cell too many", kPickaxeSheet, "1,25,12.5", "1,25,12.5,7",
       {"Pickaxe Upgrade.csv:3:4: the row has 4 cells, the header 3"}},
      {"a missing growth multiplier", kEconomyJson, "\"damageInfiniteMultiplier\"",
       "\"damageMultiplier\"", {"economy.json: pickaxeTable.damageInfiniteMultiplier: missing"}},
      {"a zero growth multiplier", kEconomyJson, "\"capacityInfiniteMultiplier\": 1.1",
       "\"capacityInfiniteMultiplier\": 0",
       {"economy.json: stackCapacityTable.capacityInfiniteMultiplier: must be a number above 0"}},
      {"a multiplier given as text", kEconomyJson, "\"priceInfiniteMultiplier\": 1.5",
       "\"priceInfiniteMultiplier\": \"1.5\"",
       {"economy.json: pickaxeTable.priceInfiniteMultiplier: must be a number above 0"}},
      {"a threshold that is not whole", kEconomyJson, "\"stackThresholdForInflation\": 100",
       "\"stackThresholdForInflation\": 99.5",
       {"economy.json: stackCapacityTable.stackThresholdForInflation: must be a whole number"}},
      {"a missing asset name", kEconomyJson, "\"hitEffectName\": \"HitEffect_Ore02\"",
       "\"hitEffect\": \"HitEffect_Ore02\"",
       {"economy.json: oreTable.Ore02.hitEffectName: missing"}},
      {"an empty asset name", kEconomyJson, "\"OreIcon_Ore01\"", "\"\"",
       {"economy.json: oreTable.Ore01.hudSprite: must be a non-empty asset name"}},
      {"a bad ore name in economy.json", kEconomyJson, "\"Ore02\": {", "\"Ore2\": {",
       {"economy.json: oreTable.Ore2: not an ore name",
        "Ore Table.csv:3:Ore: Ore02 is not an ore of "}},
      {"a missing table object", kEconomyJson, "\"pickaxeTable\"", "\"pickaxe\"",
       {"economy.json: pickaxeTable: missing"}},
      {"text that is not JSON", kEconomyJson, "", "{\"pickaxeTable\": ",
       {"economy.json: not JSON: "}},
  };
}

TEST_F(EconomySheetsTest, BrokenContentIsRefusedNamingWhereItIsWrong) {
  // All cases share this test's folder, and each names itself through `what` in the failure
  // messages.
  for (const BrokenCase& c : BrokenCases()) ExpectRefused(c);
}

// Numbers written in full that no double, float or int can hold: each is an error naming the
// file and the field (or row and column), never an abort.
std::vector<BrokenCase> NumbersBeyondRange() {
  // Each limit has its own cases. 1e999 is too large for a double, which ends near 1.8e308; 1e39
  // fits a double but not a float, which ends near 3.4e38; 1e10 fits both but not an int. 3e1
  // equals 30 and is still refused, since a whole number in a sheet may not use an exponent.
  // Places in a JSON list count from 0, so the third element is [2].
  return {
      {"a multiplier beyond any double", kEconomyJson, "\"priceInfiniteMultiplier\": 1.5",
       "\"priceInfiniteMultiplier\": 1e999",
       {"economy.json: pickaxeTable.priceInfiniteMultiplier: 1e999 is beyond the range of a number"}},
      {"a threshold beyond any double", kEconomyJson, "\"stackThresholdForInflation\": 100",
       "\"stackThresholdForInflation\": 3e390",
       {"economy.json: stackCapacityTable.stackThresholdForInflation: 3e390 is beyond the range"}},
      {"a negative number beyond any double", kEconomyJson, "\"inflationMultiplier\": 1.2",
       "\"inflationMultiplier\": -1.5e400",
       {"economy.json: stackCapacityTable.inflationMultiplier: -1.5e400 is beyond the range"}},
      {"a number beyond any double in an asset field", kEconomyJson, "\"OreIcon_Ore01\"", "1e999",
       {"economy.json: oreTable.Ore01.hudSprite: 1e999 is beyond the range of a number"}},
      {"a number beyond any double inside a list", kEconomyJson, "\"OreIcon_Ore01\"", "[1, 2, 1e999]",
       {"economy.json: oreTable.Ore01.hudSprite[2]: 1e999 is beyond the range of a number"}},
      {"a multiplier beyond any float", kEconomyJson, "\"damageInfiniteMultiplier\": 1.25",
       "\"damageInfiniteMultiplier\": 1e39",
       {"economy.json: pickaxeTable.damageInfiniteMultiplier: must be a number above 0 and up to"}},
      {"a threshold beyond any int", kEconomyJson, "\"stackThresholdForInflation\": 100",
       "\"stackThresholdForInflation\": 99999999999999999999",
       {"economy.json: stackCapacityTable.stackThresholdForInflation: must be a whole number"}},
      {"a price beyond any double", kPickaxeSheet, "2,40,15", "2,1e999,15",
       {"Pickaxe Upgrade.csv:4:Price: \"1e999\" is beyond the range of a number"}},
      {"a block health beyond any double", kOreSheet, "Ore02,50", "Ore02,3e390",
       {"Ore Table.csv:3:Health: \"3e390\" is beyond the range of a number"}},
      {"a fill time beyond any float", kIdleSheet, "Ore01,10,60", "Ore01,10,1e39",
       {"Idle Miner Upgrade.csv:2:Time to Fill Up: \"1e39\" is beyond the range of a number"}},
      {"a capacity beyond any int", kStackSheet, "1,20,30", "1,20,1e10",
       {"Stack Upgrade.csv:3:Capacity: \"1e10\" is not a whole number (beyond 2147483647)"}},
      {"a capacity written with an exponent", kStackSheet, "1,20,30", "1,20,3e1",
       {"Stack Upgrade.csv:3:Capacity: \"3e1\" is not a whole number"}},
  };
}

TEST_F(EconomySheetsTest, NumbersBeyondRangeAreRefusedNamingWhereTheyAre) {
  for (const BrokenCase& c : NumbersBeyondRange()) ExpectRefused(c);
}

// The first step of a new game asks for as many ores as the first pickaxe level costs.
TEST_F(EconomySheetsTest, AFirstBackpackSmallerThanTheFirstPickaxePriceIsRefusedNamingBoth) {
  // One below the price: 24 ores in the backpack against a first upgrade at 25.
  Replace(kStackSheet, "0,0,25", "0,0,24");
  const EconomySheets::Result result = Load();
  EXPECT_FALSE(result.dataHolder.has_value());
  // Both files are named in a single error, since either number could be changed to settle it.
  ASSERT_EQ(result.errors.size(), 1u) << Joined(result.errors);
  EXPECT_THAT(result.errors[0], HasSubstr("Stack Upgrade.csv: level 0: Capacity 24 holds fewer ores"));
  EXPECT_THAT(result.errors[0], HasSubstr("Pickaxe Upgrade.csv: level 1: Price 25"));
  // Replacing the text with itself writes the valid sheet back. Its capacity of 25 equals the
  // price of 25, which must pass.
  Replace(kStackSheet, "0,0,25", "0,0,25");
  EXPECT_TRUE(Load().errors.empty()) << "a backpack that holds exactly the price is enough";
}

TEST_F(EconomySheetsTest, MissingFilesAreReportedByName) {
  for (const char* file : {kEconomyJson, kOreSheet, kPickaxeSheet, kStackSheet, kIdleSheet}) {
    // Brings back the file removed in the previous round, so that one file is missing at a time.
    WriteValidContent();
    fs::remove(folder / file);
    const EconomySheets::Result result = Load();
    EXPECT_FALSE(result.dataHolder.has_value()) << file;
    // Exactly one error is expected, so a missing file must not set off complaints in the others,
    // such as idle miners naming unknown ores when the ore sheet is gone.
    EXPECT_THAT(result.errors,
                testing::ElementsAre((folder / file).string() + ": cannot be opened"))
        << file;
  }
}

TEST_F(EconomySheetsTest, EveryProblemOfTheFolderIsReportedTogether) {
  // Each of the four changes goes to a different file. Two calls on the same file would not add
  // up, because Replace and Write both set the whole text.
  Replace(kEconomyJson, "\"inflationMultiplier\": 1.2", "\"inflationMultiplier\": -1");
  // Three faulty rows: text as damage in row 2, level 1 again in row 4, and both price and damage
  // wrong in row 5. Level 2 in row 5 is no gap, since level 1 was already seen in row 3.
  Write(kPickaxeSheet, "Level,Price,Damage\n0,0,ten\n1,25,12\n1,30,14\n2,x,0\n");
  Write(kStackSheet, "Level,Capacity\n0,12\n");
  Replace(kIdleSheet, "Ore02,20,90.5", "Ore07,20,never");
  const EconomySheets::Result result = Load();
  EXPECT_FALSE(result.dataHolder.has_value());
  // The order is part of the check: economy.json first, then the pickaxe, stack and idle-miner
  // sheets, each from top to bottom and by column within a row. The backpack of 12 is also smaller
  // than the pickaxe price of 25, but that comparison adds no error to a folder that has others.
  EXPECT_THAT(result.errors,
              testing::ElementsAre(
                  HasSubstr("economy.json: stackCapacityTable.inflationMultiplier: must be"),
                  HasSubstr("Pickaxe Upgrade.csv:2:Damage: \"ten\" is not a number"),
                  HasSubstr("Pickaxe Upgrade.csv:4:Level: level 1 is already in row 3"),
                  HasSubstr("Pickaxe Upgrade.csv:5:Price: \"x\" is not a number"),
                  HasSubstr("Pickaxe Upgrade.csv:5:Damage: \"0\" must be above 0"),
                  HasSubstr("Stack Upgrade.csv:1:Price: missing column"),
                  HasSubstr("Idle Miner Upgrade.csv:3:Mining Ore: \"Ore07\" is not an ore"),
                  HasSubstr("Idle Miner Upgrade.csv:3:Time to Fill Up: \"never\" is not a number")));
}

TEST_F(EconomySheetsTest, ProblemsNameTheFileInTheContentFolder) {
  // Leaves out the Capacity column. The one error shows that neither the rows nor the comparison
  // with the pickaxe price complain about the absent capacity as well.
  Write(kStackSheet, "Level,Price\n0,0\n");
  const EconomySheets::Result result = Load();
  ASSERT_EQ(result.errors.size(), 1u);
  // Compares the whole message, where the other sheet cases settle for a fragment: the path starts
  // with the folder given to Load, and a missing column is placed in row 1, the header.
  EXPECT_EQ(result.errors[0],
            (folder / "sheets" / "Stack Upgrade.csv").string() + ":1:Capacity: missing column");
}

}  // namespace
