/*
 * Checks how numbers become text and come back, and how doubles are rounded. The display form
 * shortens to a fixed number of digits and follows the decimal separator held in Culture, while
 * the persisted form ignores that separator and must read back to the same value. The
 * floating-point parsers take a point or a comma whatever the culture, but refuse text that is not
 * one whole number. The separator is shared state, so tests that need the comma set it first,
 * either directly or through the CommaCulture fixture. Rounding sends halves to the even neighbour
 * and, for int results, clamps at the limits.
 */
#include "engine/core/number_text.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "engine/core/culture.h"
#include "engine/core/log.h"
#include "engine/core/statics.h"

namespace {

using namespace Engine::NumberText;
using Engine::Culture;

constexpr double kMaxDouble = std::numeric_limits<double>::max();
constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

class CommaCulture : public testing::Test {
 protected:
  // A failed ASSERT in SetUp makes gtest skip the test body, so no test of this fixture runs with
  // the wrong separator.
  void SetUp() override { ASSERT_TRUE(Culture::SetDecimalSeparator(',')); }
};

// ---- Culture ---------------------------------------------------------------------------------

TEST(CultureTest, StartsInvariantAndSwitchesToComma) {
  EXPECT_EQ(Culture::DecimalSeparator(), '.');
  EXPECT_TRUE(Culture::SetDecimalSeparator(','));
  EXPECT_EQ(Culture::DecimalSeparator(), ',');
}

TEST(CultureTest, StaticsResetReturnsToInvariant) {
  Culture::SetDecimalSeparator(',');
  Engine::Statics::ResetAll();
  EXPECT_EQ(Culture::DecimalSeparator(), '.');
}

TEST(CultureTest, RefusesOtherSeparatorsAndKeepsTheCurrentOne) {
  Culture::SetDecimalSeparator(',');
  EXPECT_FALSE(Culture::SetDecimalSeparator(' '));
  EXPECT_FALSE(Culture::SetDecimalSeparator('\''));
  // A refusal changes nothing: the comma set before both attempts is still in place, not the
  // default point.
  EXPECT_EQ(Culture::DecimalSeparator(), ',');
  EXPECT_TRUE(Engine::Log::Contains("decimal separator ' ' refused"));
}

// ---- Display form ----------------------------------------------------------------------------

struct GeneralCase {
  double value;
  const char* text;
};

// Doubles get at most 15 significant digits with trailing zeros cut, so 0.1 + 0.2, really
// 0.30000000000000004, shows as 0.3. Exponents from 15 up and below -4 switch to scientific form:
// 999999999999999 and 0.0001 stay plain, 1e15 and 1e-05 do not. The exponent has a sign and at
// least two digits, and negative zero loses its sign.
TEST(FormatGeneralTest, DoubleTable) {
  const GeneralCase cases[] = {
      {1250, "1250"},
      {12.5, "12.5"},
      {3.75e15, "3.75E+15"},
      {1e-05, "1E-05"},
      {0.1, "0.1"},
      {0.1 + 0.2, "0.3"},
      {-0.0, "0"},
      {0, "0"},
      {-1250.5, "-1250.5"},
      {123456789012345678.0, "1.23456789012346E+17"},
      {999999999999999.0, "999999999999999"},
      {1e15, "1E+15"},
      {0.0001, "0.0001"},
      {kMaxDouble, "1.79769313486232E+308"},
      {kNaN, "NaN"},
      {kInfinity, "Infinity"},
      {-kInfinity, "-Infinity"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatGeneral(c.value), c.text) << "value " << c.text;
  }
}

struct FloatGeneralCase {
  // Must stay a float so that the float overload is chosen; widened to double, 0.1f would show as
  // 0.100000001490116.
  float value;
  const char* text;
};

// The switch to scientific form moves with the digit count: 1234567 has seven digits and stays
// plain, 12345678 has eight and becomes 1.234568E+07.
TEST(FormatGeneralTest, FloatsUseSevenDigits) {
  const FloatGeneralCase cases[] = {
      {0.1f, "0.1"},
      {12.5f, "12.5"},
      {1234567.0f, "1234567"},
      {12345678.0f, "1.234568E+07"},
      {3.1415927f, "3.141593"},
      {-0.0f, "0"},
      {1e-05f, "1E-05"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatGeneral(c.value), c.text) << "value " << c.text;
  }
}

TEST_F(CommaCulture, GeneralFormUsesTheCultureSeparator) {
  EXPECT_EQ(FormatGeneral(12.5), "12,5");
  EXPECT_EQ(FormatGeneral(3.75e15), "3,75E+15");
  EXPECT_EQ(FormatGeneral(1250.0), "1250");
  EXPECT_EQ(FormatGeneral(0.5f), "0,5");
}

// ---- Persisted form --------------------------------------------------------------------------

TEST(FormatPersistedTest, DoublesReadBackExactly) {
  // Includes the smallest subnormal, both ends of the range, and thirds, which 15 digits cannot
  // carry exactly.
  const double values[] = {0.1 + 0.2, 1e300, 5e-324, -1250.5, kMaxDouble, -kMaxDouble,
                           0.1,       1.0 / 3, 2.0 / 3, 123456789012345678.0, 1250};
  for (double value : values) {
    const std::string text = FormatPersisted(value);
    const auto back = TryParseDouble(text);
    ASSERT_TRUE(back.has_value()) << text;
    // Compares exactly on purpose; a value that is merely near would mean a saved number changes
    // on loading.
    EXPECT_EQ(*back, value) << text;
  }
}

TEST(FormatPersistedTest, UsesFifteenDigitsWhenTheyAreEnough) {
  EXPECT_EQ(FormatPersisted(1250.0), "1250");
  EXPECT_EQ(FormatPersisted(0.1), "0.1");
  // Fifteen digits would give 0.3, which reads back as a different double, so this value needs 17.
  // The largest double needs them too: rounded to 15 digits it lies beyond the range.
  EXPECT_EQ(FormatPersisted(0.1 + 0.2), "0.30000000000000004");
  EXPECT_EQ(FormatPersisted(kMaxDouble), "1.7976931348623157E+308");
}

TEST(FormatPersistedTest, FloatsReadBackExactly) {
  // 16777216 is 2 to the 24th and has eight digits; cut to seven it would read back as 16777220.
  // The list also holds the largest float and the smallest subnormal.
  const float values[] = {0.1f, 16777216.0f, 3.4028235e38f, 1e-45f, -1250.5f, 1.0f / 3, 0.3f};
  for (float value : values) {
    const std::string text = FormatPersisted(value);
    const auto back = TryParseFloat(text);
    ASSERT_TRUE(back.has_value()) << text;
    EXPECT_EQ(*back, value) << text;
  }
  EXPECT_EQ(FormatPersisted(0.1f), "0.1");
  EXPECT_EQ(FormatPersisted(16777216.0f), "16777216");
}

TEST(FormatPersistedTest, NonFiniteValuesReadBack) {
  // Comparing the optional itself means an empty result fails the check and is not dereferenced.
  EXPECT_EQ(TryParseDouble(FormatPersisted(kInfinity)), kInfinity);
  EXPECT_EQ(TryParseDouble(FormatPersisted(-kInfinity)), -kInfinity);
  // NaN is unequal to itself, so it needs isnan in place of EXPECT_EQ.
  EXPECT_TRUE(std::isnan(*TryParseDouble(FormatPersisted(kNaN))));
}

TEST_F(CommaCulture, PersistedFormIgnoresTheCulture) {
  EXPECT_EQ(FormatPersisted(12.5), "12.5");
  EXPECT_EQ(FormatPersisted(0.1 + 0.2), "0.30000000000000004");
  EXPECT_EQ(FormatPersisted(1.5f), "1.5");
  EXPECT_EQ(FormatOneDecimalInvariant(1.25f), "1.2");
}

// ---- One decimal for keys --------------------------------------------------------------------

TEST(FormatOneDecimalInvariantTest, Table) {
  // 1.25f is an exact tie and goes to the even digit, 1.2. The sign survives rounding to zero, so
  // -0.04 and 0 give different texts, and large values stay out of scientific form.
  const FloatGeneralCase cases[] = {
      {1.25f, "1.2"}, {-0.04f, "-0.0"}, {0.0f, "0.0"}, {12.0f, "12.0"}, {-3.96f, "-4.0"},
      {1000000.0f, "1000000.0"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatOneDecimalInvariant(c.value), c.text) << "value " << c.text;
  }
}

// ---- Parsing ---------------------------------------------------------------------------------

struct ParseCase {
  const char* text;
  double value;
};

TEST(TryParseDoubleTest, AcceptsEitherSeparatorAndExponents) {
  // A sign, leading zeros, and a missing digit group on one side of the separator are all
  // accepted, and a comma may be combined with an exponent.
  const ParseCase cases[] = {
      {"12,5", 12.5},       {"12.5", 12.5},   {"1e5", 1e5},     {"1E+05", 1e5},
      {"3.75E+15", 3.75e15}, {"-2.5", -2.5},  {"+7", 7},        {"0", 0},
      {"1E-05", 1e-05},     {".5", 0.5},      {"5.", 5},        {"007", 7},
      {"-0,25e-2", -0.0025}, {"Infinity", kInfinity}, {"-Infinity", -kInfinity},
      {"1.7976931348623157E+308", kMaxDouble},
  };
  for (const auto& c : cases) {
    const auto parsed = TryParseDouble(c.text);
    ASSERT_TRUE(parsed.has_value()) << c.text;
    EXPECT_EQ(*parsed, c.value) << c.text;
  }
  EXPECT_TRUE(std::isnan(*TryParseDouble("NaN")));
}

TEST(TryParseDoubleTest, RejectsAnythingThatIsNotOneWholeNumber) {
  // Two separators are refused in either order, so grouped thousands are not guessed at. Special
  // names match by exact case: "Infinity" parses, "INFINITY" and "inf" do not. Overflow such as
  // 1e400 is a failure, not infinity.
  const char* const texts[] = {
      "",      " 1",    "1 ",     "1.234,5", "1,234.5", "1.5.5", "1,,5",  "abc",
      "12abc", "0x10",  "inf",    "nan",     "-",       "+",     ".",     ",",
      "1e",    "1e+",   "e5",     "--1",     "+-1",     "1-",    "1e5.5", "INFINITY",
      "1e400", "-1e400", "1 000", "\t1",     "+NaN",
  };
  for (const char* text : texts) {
    EXPECT_FALSE(TryParseDouble(text).has_value()) << '"' << text << '"';
  }
}

TEST(TryParseFloatTest, AcceptsFloatsAndRejectsOverflow) {
  EXPECT_EQ(TryParseFloat("12,5"), 12.5f);
  EXPECT_EQ(TryParseFloat("0.1"), 0.1f);
  EXPECT_EQ(TryParseFloat("3.4028235E+38"), 3.4028235e38f);
  EXPECT_EQ(TryParseFloat("-Infinity"), -std::numeric_limits<float>::infinity());
  // 1e39 fits a double but not a float, so the range is judged by the target type.
  EXPECT_FALSE(TryParseFloat("1e39").has_value());
  EXPECT_FALSE(TryParseFloat("-1e39").has_value());
  EXPECT_FALSE(TryParseFloat("1.234,5").has_value());
  EXPECT_FALSE(TryParseFloat("").has_value());
}

TEST(TryParseIntTest, SignAndDigitsOnly) {
  EXPECT_EQ(TryParseInt("42"), 42);
  EXPECT_EQ(TryParseInt("-42"), -42);
  EXPECT_EQ(TryParseInt("+42"), 42);
  EXPECT_EQ(TryParseInt("0"), 0);
  // Separators and exponents are refused even where the value would be whole, as in "1.0" and
  // "1e3".
  const char* const rejected[] = {"", "-", "+", " 1", "1 ", "1.0", "1,0", "1e3", "0x1", "abc"};
  for (const char* text : rejected) {
    EXPECT_FALSE(TryParseInt(text).has_value()) << '"' << text << '"';
    EXPECT_FALSE(TryParseInt64(text).has_value()) << '"' << text << '"';
  }
}

TEST(TryParseIntTest, LimitsParseAndOneBeyondFails) {
  EXPECT_EQ(TryParseInt("2147483647"), INT_MAX);
  // The lowest int has a magnitude one above the highest, so a parser that reads the digits as a
  // positive int and then negates would overflow here.
  EXPECT_EQ(TryParseInt("-2147483648"), INT_MIN);
  EXPECT_FALSE(TryParseInt("2147483648").has_value());
  EXPECT_FALSE(TryParseInt("-2147483649").has_value());
  EXPECT_FALSE(TryParseInt("99999999999999999999").has_value());

  EXPECT_EQ(TryParseInt64("9223372036854775807"), INT64_MAX);
  EXPECT_EQ(TryParseInt64("-9223372036854775808"), INT64_MIN);
  EXPECT_EQ(TryParseInt64("2147483648"), 2147483648LL);
  EXPECT_FALSE(TryParseInt64("9223372036854775808").has_value());
  EXPECT_FALSE(TryParseInt64("-9223372036854775809").has_value());
  // This is 2 to the 64th, which wraps to 0 in unsigned 64-bit arithmetic; a parser that checks
  // the range only at the end would accept it.
  EXPECT_FALSE(TryParseInt64("18446744073709551616").has_value());
}

// ---- Rounding --------------------------------------------------------------------------------

struct RoundCase {
  double value;
  double rounded;
};

TEST(RoundHalfToEvenTest, HalvesGoToTheEvenNeighbour) {
  // Exact halves pick the even side, so 2.5 gives 2 but 3.5 gives 4; other values go to the
  // nearest, as 2.4 and 2.6 show.
  const RoundCase cases[] = {
      {2.5, 2},       {3.5, 4},  {-2.5, -2}, {4.5, 4}, {7.5, 8},  {27.5, 28},
      {1234.5, 1234}, {0.5, 0},  {1.5, 2},   {2.4, 2}, {2.6, 3},  {-3.5, -4},
      {-1.2, -1},     {1e300, 1e300},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RoundHalfToEven(c.value), c.rounded) << "value " << c.value;
  }
}

// Converting a double outside the int range is undefined in C++, so the clamp and the NaN case
// have to come before the cast.
TEST(RoundHalfToEvenTest, ToIntSaturatesAndMapsNaNToZero) {
  EXPECT_EQ(RoundHalfToEvenToInt(2.5), 2);
  EXPECT_EQ(RoundHalfToEvenToInt(-3.5), -4);
  // The tie lies between 2147483646 and 2147483647 and goes to the even one, just below the limit.
  EXPECT_EQ(RoundHalfToEvenToInt(2147483646.5), 2147483646);
  EXPECT_EQ(RoundHalfToEvenToInt(2147483647.4), INT_MAX);
  EXPECT_EQ(RoundHalfToEvenToInt(1e12), INT_MAX);
  EXPECT_EQ(RoundHalfToEvenToInt(kInfinity), INT_MAX);
  EXPECT_EQ(RoundHalfToEvenToInt(-1e12), INT_MIN);
  EXPECT_EQ(RoundHalfToEvenToInt(-kInfinity), INT_MIN);
  EXPECT_EQ(RoundHalfToEvenToInt(-2147483648.4), INT_MIN);
  EXPECT_EQ(RoundHalfToEvenToInt(kNaN), 0);
}

}  // namespace
