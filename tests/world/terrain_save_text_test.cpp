// The indexes over saved terrain texts: which entry a cell takes, how its stage reads, and that
// unrelated or broken text never gives a stage.
#include "world/terrain_save_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using Lodestride::GridSaveIndex;
using Lodestride::OlderSaveIndex;
using Lodestride::PositionMapIndex;

// It cannot be mistaken for a real stage, because stages are held to 0 through 4: -3 in a text
// reads as 0 and 9 reads as 4.
constexpr float kNone = -1.0f;  // "no stage" in the tables below

float Or(std::optional<float> stage) { return stage ? *stage : kNone; }

// The digits in a cell's name are its x and then its y, so cell12 is (1, 2) while cell112 is (11,
// 2). Those two catch a search that finds "1;2;" inside "11;2;". The last field counts entries for
// cells in the box whose stage is no finite number.
struct GridCase {
  const char* text;
  float cell00;
  float cell10;
  float cell12;
  float cell112;
  int unreadable;
};

class GridText : public testing::TestWithParam<GridCase> {};

TEST_P(GridText, CellsTakeTheStageOfTheirFirstEntry) {
  const GridCase c = GetParam();
  for (bool sparse : {false, true}) {
    // Few records in a big box use the hash table; both must read alike.
    const GridSaveIndex index(c.text, 12, 3, sparse ? 1 : 36);
    EXPECT_FLOAT_EQ(Or(index.StageAt(0, 0)), c.cell00) << c.text;
    EXPECT_FLOAT_EQ(Or(index.StageAt(1, 0)), c.cell10) << c.text;
    EXPECT_FLOAT_EQ(Or(index.StageAt(1, 2)), c.cell12) << c.text;
    EXPECT_FLOAT_EQ(Or(index.StageAt(11, 2)), c.cell112) << c.text;
    EXPECT_EQ(index.UnreadableEntries(), c.unreadable) << c.text;
  }
}

// The stage is the text after the last semicolon before the next closing bracket. So "[0;0;1;2]"
// gives 2, and in "[0;0;[1;0;3]" both cells read 3, since the first entry runs on to the only
// bracket. A first entry that is unreadable still claims its cell: "[1;0;x][1;0;3]" gives no stage
// and counts one unreadable entry. Cells outside the 12 x 3 box, negative cells and numbers with
// leading zeros are passed over without being counted.
INSTANTIATE_TEST_SUITE_P(
    Texts, GridText,
    testing::Values(GridCase{"[0;0;4][1;0;2.5]", 4, 2.5f, kNone, kNone, 0},
                    GridCase{"[11;2;3]", kNone, kNone, kNone, 3, 0},
                    GridCase{"[1;2;3][11;2;1]", kNone, kNone, 3, 1, 0},
                    GridCase{"[0;0;2,5]", 2.5f, kNone, kNone, kNone, 0},
                    GridCase{"[0;0;1.5E0][1;0;+2]", 1.5f, 2, kNone, kNone, 0},
                    GridCase{"[0;0;-3][1;0;9]", 0, 4, kNone, kNone, 0},
                    GridCase{"[0;0;NaN][1;0;Infinity][1;2;-Infinity]", kNone, kNone, kNone, kNone, 3},
                    GridCase{"[1;0;x][1;0;3]", kNone, kNone, kNone, kNone, 1},
                    GridCase{"[1;0;2][0;0;1][1;0;4]", 1, 2, kNone, kNone, 0},
                    GridCase{"[0;0;1;2]", 2, kNone, kNone, kNone, 0},
                    GridCase{"[0;0;[1;0;3]", 3, 3, kNone, kNone, 0},
                    GridCase{"[00;0;4][01;0;4]", kNone, kNone, kNone, kNone, 0},
                    GridCase{"[0;0;4", kNone, kNone, kNone, kNone, 1},
                    GridCase{"[0;0;][1;0; 3]", kNone, kNone, kNone, kNone, 2},
                    GridCase{"x[0;0;3]y]]", 3, kNone, kNone, kNone, 0},
                    GridCase{"]]][[[;;;[;0;1][0;;1][-1;0;1]", kNone, kNone, kNone, kNone, 0},
                    GridCase{"[99999999999;0;1][12;0;1][0;3;1]", kNone, kNone, kNone, kNone, 0},
                    GridCase{"", kNone, kNone, kNone, kNone, 0}));

// The box is a single cell, so -1 and 1 lie just beyond its edges. The last check shows that the
// entry itself was read, and the other two are not empty merely because nothing was indexed.
TEST(GridTextCells, CellsOutsideTheBoxHaveNoStage) {
  const GridSaveIndex index("[0;0;1]", 1, 1, 1);
  EXPECT_FALSE(index.StageAt(-1, 0).has_value());
  EXPECT_FALSE(index.StageAt(0, 1).has_value());
  EXPECT_TRUE(index.StageAt(0, 0).has_value());
}

// An entry is a position, a semicolon, the cell as x,y and a closing bar. Cell (1, 0) appears
// twice and keeps the earlier position. The longest position has 16 characters because of its
// minus sign; the others have 15.
TEST(PositionMap, EachCellNamesThePositionOfItsFirstEntry) {
  const PositionMapIndex map("PileA=(0.0, 0.0, 0.0);0,0|(1.0, 0.0, 0.0);1,0|(0.0, 0.0, -1.0);0,1|(5.0, 0.0, 0.0);1,0|");
  ASSERT_TRUE(map.HasName());
  EXPECT_EQ(map.Name(), "PileA");
  EXPECT_EQ(*map.PositionOf(0, 0), "(0.0, 0.0, 0.0)") << "the first entry, right after the =";
  EXPECT_EQ(*map.PositionOf(1, 0), "(1.0, 0.0, 0.0)");
  EXPECT_EQ(*map.PositionOf(0, 1), "(0.0, 0.0, -1.0)");
  EXPECT_FALSE(map.PositionOf(2, 0).has_value());
  EXPECT_EQ(map.LongestPosition(), 16u);
}

TEST(PositionMap, NegativeCellsAndStrayTextAreRead) {
  // The middle entry has no number for its y and is skipped without stopping the reading of the
  // entry after it.
  const PositionMapIndex map("Pile=(1.0, 0.0, 0.0);-1,2|junk;1,x|(2.0, 0.0, 0.0);01,2|");
  EXPECT_EQ(*map.PositionOf(-1, 2), "(1.0, 0.0, 0.0)");
  EXPECT_FALSE(map.PositionOf(1, 2).has_value()) << "01 is not how 1 is written";
}

// The cells begin after the equals sign, so without one even a well-formed entry is not found.
TEST(PositionMap, AMapWithoutEqualsNamesNoTerrain) {
  const PositionMapIndex map("(0.0, 0.0, 0.0);0,0|");
  EXPECT_FALSE(map.HasName());
  EXPECT_FALSE(map.PositionOf(0, 0).has_value());
}

// Here an entry starts with the position itself, followed by its stage. The lookup takes the
// position's first occurrence and never tries a later one: in "(2.0, 0.0, 0.0)|(2.0, 0.0, 0.0);1|"
// the first has no stage, so the answer is none. The occurrence may start inside an entry, as
// after the doubled bracket, and a last entry without its closing bar still reads as 3.5.
TEST(OlderSave, TheEntryAtThePositionsFirstOccurrenceGivesTheStage) {
  struct Case {
    const char* text;
    const char* position;
    float stage;
  };
  const Case cases[] = {
      {"(0.0, 0.0, 0.0);4;0;0|(1.0, 0.0, 0.0);2,5;1;1|", "(0.0, 0.0, 0.0)", 4},
      {"(0.0, 0.0, 0.0);4;0;0|(1.0, 0.0, 0.0);2,5;1;1|", "(1.0, 0.0, 0.0)", 2.5f},
      {"(0.0, 0.0, 0.0);4;0;0|", "(9.0, 0.0, 0.0)", kNone},
      {"(1.0, 0.0, 0.0);1;9;9|(1.0, 0.0, 0.0);3;0;0|", "(1.0, 0.0, 0.0)", 1},
      {"((1.0, 0.0, 0.0);3|", "(1.0, 0.0, 0.0)", 3},
      {"(2.0, 0.0, 0.0)|(2.0, 0.0, 0.0);1|", "(2.0, 0.0, 0.0)", kNone},
      {"(2.0, 0.0, 0.0);NaN;0;0|", "(2.0, 0.0, 0.0)", kNone},
      {"(2.0, 0.0, 0.0);3.5", "(2.0, 0.0, 0.0)", 3.5f},
      {"hand;2|", "hand", 2},
  };
  for (const Case& c : cases) {
    // The length given is 16, and no position in the table is longer than that.
    const OlderSaveIndex save(c.text, 16);
    EXPECT_FLOAT_EQ(Or(save.StageOf(c.position)), c.stage) << c.text << " @ " << c.position;
  }
}

}  // namespace
