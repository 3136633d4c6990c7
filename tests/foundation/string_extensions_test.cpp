#include "foundation/string_extensions.h"

#include <gtest/gtest.h>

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
  EXPECT_EQ(StringExtensions::Simplify("Minerai Doré"), "mineraidoré");
  EXPECT_EQ(StringExtensions::Simplify("ÉCLAT"), "Éclat");
}

}  // namespace
