/*
 * Checks the two text helpers with tables of input and expected output. Simplify is pinned byte by
 * byte: ASCII capitals are lowered, the space character is dropped and the rest passes through.
 * Split is pinned to lose nothing between separators.
 */
#include "foundation/string_extensions.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace {

struct SimplifyCase {
  const char* text;
  const char* simplified;
};

TEST(StringExtensionsTest, SimplifyLowersAndDropsSpaces) {
  const SimplifyCase cases[] = {
      {"Gold Ore", "goldore"},
      {"  GOLD   ORE  ", "goldore"},
      {"goldore", "goldore"},
      {"", ""},
      {"   ", ""},
      {"Ore 01", "ore01"},
      {"A-Z_[@]`{", "a-z_[@]`{"},  // neighbours of the letter ranges stay as they are
  };
  for (const auto& c : cases) {
    EXPECT_EQ(StringExtensions::Simplify(c.text), c.simplified) << '"' << c.text << '"';
  }
}

TEST(StringExtensionsTest, SimplifyKeepsOtherWhiteSpaceAndNonAsciiBytes) {
  EXPECT_EQ(StringExtensions::Simplify("Gold\tOre\n"), "gold\tore\n");
  // The accented letter is made of bytes outside ASCII, so it is copied as it is; for the same
  // reason the capital É below stays a capital.
  EXPECT_EQ(StringExtensions::Simplify("Minerai Doré"), "mineraidoré");
  EXPECT_EQ(StringExtensions::Simplify("ÉCLAT"), "Éclat");
}

}  // namespace

// A text with n separators gives n + 1 pieces: the two semicolons in "Ore01,5;Ore03,2;" give
// three, the last one empty.
TEST(StringExtensionsTest, SplitKeepsEveryPieceEmptyOnesIncluded) {
  struct Case {
    const char* text;
    char separator;
    std::vector<std::string_view> pieces;
  };
  const Case cases[] = {
      {"Ore01,5;Ore03,2;", ';', {"Ore01,5", "Ore03,2", ""}},
      {"IdleMiner;2;14;0.5;638000000000000000", ';', {"IdleMiner", "2", "14", "0.5", "638000000000000000"}},
      {"a;;b", ';', {"a", "", "b"}},
      {"", ',', {""}},
      {"no separator", ',', {"no separator"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(StringExtensions::Split(c.text, c.separator), c.pieces);
  }
}
