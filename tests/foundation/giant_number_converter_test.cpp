/*
 * Checks the exact text that amounts are turned into, mostly by sending tables of numbers and
 * expected strings through Convert, which calls the one-argument form. Amounts under a thousand
 * show in full; larger ones are cut to one decimal and given a magnitude letter. Every factor of
 * 1e18 opens a new block, which adds a letter from the converter's alphabet. Two tests call the
 * form with an iteration argument directly, to reach blocks a double cannot get to and an index
 * out of range.
 */
#include "foundation/giant_number_converter.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "engine/core/culture.h"
#include "engine/core/log.h"

namespace {

using Lodestride::GiantNumberConverter;

struct AmountCase {
  double number;
  const char* text;
};

std::string Convert(double number) { return GiantNumberConverter::ConvertGiantNumber(number); }

// 2550000000 is 2.55 billion and is cut to 2.5B. 5.5e39 holds two factors of 1e18, giving b, and
// the remaining 5.5e3 gives K: 5.5bK. An amount with a block letter alone shows no decimal, so
// 2.5e18 is 2a.
TEST(GiantNumberConverterTest, WorkedValues) {
  const AmountCase cases[] = {
      {0, "0"},
      {999, "999"},
      {12.5, "12.5"},
      {1000, "1.0K"},
      {1234, "1.2K"},
      {1999, "1.9K"},
      {999999, "999.9K"},
      {1000000, "1.0M"},
      {2550000000, "2.5B"},
      {7.77e12, "7.7T"},
      {1.5e15, "1.5Q"},
      {1e18, "1a"},
      {2.5e18, "2a"},
      {1e21, "1.0aK"},
      {1.234e24, "1.2aM"},
      {1e36, "1b"},
      {5.5e39, "5.5bK"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Convert(c.number), c.text) << "number " << c.number;
  }
}

// Rounding would turn 999999 into 1000.0K, a thousand thousands, and show more than the amount
// really is.
TEST(GiantNumberConverterTest, DecimalIsTruncatedNeverRounded) {
  const AmountCase cases[] = {
      {2.9e18, "2a"},        {999999, "999.9K"},    {999999999, "999.9M"},
      {1099, "1.0K"},        {999.99, "999.99"},    {9.999e17, "999.9Q"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Convert(c.number), c.text) << "number " << c.number;
  }
}

TEST(GiantNumberConverterTest, NegativeAmountsShowInFull) {
  const AmountCase cases[] = {
      {-5, "-5"}, {-1234, "-1234"}, {-2550000000, "-2550000000"}, {-12.5, "-12.5"},
      {-3.75e15, "-3.75E+15"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Convert(c.number), c.text) << "number " << c.number;
  }
}

TEST(GiantNumberConverterTest, FractionUnderAThousandFollowsTheCulture) {
  Engine::Culture::SetDecimalSeparator(',');
  EXPECT_EQ(Convert(12.5), "12,5");
  // Above a thousand the text is built by the converter itself, always with '.'.
  EXPECT_EQ(Convert(1234), "1.2K");
}

// Seventeen steps reach 1e306, and five times that is still below the largest double, about
// 1.8e308; an eighteenth would overflow to infinity. The factor 5 keeps the amount away from the
// block's edge, where rounding errors built up by the multiplications could change the text.
TEST(GiantNumberConverterTest, EveryBlockLetterUpToTheLargestDouble) {
  double number = 1;
  for (int block = 1; block <= 17; ++block) {
    number *= 1e18;
    // One digit of whole blocks, then the block's letter and no magnitude letter.
    const std::string text = Convert(number * 5);
    ASSERT_EQ(text.size(), 2u) << text;
    EXPECT_EQ(text.substr(1), GiantNumberConverter::alphabet[block]) << text;
  }
}

// 1.797e308 divided by 1e306 is 179.7, cut to 179; q is the letter of block 17.
TEST(GiantNumberConverterTest, LargestDoubleGetsTheLastBlockLetter) {
  const std::string text = Convert(std::numeric_limits<double>::max());
  EXPECT_EQ(text, "179q");
}

TEST(GiantNumberConverterTest, NonFiniteAmounts) {
  EXPECT_EQ(Convert(std::numeric_limits<double>::infinity()), "MAX");
  EXPECT_EQ(Convert(-std::numeric_limits<double>::infinity()), "-Infinity");
  EXPECT_EQ(Convert(std::numeric_limits<double>::quiet_NaN()), "NaN");
}

// The second argument is the number of blocks already taken off. 1e18 adds one more, so 16 ends in
// block 17, the letter q, while 17 would need block 18 and answers MAX.
TEST(GiantNumberConverterTest, BlocksBeyondTheLastAnswerMax) {
  EXPECT_EQ(GiantNumberConverter::ConvertGiantNumber(1e18, 17), "MAX");
  EXPECT_EQ(GiantNumberConverter::ConvertGiantNumber(1e18, 16), "1q");
  EXPECT_EQ(GiantNumberConverter::ConvertGiantNumber(12, 2), "12b");
}

TEST(GiantNumberConverterTest, IterationOutsidePrefixTableIsReported) {
  EXPECT_EQ(GiantNumberConverter::ConvertGiantNumber(12, -1), "12");
  EXPECT_TRUE(Engine::Log::Contains("ConvertGiantNumber: iteration -1 is outside 0..728"));
}

// The empty entry at index 0 lets a block number serve directly as the index: block 1 is a, block
// 26 is z.
TEST(GiantNumberConverterTest, AlphabetHoldsEmptyThenLetters) {
  ASSERT_EQ(GiantNumberConverter::alphabet.size(), 27u);
  EXPECT_EQ(GiantNumberConverter::alphabet[0], "");
  for (int i = 1; i <= 26; ++i) {
    EXPECT_EQ(GiantNumberConverter::alphabet[i], std::string(1, static_cast<char>('a' + i - 1)));
  }
}

}  // namespace
