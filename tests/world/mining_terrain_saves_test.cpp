// Terrain persistence: the grid-format text, loading it back with the standing count, the older
// per-block save and its conversion, the rule that nothing is saved before loading, and the
// developer's pile maps.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>

#include "engine/content/text_asset.h"
#include "engine/core/culture.h"
#include "engine/core/number_text.h"
#include "engine/core/log.h"
#include "foundation/save_keys.h"
#include "foundation/save_system.h"
#include "tests/support/log_capture.h"
#include "tests/world/world_fixture.h"
#include "world/mining_block_settings.h"

namespace {

namespace fs = std::filesystem;
using Engine::Vector3;
using Lodestride::MiningBlock;
using Lodestride::MiningTerrain;
using Lodestride::SaveSystem;
using TestSupport::FilledPicture;
using TestSupport::Picture;
namespace SaveKeys = Lodestride::SaveKeys;

/// A block kind that is not part of a pile (a barrel, an obelisk).
class Barrel : public MiningBlock {
 public:
  // False keeps it out of NumberOfBlocks and the pile maps, though it still appears in Blocks().
  bool IsPileBlock() const override { return false; }
};

// Grid saves are entries of the form [column;row;stage], with row 0 in the north, stage 0 intact
// and 4 mined. A typical test writes such a text under the terrain's key, builds the terrain,
// calls Load and then compares the records and the standing count. The text has to be there before
// Load reads it.
class TerrainSaves : public TestSupport::WorldFixture {
 protected:
  int standing = -1;

  // Flattens the records row by row, so on a filled picture the cell (x, y) sits at index y times
  // width plus x. Holes have no record and shift the ones after them.
  static std::vector<float> States(const MiningTerrain& terrain) {
    std::vector<float> states;
    for (const auto& row : terrain.StatesByZ()) {
      for (const auto& record : row.states) states.push_back(record.state);
    }
    return states;
  }

  static void SaveFor(const std::string& terrain, const std::string& text) {
    SaveSystem::SetString(SaveKeys::TerrainStates(terrain), text);
  }
  static std::string SavedFor(const std::string& terrain) {
    return SaveSystem::GetString(SaveKeys::TerrainStates(terrain), "<absent>");
  }

  // Subscribes before loading, as the count is announced during it. Repeated calls add handlers,
  // but they assign the same number rather than adding to it.
  void Load(MiningTerrain& terrain) {
    terrain.OnStartingActiveBlocksDefined.Subscribe([this](int count) { standing = count; });
    terrain.LoadMiningTerrain();
  }

  MiningBlock& HandPlaced(MiningTerrain& terrain, Vector3 local, bool pileBlock = true) {
    Engine::SceneObject& object = scene.CreateObject("Block", &terrain.GetTransform());
    object.GetTransform().SetLocalPosition(local);
    MiningBlock& block = pileBlock ? object.AddComponent<MiningBlock>() : object.AddComponent<Barrel>();
    block.oreTable = &oreTable;
    block.SetAsBlock("Ore01");
    return block;
  }

  Engine::TextAsset& Text(const std::string& name, const std::string& text) {
    auto asset = std::make_unique<Engine::TextAsset>(name);
    asset->text = text;
    Engine::TextAsset& kept = *asset;
    assets.push_back(std::move(asset));
    return kept;
  }
};

// ---- Grid format -----------------------------------------------------------------------------

TEST_F(TerrainSaves, SavedStagesComeBackAndMinedOnesAreNotStanding) {
  SaveFor("Pile", "[0;0;4][1;0;2.5]");
  MiningTerrain& terrain = MakeTerrain("Pile", FilledPicture(5, 1));
  Load(terrain);
  EXPECT_EQ(States(terrain), (std::vector<float>{4, 2.5f, 0, 0, 0}));
  EXPECT_EQ(standing, 4);
  EXPECT_TRUE(terrain.Loaded());
  Load(terrain);
  EXPECT_EQ(standing, 4) << "loading again counts the same";
}

TEST_F(TerrainSaves, AnEntryThatIsNotANumberKeepsItsBlockStandingAndIsReported) {
  // The second entry names cell (3, 1), the last of the 4 x 2 pile. It stays at 0 and counts as
  // standing: 8 - 1 = 7.
  SaveFor("Pile", "[0;0;4][3;1;rubble]");
  MiningTerrain& terrain = MakeTerrain("Pile", FilledPicture(4, 2));
  Load(terrain);
  EXPECT_EQ(States(terrain), (std::vector<float>{4, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(standing, 7);
  EXPECT_TRUE(Engine::Log::Contains(
      "[MiningTerrain] MinePile-v2: 1 saved block stages are not numbers; those blocks keep their stage"));
}

TEST_F(TerrainSaves, ColumnOneNeverTakesTheEntryOfColumnEleven) {
  // A search for "1;2;" would also hit the tail of "[11;2;" and give column 1 the stage 3, so the
  // opening bracket has to take part in the match.
  SaveFor("Pile", "[11;2;3][0;2;1]");
  MiningTerrain& terrain = MakeTerrain("Pile", FilledPicture(12, 3));
  Load(terrain);
  const auto& lastRow = terrain.StatesByZ()[2].states;
  EXPECT_EQ(lastRow[1].state, 0.0f);
  EXPECT_EQ(lastRow[11].state, 3.0f);
  EXPECT_EQ(lastRow[0].state, 1.0f);
}

TEST_F(TerrainSaves, TheGridTextListsEveryRecordNorthToSouthWestToEast) {
  SaveFor("Pile", "[1;0;4][3;0;1.6]");
  // Dots are holes. The rightmost column of a Picture yields no record: column 4 is drawn in both
  // rows, yet the expected text has no entry for (4, 0) or (4, 1).
  MiningTerrain& terrain = MakeTerrain("Pile", Picture({"RR.RR", "..R.R"}));
  Load(terrain);
  EXPECT_EQ(terrain.GridSaveText(), "[0;0;0][1;0;4][3;0;1.6][2;1;0]");
  terrain.SaveBlocks();
  EXPECT_EQ(SavedFor("Pile"), "[0;0;0][1;0;4][3;0;1.6][2;1;0]");
}

TEST_F(TerrainSaves, StagesAreWrittenTheSameUnderEveryPhoneLanguageAndCommasStillRead) {
  // With a comma culture, ordinary formatting would write 2,5. Reading must accept both marks
  // while saving keeps to the point.
  Engine::Culture::SetDecimalSeparator(',');
  SaveFor("Pile", "[0;0;2,5][1;0;0.25]");
  MiningTerrain& terrain = MakeTerrain("Pile", FilledPicture(2, 1));
  Load(terrain);
  EXPECT_EQ(States(terrain), (std::vector<float>{2.5f, 0.25f}));
  terrain.SaveBlocks();
  EXPECT_EQ(SavedFor("Pile"), "[0;0;2.5][1;0;0.25]");
}

TEST_F(TerrainSaves, EveryStageSurvivesASaveAndALoadExactly) {
  MiningTerrain& first = MakeTerrain("Pile", FilledPicture(30, 20));
  Load(first);
  SaveFor("Pile", "");
  std::string text;
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 30; ++x) {
      // Stages run from 0 to 4 in tenths plus a small part per column, so digits beyond the first
      // decimal are tested. Cell (3, 2) gives 47 % 41 = 6, hence 0.6 + 0.0003. Cell (2, 2) gives
      // 4.0002, just past the range.
      const float stage = static_cast<float>((x * 7 + y * 13) % 41) / 10.0f + 1e-4f * static_cast<float>(x);
      text += "[" + std::to_string(x) + ";" + std::to_string(y) + ";" +
              Engine::NumberText::FormatPersisted(stage) + "]";
    }
  }
  SaveFor("Pile", text);
  Load(first);
  first.SaveBlocks();
  // Taken from the loaded terrain rather than the formula, since loading holds values above 4 to
  // 4.
  const std::vector<float> before = States(first);
  // The first has to go before a second of the same name loads, or the second would be refused its
  // save.
  Engine::Destroy(first.Owner());
  MiningTerrain& second = MakeTerrain("Pile", FilledPicture(30, 20));
  Load(second);
  EXPECT_EQ(States(second), before);
}

TEST_F(TerrainSaves, GarbageSavesNeverLoseTheCurrentStages) {
  // The list has unclosed entries, empty fields, stages that are not finite or too large for a
  // float, hexadecimal, doubled signs and a signed column. None may change a stage.
  const char* garbage[] = {"x", "[", "]", "[0;0;", "[0;0;4", "[0;0;NaN]", "[0;0;Infinity]", "[0;;4]",
                           "[;0;4]", "[0;0;4e99]", "[0;0;0x4]", "\x01\xff[0;0;\x80]", "[[[[]]]]",
                           "[-0;0;4]", "[0;0;--4]"};
  for (const char* text : garbage) {
    SaveFor("Pile", text);
    MiningTerrain& terrain = MakeTerrain("Pile", FilledPicture(2, 1));
    Load(terrain);
    EXPECT_EQ(States(terrain), (std::vector<float>{0, 0})) << text;
    EXPECT_EQ(standing, 2) << text;
    // Frees the name for the next round. A loaded terrain saves as it goes, which is why each
    // round first writes its text anew.
    Engine::Destroy(terrain.Owner());
  }
}

// A text cut short: the cells it holds load, the ones it lacks stand intact, and the text is kept
// aside once so the next save does not silently write it over.
struct TerrainTextCase {
  const char* what;
  std::string text;
  std::vector<float> states;  ///< on a 4 x 1 pile
  const char* logged;         ///< empty when nothing is missing
};

// An entry counts as there once its column and row are complete. "[2;0" breaks off before the
// second semicolon, so cells 2 and 3 are lacking. "[3;0;4" has both numbers but no closing
// bracket: its stage is not taken, the block stays at 0, and nothing is reported.
const TerrainTextCase kTerrainTextCases[] = {
    {"cut after two whole entries", "[0;0;4][1;0;4]", {4, 4, 0, 0},
     "Pile: the saved \"MinePile-v2\" lacks 2 of the terrain's 4 blocks; those stand intact, and the "
     "text is kept under \"MinePile-v2Incomplete\""},
    {"cut inside an entry", "[0;0;4][1;0;4][2;0", {4, 4, 0, 0}, "lacks 2 of the terrain's 4 blocks"},
    {"cut after its last stage", "[0;0;4][1;0;4][2;0;4][3;0;4", {4, 4, 4, 0}, ""},
    {"only the first entry", "[0;0;2.5]", {2.5f, 0, 0, 0}, "lacks 3 of the terrain's 4 blocks"},
    {"whole", "[0;0;4][1;0;4][2;0;4][3;0;1]", {4, 4, 4, 1}, ""},
};

void PrintTo(const TerrainTextCase& c, std::ostream* os) { *os << c.what; }

class TerrainTexts : public TerrainSaves, public testing::WithParamInterface<TerrainTextCase> {};

TEST_P(TerrainTexts, ATextCutShortIsReportedAndKeptAside) {
  const TerrainTextCase& c = GetParam();
  SaveFor("Pile", c.text);
  MiningTerrain& terrain = MakeTerrain("Pile", FilledPicture(4, 1));
  Load(terrain);
  EXPECT_EQ(States(terrain), c.states);
  if (*c.logged != '\0') {
    EXPECT_TRUE(Engine::Log::Contains(c.logged)) << testing::PrintToString(TestSupport::LogTexts());
    EXPECT_EQ(SaveSystem::GetString(SaveKeys::TerrainStates("Pile") + "Incomplete"), c.text);
  } else {
    EXPECT_FALSE(Engine::Log::Contains("lacks"));
    EXPECT_FALSE(SaveSystem::HasKey(SaveKeys::TerrainStates("Pile") + "Incomplete"));
  }
  // This save writes all four entries, so the second load finds nothing lacking and makes no
  // further copy.
  terrain.SaveBlocks();
  Load(terrain);
  EXPECT_FALSE(SaveSystem::HasKey(SaveKeys::TerrainStates("Pile") + "Incomplete2")) << "kept once";
}

INSTANTIATE_TEST_SUITE_P(Cases, TerrainTexts, testing::ValuesIn(kTerrainTextCases));

TEST_F(TerrainSaves, AnEarlierKeptTextIsNeverWrittenOverByALaterCutOne) {
  const std::string side = SaveKeys::TerrainStates("Pile") + "Incomplete";
  SaveSystem::SetString(side, "[0;0;1]");
  // Only one of two entries is there, so this text must be set aside as well; the side name is
  // taken, and the copy goes under the next one, ending in 2.
  SaveFor("Pile", "[0;0;4]");
  MiningTerrain& terrain = MakeTerrain("Pile", FilledPicture(2, 1));
  Load(terrain);
  EXPECT_EQ(SaveSystem::GetString(side), "[0;0;1]");
  EXPECT_EQ(SaveSystem::GetString(side + "2"), "[0;0;4]");
}

TEST_F(TerrainSaves, OutOfRangeStagesAreHeldToIntactAndMined) {
  SaveFor("Pile", "[0;0;-2][1;0;17]");
  MiningTerrain& terrain = MakeTerrain("Pile", FilledPicture(2, 1));
  Load(terrain);
  EXPECT_EQ(States(terrain), (std::vector<float>{0, 4}));
  EXPECT_EQ(standing, 1);
}

TEST_F(TerrainSaves, ATerrainWithoutADiagramSavesAnEmptyTextThatReadsAsNoSave) {
  MiningTerrain& bare = MakeBareTerrain("Bare");
  Load(bare);
  bare.SaveBlocks();
  EXPECT_EQ(SavedFor("Bare"), "");
  Load(bare);
  EXPECT_EQ(standing, 0);
}

// ---- When saves happen -----------------------------------------------------------------------

TEST_F(TerrainSaves, NothingIsSavedBeforeTheTerrainHasLoaded) {
  SaveFor("Pile", "[0;0;4]");
  MiningTerrain& terrain = MakeTerrain("Pile", FilledPicture(2, 1));
  // Four occasions to save follow on a terrain that has not loaded: the direct call, the pause,
  // the deactivation and the destruction. Writing at one of them would replace the mined cell with
  // an intact [0;0;0].
  terrain.SaveBlocks();
  scene.SendApplicationPause(true);
  terrain.Owner().SetActive(false);
  terrain.Owner().SetActive(true);
  Engine::Destroy(terrain.Owner());
  EXPECT_EQ(SavedFor("Pile"), "[0;0;4]");
}

TEST_F(TerrainSaves, ALoadedTerrainSavesOnPauseOnDeactivationAndWhenDestroyed) {
  MiningTerrain& terrain = MakeTerrain("Pile", FilledPicture(2, 1));
  Load(terrain);
  struct Moment {
    const char* what;
    std::function<void()> act;
    bool saves;
  };
  const Moment moments[] = {
      {"pause", [&] { scene.SendApplicationPause(true); }, true},
      {"resume", [&] { scene.SendApplicationPause(false); }, false},
      {"deactivation", [&] { terrain.Owner().SetActive(false); }, true},
  };
  for (const Moment& moment : moments) {
    // A marker that no real save equals; if it is still there after the act, nothing was written.
    SaveFor("Pile", "sentinel");
    moment.act();
    EXPECT_EQ(SavedFor("Pile") != "sentinel", moment.saves) << moment.what;
  }
  terrain.Owner().SetActive(true);
  SaveFor("Pile", "sentinel");
  std::string savedWhenAnnounced;
  // Reads the save from inside the announcement, so a write made only afterwards would be missed
  // and the sentinel found.
  MiningTerrain::OnMiningTerrainDestroyed.Subscribe([&](MiningTerrain&) { savedWhenAnnounced = SavedFor("Pile"); });
  Engine::Destroy(terrain.Owner());
  EXPECT_EQ(savedWhenAnnounced, "[0;0;0][1;0;0]") << "saved before the destruction is announced";
}

TEST_F(TerrainSaves, TwoTerrainsOfOneNameDoNotShareASave) {
  SaveFor("Pile", "[0;0;4]");
  MiningTerrain& first = MakeTerrain("Pile", FilledPicture(2, 1));
  MiningTerrain& second = MakeTerrain("Pile", FilledPicture(2, 1));
  Load(first);
  Load(second);
  EXPECT_EQ(standing, 2) << "the second reports all its blocks standing";
  EXPECT_EQ(States(first), (std::vector<float>{4, 0}));
  EXPECT_EQ(States(second), (std::vector<float>{0, 0}));
  // Staying unloaded is what keeps the second from writing, because a terrain saves only after it
  // has loaded.
  EXPECT_FALSE(second.Loaded());
  EXPECT_TRUE(Engine::Log::Contains("[MiningTerrain] Two terrains are named Pile and would share one save"));
  second.Owner().SetActive(false);
  EXPECT_EQ(SavedFor("Pile"), "[0;0;4]") << "the second never overwrites the first's save";
}

// ---- Older format ----------------------------------------------------------------------------

TEST_F(TerrainSaves, TheOlderFormatIsWrittenBesideTheGridFormat) {
  MiningTerrain& terrain = MakeTerrain("Pile", FilledPicture(2, 1), {}, [](MiningTerrain& t) {
    t.forceOldSavingSystem = true;
  });
  MiningBlock& placed = HandPlaced(terrain, {2, 0, -3});
  terrain.UpdateNumberOfBlocks();
  Load(terrain);
  placed.GetHit(std::numeric_limits<double>::infinity(), {}, {});
  terrain.SaveBlocks();
  EXPECT_EQ(SaveSystem::GetString(SaveKeys::TerrainStatesOlderFormat("Pile")), "(2.0, 0.0, -3.0);4;0;0|");
  EXPECT_EQ(SavedFor("Pile"), "[0;0;0][1;0;0]") << "the records are saved too";
}

TEST_F(TerrainSaves, HandPlacedBlocksComeBackFromTheOlderFormat) {
  // Each entry is local place, stage, hit points and ores, ended by a bar. The stage decides on
  // loading: the second block gets 10 x (1 - 2 / 4) = 5 hit points although its text says 6.
  SaveSystem::SetString(SaveKeys::TerrainStatesOlderFormat("Hand"), "(0.0, 0.0, 0.0);4;0;0|(1.0, 0.0, 0.0);2;6;2|");
  MiningTerrain& terrain = MakeBareTerrain("Hand");
  terrain.forceOldSavingSystem = true;
  MiningBlock& mined = HandPlaced(terrain, {0, 0, 0});
  MiningBlock& damaged = HandPlaced(terrain, {1, 0, 0});
  MiningBlock& intact = HandPlaced(terrain, {2, 0, 0});
  terrain.UpdateNumberOfBlocks();
  ASSERT_EQ(terrain.NumberOfBlocks(), 3);
  Load(terrain);
  // Loading, unlike SetState, also hides a block at stage 4. The third block has no entry and
  // keeps stage 0, so 3 - 1 = 2 stand.
  EXPECT_FALSE(mined.Owner().ActiveSelf());
  EXPECT_FLOAT_EQ(damaged.CurrentState(), 2.0f);
  EXPECT_DOUBLE_EQ(damaged.CurrentHP(), 5.0);
  EXPECT_FLOAT_EQ(intact.CurrentState(), 0.0f);
  EXPECT_EQ(standing, 2);
}

TEST_F(TerrainSaves, AnOlderSaveIsCarriedOverToTheGridThroughItsPositionMap) {
  // The key is the name before the equals sign in the map. The map then turns each local place
  // into a cell.
  SaveSystem::SetString("PileA", "(0.0, 0.0, 0.0);4;0;0|(1.0, 0.0, 0.0);2,5;2;1|(0.0, 0.0, -1.0);1;3;2|");
  Engine::TextAsset& map =
      Text("PileAMap", "PileA=(0.0, 0.0, 0.0);0,0|(1.0, 0.0, 0.0);1,0|(0.0, 0.0, -1.0);0,1|");
  MiningTerrain& terrain = MakeTerrain("Pile", FilledPicture(3, 2), {}, [&](MiningTerrain& t) {
    // The second number shifts columns: map cells (0, 0), (1, 0) and (0, 1) land on (1, 0), (2, 0)
    // and (1, 1), which are indices 1, 2 and 4 of the 3 x 2 grid.
    t.savingTexts = {{0, 1, &map}};  // the map's cell (0, 0) is the grid's (1, 0)
  });
  Load(terrain);
  EXPECT_EQ(States(terrain), (std::vector<float>{0, 4, 2.5f, 0, 1, 0}));
  EXPECT_EQ(standing, 5);
}

TEST_F(TerrainSaves, ACellTwoMapsBothConvertCountsOnce) {
  SaveSystem::SetString("PileA", "(0.0, 0.0, 0.0);4;0;0|");
  Engine::TextAsset& map = Text("PileAMap", "PileA=(0.0, 0.0, 0.0);0,0|");
  MiningTerrain& terrain = MakeTerrain("Pile", FilledPicture(2, 1), {}, [&](MiningTerrain& t) {
    // The same map listed twice names the mined cell twice, but the count must be 2 - 1 = 1, not
    // 0.
    t.savingTexts = {{0, 0, &map}, {0, 0, &map}};
  });
  Load(terrain);
  EXPECT_EQ(States(terrain), (std::vector<float>{4, 0}));
  EXPECT_EQ(standing, 1);
}

TEST_F(TerrainSaves, AGridSaveWinsOverTheOlderSave) {
  SaveSystem::SetString("PileA", "(0.0, 0.0, 0.0);4;0;0|");
  SaveFor("Pile", "[0;0;1]");
  Engine::TextAsset& map = Text("PileAMap", "PileA=(0.0, 0.0, 0.0);0,0|");
  MiningTerrain& terrain = MakeTerrain("Pile", FilledPicture(1, 1), {}, [&](MiningTerrain& t) {
    t.savingTexts = {{0, 0, &map}};
  });
  Load(terrain);
  EXPECT_EQ(States(terrain), (std::vector<float>{1}));
}

TEST_F(TerrainSaves, AMapThatNamesNoTerrainIsReportedAndSkipped) {
  Engine::TextAsset& broken = Text("BrokenMap", "(0.0, 0.0, 0.0);0,0|");
  MiningTerrain& terrain = MakeTerrain("Pile", FilledPicture(1, 1), {}, [&](MiningTerrain& t) {
    t.savingTexts = {{0, 0, &broken}, {0, 0, nullptr}};
  });
  Load(terrain);
  EXPECT_EQ(standing, 1);
  EXPECT_TRUE(Engine::Log::Contains("[MiningTerrain] Pile: the position map BrokenMap names no terrain"));
}

// ---- Block count -----------------------------------------------------------------------------

TEST_F(TerrainSaves, ABarrelOnADiagramTerrainDoesNotReplaceItsRecordCount) {
  MiningTerrain& terrain = MakeTerrain("Pile", FilledPicture(4, 4));
  HandPlaced(terrain, {0, 0, 0}, false);
  terrain.UpdateNumberOfBlocks();
  // The 4 x 4 records give the count on a terrain with a diagram; the barrel only joins the
  // hand-placed list.
  EXPECT_EQ(terrain.NumberOfBlocks(), 16);
  EXPECT_EQ(terrain.Blocks().size(), 1u);
}

TEST_F(TerrainSaves, AHandPlacedPileCountsItsOrdinaryBlocksOnly) {
  MiningTerrain& terrain = MakeBareTerrain("Hand");
  HandPlaced(terrain, {0, 0, 0});
  HandPlaced(terrain, {1, 0, 0});
  HandPlaced(terrain, {2, 0, 0}, false);
  terrain.UpdateNumberOfBlocks();
  EXPECT_EQ(terrain.NumberOfBlocks(), 2);
  EXPECT_EQ(terrain.Blocks().size(), 3u);
}

TEST_F(TerrainSaves, StreamedBlocksAreNotHandPlaced) {
  MiningTerrain& terrain = MakeTerrain("Pile", FilledPicture(3, 1));
  // Walking up makes the terrain stream its three blocks in, so the empty list below is not just
  // that of an unpopulated pile.
  WalkTo(0.0f);
  ASSERT_EQ(terrain.LiveBlockCount(), 3u);
  terrain.UpdateNumberOfBlocks();
  EXPECT_TRUE(terrain.Blocks().empty());
}

TEST_F(TerrainSaves, TheDeveloperToolKeepsTheHandPlacedListCurrent) {
  MiningTerrain& terrain = MakeBareTerrain("Hand");
  MiningBlock& a = HandPlaced(terrain, {0, 0, 0});
  MiningBlock& b = HandPlaced(terrain, {1, 0, 0});
  Frames(1);
  Lodestride::MiningBlockSettings::OnCreatedNewBlocks.Invoke({&a, &b});
  EXPECT_EQ(terrain.Blocks().size(), 2u);
  Lodestride::MiningBlockSettings::OnRemovedOldBlocks.Invoke({&a});
  ASSERT_EQ(terrain.Blocks().size(), 1u);
  EXPECT_EQ(terrain.Blocks()[0].Get(), &b);
}

// ---- Developer pile maps ---------------------------------------------------------------------

class PileMaps : public TerrainSaves {
 protected:
  fs::path folder = fs::path(testing::TempDir()) / ("lodestride_piles_" + std::to_string(::getpid()));

  void SetUp() override {
    fs::remove_all(folder);
    MiningTerrain::developerFilesFolder = folder.string();
  }
  void TearDown() override { fs::remove_all(folder); }

  std::string Written(const std::string& name) const {
    std::ifstream in(folder / "Other" / "MinePilesTxt" / (name + ".txt"));
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
};

TEST_F(PileMaps, SaveTXTWritesEachBlockWithItsCell) {
  MiningTerrain& terrain = MakeBareTerrain("PileA");
  // The file is sorted whatever the order of placing: row by row from the north, each from west to
  // east. The row is -z, so z = -1 gives "0,1", and the barrel is left out.
  HandPlaced(terrain, {0, 0, -1});
  HandPlaced(terrain, {1, 0, 0});
  HandPlaced(terrain, {0, 0, 0});
  HandPlaced(terrain, {5, 0, 0}, false);
  terrain.SaveTXT();
  EXPECT_EQ(Written("PileA"), "PileA=(0.0, 0.0, 0.0);0,0|(1.0, 0.0, 0.0);1,0|(0.0, 0.0, -1.0);0,1|\n");
}

TEST_F(PileMaps, RowsThatStartEastOrAreMissingStillLandOnTheirCells) {
  MiningTerrain& terrain = MakeBareTerrain("PileB");
  HandPlaced(terrain, {2, 0, 0});
  // The first block of its row still gets column 1, and z = -2 gets row 2 although row 1 is empty:
  // cells come from positions, not from counting blocks.
  HandPlaced(terrain, {1, 0, 0});
  HandPlaced(terrain, {0, 0, -2});
  HandPlaced(terrain, {2, 0, -2});
  terrain.SaveTXT();
  EXPECT_EQ(Written("PileB"),
            "PileB=(1.0, 0.0, 0.0);1,0|(2.0, 0.0, 0.0);2,0|(0.0, 0.0, -2.0);0,2|(2.0, 0.0, -2.0);2,2|\n");
}

TEST_F(PileMaps, AMapReadsBackIntoTheGridItWasMadeFor) {
  MiningTerrain& hand = MakeBareTerrain("PileC");
  HandPlaced(hand, {1, 0, 0});
  HandPlaced(hand, {0, 0, -1}).SetState(3.0f);
  // Makes SaveBlocks write the older text that the grid terrain will convert through the map. No
  // save exists for this pile yet, so loading it keeps the stage 3 set above.
  hand.forceOldSavingSystem = true;
  hand.SaveTXT();
  hand.UpdateNumberOfBlocks();
  Load(hand);
  hand.SaveBlocks();
  Engine::TextAsset& map = Text("PileCMap", Written("PileC"));
  // The last column gives no record, so three remain: (0, 0), (1, 0) and (0, 1).
  MiningTerrain& grid = MakeTerrain("Grid", Picture({"RRR", "R.R"}), {}, [&](MiningTerrain& t) {
    t.savingTexts = {{0, 0, &map}};
  });
  Load(grid);
  EXPECT_EQ(States(grid), (std::vector<float>{0, 0, 3}));
}

TEST_F(PileMaps, WritingIsRefusedWithoutAFolderOrWithAPathForAName) {
  MiningTerrain::developerFilesFolder = std::string();
  EXPECT_FALSE(MiningTerrain::WriteFile("PileA", "x"));
  EXPECT_TRUE(Engine::Log::Contains("[MiningTerrain] No developer files folder is set; the pile map PileA was not written"));
  MiningTerrain::developerFilesFolder = folder.string();
  // A name that is empty, climbs to a parent or holds either kind of slash does not name a plain
  // file in the folder.
  for (const char* name : {"", "..", "a/b", "..\\up"}) {
    EXPECT_FALSE(MiningTerrain::WriteFile(name, "x")) << name;
  }
  EXPECT_FALSE(fs::exists(folder));
}

TEST_F(PileMaps, ANewMapReplacesTheOldOneAndAFailedWriteLeavesItAlone) {
  ASSERT_TRUE(MiningTerrain::WriteFile("PileA", "first"));
  ASSERT_TRUE(MiningTerrain::WriteFile("PileA", "second"));
  EXPECT_EQ(Written("PileA"), "second\n");
  const fs::path blocker = folder / "Other" / "MinePilesTxt" / "Blocked.txt";
  fs::create_directories(blocker);  // a folder where the file should go
  EXPECT_FALSE(MiningTerrain::WriteFile("Blocked", "x"));
  EXPECT_TRUE(fs::is_directory(blocker));
  EXPECT_TRUE(Engine::Log::Contains("could not be written"));
  EXPECT_EQ(Written("PileA"), "second\n");
}

TEST(SortBlocks, BlocksCloseInZChainIntoOneRowOrderedWestToEast) {
  Engine::Scene scene("Mine");
  auto place = [&](float x, float z) {
    Engine::SceneObject& object = scene.CreateObject("Block");
    object.GetTransform().SetPosition({x, 0, z});
    return &object.AddComponent<MiningBlock>();
  };
  // 0.6 and 0.0 are more than 0.45 apart, yet 0.3 joins them into one row.
  MiningBlock* a = place(2, 0.6f);
  MiningBlock* b = place(1, 0.3f);
  MiningBlock* c = place(0, 0.0f);
  MiningBlock* d = place(3, 2.0f);
  MiningBlock* e = place(-1, 2.2f);
  MiningBlock* f = place(3, 2.1f);
  // By falling z the order is e, f, d, a, b, c. The gap from 2.0 to 0.6 splits them into two rows;
  // the gaps of 0.3 do not. Sorting each row by x gives e, f, d and c, b, a. The order of f before
  // d is the one from the z sort, as the input has d first.
  std::vector<MiningBlock*> pile{a, b, c, d, e, f};
  MiningTerrain::SortBlocks(pile);
  EXPECT_EQ(pile, (std::vector<MiningBlock*>{e, f, d, c, b, a})) << "equal x keep their order (f before d)";
}

}  // namespace
