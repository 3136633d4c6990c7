// Reading a terrain's diagram: the palette column, which pixels make blocks of which ore, row
// spacing, the terrain limits and its container, and images that cannot be read.
#include "world/terrain_diagram.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/content/png_reader.h"
#include "engine/core/log.h"
#include "miner/miner.h"
#include "tests/world/world_fixture.h"
#include "world/mining_block.h"

namespace {

using Engine::Vector3;
using Lodestride::BlockState;
using Lodestride::MiningTerrain;
using Lodestride::ReadTerrainDiagram;
using Lodestride::TerrainDiagram;
using TestSupport::Picture;
using TestSupport::WorldFixture;

// "x:Ore" per block of each row, west to east.
std::vector<std::vector<std::string>> BlocksByRow(const TerrainDiagram& diagram) {
  // Rows without blocks still add an empty list, so the result lines up with the picture row by
  // row and a dropped row shows up as a mismatch.
  std::vector<std::vector<std::string>> rows;
  for (const auto& row : diagram.rows) {
    auto& names = rows.emplace_back();
    for (const BlockState& record : row.states) {
      names.push_back(std::to_string(record.gridPositionX) + ":" + record.OreType());
    }
  }
  return rows;
}

// One picture and the blocks it should give. The strings run north to south, and the last
// character of each is the palette column, which never becomes a block itself.
struct DiagramCase {
  const char* what;
  std::vector<std::string> picture;
  // One list per picture row, in the format BlocksByRow makes; an empty list means the row exists
  // but holds no block.
  std::vector<std::vector<std::string>> blocks;
};

class DiagramReading : public testing::TestWithParam<DiagramCase> {};

// The origin is zero because only columns and ore names are compared here. The block total is
// checked separately, since the diagram stores it in its own field beside the rows.
TEST_P(DiagramReading, PixelsBecomeBlocksOfTheirPaletteOre) {
  const TerrainDiagram diagram = ReadTerrainDiagram(Picture(GetParam().picture), 0, 0, 0);
  EXPECT_EQ(BlocksByRow(diagram), GetParam().blocks);
  int count = 0;
  for (const auto& row : GetParam().blocks) count += static_cast<int>(row.size());
  EXPECT_EQ(diagram.numberOfBlocks, count);
}

// An ore's number is the row of its palette pixel, counted from 0 at the top, and row 0 names no
// ore. In the first case red sits in palette row 1 and blue in row 2, so the top row "RB." gives
// 0:Ore01 and 1:Ore02. A transparent palette entry still uses up its number: in the third case red
// is row 1 and blue is row 3, so blue becomes Ore03 and no Ore02 appears. When a colour is
// repeated, the match nearest the top wins, as with red in rows 1 and 3, which stays Ore01.
INSTANTIATE_TEST_SUITE_P(
    Cases, DiagramReading,
    testing::Values(
        // Palette: red on the middle row, blue on the bottom row; the top-right pixel is none.
        DiagramCase{"palette of a 4 x 3 image",
                    {"RB.R", "BRBR", "RRBB"},
                    {{"0:Ore01", "1:Ore02"}, {"0:Ore02", "1:Ore01", "2:Ore02"}, {"0:Ore01", "1:Ore01", "2:Ore02"}}},
        DiagramCase{"alpha 0 with a palette colour's channels",
                    {"...G", "rRRR", "hRBB"},
                    {{}, {"1:Ore01", "2:Ore01"}, {"1:Ore01", "2:Ore02"}}},
        DiagramCase{"an alpha-0 palette entry makes nothing",
                    {"...G", "rr.R", "R.rr", "B.BB"},
                    {{}, {}, {"0:Ore01"}, {"0:Ore03", "2:Ore03"}}},
        DiagramCase{"half transparency is a colour of its own",
                    {"...G", "hR.h", "RhBB"},
                    {{}, {"0:Ore01"}, {"1:Ore01", "2:Ore02"}}},
        DiagramCase{"the same colour twice: the upper entry names the ore",
                    {"...G", "BRBR", "RRBB", "BRRR"},
                    {{}, {"0:Ore02", "1:Ore01", "2:Ore02"}, {"0:Ore01", "1:Ore01", "2:Ore02"}, {"0:Ore02", "1:Ore01", "2:Ore01"}}},
        DiagramCase{"colours not in the palette make nothing", {"WG.R", "GWWR"}, {{}, {}}},
        DiagramCase{"a single column is only palette", {"R", "R", "B"}, {{}, {}, {}}}),
    [](const testing::TestParamInfo<DiagramCase>& info) { return "Case" + std::to_string(info.index); });

// Two digits is a minimum width, not a limit: index 100 keeps all three of its digits.
TEST(DiagramNames, OreNamesArePaddedToTwoDigits) {
  EXPECT_EQ(Lodestride::OreNameOfPaletteIndex(1), "Ore01");
  EXPECT_EQ(Lodestride::OreNameOfPaletteIndex(12), "Ore12");
  EXPECT_EQ(Lodestride::OreNameOfPaletteIndex(100), "Ore100");
}

// The three numbers passed are the x of the west column, the z of the north row and the height y.
// Column 2 of row 0 therefore lies at x = 2.5 + 2 = 4.5, and row 3 at z = 7.5 - 3 = 4.5.
TEST(DiagramRows, EveryRowIsKeptOneUnitApartAndColumnsGrowEastward) {
  const TerrainDiagram diagram =
      ReadTerrainDiagram(Picture({"R.RR", "...R", "...G", ".R.W"}), 2.5f, 7.5f, 1.0f);
  // An assertion that stops the test, because the lines below index into the rows and would read
  // past the end if one were missing.
  ASSERT_EQ(diagram.rows.size(), 4u);
  for (size_t r = 0; r < diagram.rows.size(); ++r) EXPECT_FLOAT_EQ(diagram.rows[r].z, 7.5f - r);
  EXPECT_TRUE(diagram.rows[1].states.empty());
  EXPECT_TRUE(diagram.rows[2].states.empty());
  ASSERT_EQ(diagram.rows[0].states.size(), 2u);
  EXPECT_EQ(diagram.rows[0].states[1].worldPosition, (Vector3{4.5f, 1.0f, 7.5f})) << "x grows by one per column, gaps included";
  ASSERT_EQ(diagram.rows[3].states.size(), 1u);
  EXPECT_EQ(diagram.rows[3].states[0].gridPositionY, 3);
  EXPECT_FLOAT_EQ(*diagram.southLimit, 4.5f) << "the southmost row that holds a block";
}

// The limit is an optional, so a caller can tell "no block" from a limit of 0. The reference
// colours have one entry per picture row, and entry 0 is cleared although the top-right pixel is
// red.
TEST(DiagramRows, APictureWithoutBlocksHasNoSouthLimit) {
  const TerrainDiagram diagram = ReadTerrainDiagram(Picture({"...R", "...B"}), 0, 0, 0);
  EXPECT_EQ(diagram.numberOfBlocks, 0);
  EXPECT_FALSE(diagram.southLimit.has_value());
  EXPECT_EQ(diagram.reference.size(), 2u);
  EXPECT_EQ(diagram.reference[0], (Engine::Color32{0, 0, 0, 0}));
}

TEST(DiagramImages, ImagesThatCannotBeReadAreNamed) {
  Engine::Image short_ = Picture({"RR", "RR"});
  short_.pixels.pop_back();
  EXPECT_EQ(*Lodestride::DiagramImageProblem(short_), "the image holds 3 pixels, not 4 for 2 x 2");
  EXPECT_EQ(*Lodestride::DiagramImageProblem(Engine::Image{}), "the image has no pixels");
  // Only the dimensions are set and no pixels are added, so this also pins the order of the
  // checks: the size is reported ahead of the pixel count.
  Engine::Image huge;
  huge.width = 8193;
  huge.height = 2;
  EXPECT_EQ(*Lodestride::DiagramImageProblem(huge), "the image is 8193 x 2, larger than 8192 x 8192");
  EXPECT_FALSE(Lodestride::DiagramImageProblem(Picture({"RR"})).has_value());
}

// The check for a failed read does not end the test, so an empty image is returned in that case
// and the caller's own expectations still run.
Engine::Image DiagramFile(const std::string& file) {
  const Engine::PngReader::Result read =
      Engine::PngReader::ReadFile(LODESTRIDE_SOURCE_DIR "/tests/world/data/" + file);
  EXPECT_TRUE(read.image) << file << ": " << read.error;
  return read.image.value_or(Engine::Image{});
}

// Solid red pictures (tests/world/data/make_diagrams.py): every pixel left of the palette is a
// block, so the block count is the picture's size less its palette column.
TEST(DiagramImages, DiagramsBeyondTheBlockLimitAreRefusedWithTheirCount) {
  // The limit itself is allowed: 512 x 512 = 262144 blocks pass, while 513 x 513 = 263169 are
  // refused.
  const struct {
    const char* file;
    std::optional<std::string> problem;
  } cases[] = {
      {"diagram_512x512_blocks.png", std::nullopt},
      {"diagram_513x513_blocks.png", "it holds 263169 blocks, more than the limit of 262144"},
  };
  for (const auto& c : cases) EXPECT_EQ(Lodestride::DiagramImageProblem(DiagramFile(c.file)), c.problem) << c.file;
}

// ---- Through the terrain ---------------------------------------------------------------------

class TerrainLayout : public WorldFixture {};

// The palette column counts towards the width when the picture is centred. The west limit is 10 -
// 2 + 0.5 = 8.5 and the south limit 20 - 1.5 + 0.5 = 19, both at pixel centres. Column 2 of row 1
// is then at x = 8.5 + 2 = 10.5 and z = 21 - 1 = 20.
TEST_F(TerrainLayout, LimitsComeFromTheDiagramPlaceAndSize) {
  // 4 x 3 picture centred at (10, 0, 20): top pixel row centre z = 20 + 1.5 - 0.5.
  MiningTerrain& terrain = MakeTerrain("Pile", Picture({"RB.R", "BRBR", "RRBB"}), {10, 0, 20});
  EXPECT_FLOAT_EQ(terrain.northLimit, 21.0f);
  EXPECT_FLOAT_EQ(terrain.westLimit, 8.5f);
  EXPECT_FLOAT_EQ(terrain.southLimit, 19.0f);
  EXPECT_EQ(terrain.NumberOfBlocks(), 8);
  ASSERT_EQ(terrain.StatesByZ().size(), 3u);
  EXPECT_EQ(terrain.StatesByZ()[1].states[2].worldPosition, (Vector3{10.5f, 0.0f, 20.0f}));
  EXPECT_EQ(terrain.reference.size(), 3u);
}

// The position follows from the 2 x 2 picture centred at (4, 0, 4): x = 4 - 1 + 0.5 = 3.5 and z =
// 4 + 1 - 0.5 = 4.5.
TEST_F(TerrainLayout, ABlocksContainerIsMadeUnderTheTerrainAtTheNorthWestBlock) {
  MiningTerrain& terrain = MakeTerrain("Pile", Picture({"RR", "RB"}), {4, 0, 4});
  ASSERT_TRUE(terrain.blocksContainer);
  EXPECT_EQ(terrain.blocksContainer->Name(), "BlocksContainer");
  EXPECT_EQ(terrain.blocksContainer->Parent(), &terrain.GetTransform());
  EXPECT_EQ(terrain.blocksContainer->Position(), (Vector3{3.5f, 0.0f, 4.5f}));
}

// The callback seeds both fields with values the diagram could not give. The count is overwritten
// with 0, but the south limit survives because the diagram has none to offer.
TEST_F(TerrainLayout, ATerrainWhosePictureHoldsNoBlockKeepsItsSouthLimit) {
  MiningTerrain& terrain = MakeTerrain("Empty", Picture({"..R", "..B"}), {}, [](MiningTerrain& t) {
    t.southLimit = -7.0f;
    t.numberOfBlocks = 5;
  });
  EXPECT_EQ(terrain.NumberOfBlocks(), 0);
  EXPECT_FLOAT_EQ(terrain.southLimit, -7.0f);
}

TEST_F(TerrainLayout, ATerrainWithoutADiagramStillFollowsWalksAndHitsButNeverShowsBlocks) {
  MiningTerrain& terrain = MakeBareTerrain("Bare");
  // A count of exactly 1 relies on no other listener being subscribed to these shared events when
  // the test runs.
  EXPECT_EQ(Lodestride::Miner::OnMinerWalk.Count(), 1u);
  EXPECT_EQ(Lodestride::MiningBlock::OnBlockHit.Count(), 1u);
  WalkTo(0.0f);
  EXPECT_EQ(terrain.LiveBlockCount(), 0u);
  EXPECT_TRUE(terrain.StatesByZ().empty());
  EXPECT_FALSE(terrain.blocksContainer);
}

TEST_F(TerrainLayout, AnUnreadableDiagramIsReportedAndGivesNoBlocks) {
  Engine::Image broken = Picture({"RR", "RB"});
  // The width and height stay 2 x 2 while one pixel is dropped, so the stated size no longer
  // matches the data.
  broken.pixels.resize(3);
  MiningTerrain& terrain = MakeTerrain("Broken", broken);
  EXPECT_EQ(terrain.NumberOfBlocks(), 0);
  EXPECT_TRUE(Engine::Log::Contains(
      "[MiningTerrain] Broken: the diagram BrokenDiagram cannot be read, the image holds 3 pixels, not 4 for 2 x 2"));
}

// A refused diagram leaves no rows at all, unlike a readable picture without blocks, whose empty
// rows are kept.
TEST_F(TerrainLayout, ADiagramBeyondTheBlockLimitIsReportedWithItsCountAndGivesNoBlocks) {
  MiningTerrain& terrain = MakeTerrain("Huge", DiagramFile("diagram_513x513_blocks.png"));
  EXPECT_EQ(terrain.NumberOfBlocks(), 0);
  EXPECT_TRUE(terrain.StatesByZ().empty());
  EXPECT_TRUE(Engine::Log::Contains("[MiningTerrain] Huge: the diagram HugeDiagram cannot be read, it holds 263169 "
                                    "blocks, more than the limit of 262144; the terrain has no blocks"));
}

TEST_F(TerrainLayout, CreationAndDestructionAreAnnounced) {
  std::vector<std::string> seen;
  // Subscribing comes before the terrain is made, so an announcement during creation would be
  // caught by the check that nothing has been seen yet.
  MiningTerrain::OnMiningTerrainCreated.Subscribe([&](MiningTerrain& t) { seen.push_back("created " + t.Name()); });
  MiningTerrain::OnMiningTerrainDestroyed.Subscribe([&](MiningTerrain& t) { seen.push_back("destroyed " + t.Name()); });
  MiningTerrain& terrain = MakeTerrain("Pile", Picture({"RR", "RB"}));
  EXPECT_TRUE(seen.empty()) << "announced when first active, not at creation";
  // The first frame makes the terrain active, which is when the creation event is raised.
  Frames(1);
  // The destroyed event is expected without another frame in between. The terrain reference must
  // not be used after this call; the remaining checks read only the recorded names and the shared
  // events, whose counts of 0 show that the terrain has unsubscribed.
  Engine::Destroy(terrain.Owner());
  EXPECT_EQ(seen, (std::vector<std::string>{"created Pile", "destroyed Pile"}));
  EXPECT_EQ(Lodestride::Miner::OnMinerWalk.Count(), 0u);
  EXPECT_EQ(Lodestride::MiningBlock::OnBlockHit.Count(), 0u);
}

}  // namespace
