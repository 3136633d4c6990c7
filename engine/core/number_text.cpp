/*
 * Turns numbers into display or save text and reads text back under one strict grammar. Formatting
 * first takes out NaN and the infinities as fixed words, then prints through snprintf; the display
 * path alone swaps the dot for the culture's separator. Parsing tries the same words, checks the
 * whole text against the grammar, and hands it to strtod or strtof after that, since those would
 * also accept leading spaces, hex and trailing text. Integers take a separate path with an exact
 * overflow check.
 */
#include "engine/core/number_text.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "engine/core/culture.h"

namespace Engine::NumberText {
namespace {

// Enough for "%.17G" of any double and "%.1f" of any float (39 digits).
constexpr int kBufferSize = 64;

std::string Printed(const char* format, double value) {
  char buffer[kBufferSize];
  std::snprintf(buffer, sizeof buffer, format, value);
  return buffer;
}

// Nullopt means the value is finite and can be printed. The words are those SpecialValue reads, so
// saved infinities and NaN parse back; "%G" itself would write INF and NAN.
std::optional<std::string> NonFiniteText(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  return std::nullopt;
}

std::string WithCultureSeparator(std::string text) {
  const char separator = Culture::DecimalSeparator();
  for (char& c : text) {
    if (c == '.') c = separator;
  }
  return text;
}

std::string General(double value, const char* format) {
  if (auto special = NonFiniteText(value)) return *special;
  if (value == 0) value = 0;  // negative zero shows as "0"
  return WithCultureSeparator(Printed(format, value));
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

size_t SkipDigits(std::string_view text, size_t pos) {
  while (pos < text.size() && IsDigit(text[pos])) ++pos;
  return pos;
}

// Skips one sign at most, so "+-5" leaves "-5" and fails the digit check that follows.
size_t SkipSign(std::string_view text, size_t pos) {
  return pos < text.size() && (text[pos] == '-' || text[pos] == '+') ? pos + 1 : pos;
}

// [sign] digits [separator digits] [E [sign] digits], at least one mantissa digit, nothing else.
bool IsDecimalNumber(std::string_view text) {
  size_t pos = SkipSign(text, 0);
  const size_t integerEnd = SkipDigits(text, pos);
  // Digits on both sides of the separator count together: ".5" has 0 + 1 and "5." has 1 + 0, so
  // both pass, while "." has none and fails.
  size_t mantissaDigits = integerEnd - pos;
  pos = integerEnd;
  if (pos < text.size() && (text[pos] == '.' || text[pos] == ',')) {
    const size_t fractionEnd = SkipDigits(text, pos + 1);
    mantissaDigits += fractionEnd - (pos + 1);
    pos = fractionEnd;
  }
  if (mantissaDigits == 0) return false;
  if (pos < text.size() && (text[pos] == 'E' || text[pos] == 'e')) {
    const size_t exponentStart = SkipSign(text, pos + 1);
    pos = SkipDigits(text, exponentStart);
    // An exponent mark needs digits: "1E" and "1E+" fail here instead of reading as 1.
    if (pos == exponentStart) return false;
  }
  // Leftover text fails the parse. "1,234.5" stops at the second separator, position 5 of 7, but
  // "1,234" passes and reads as 1.234.
  return pos == text.size();
}

std::optional<double> SpecialValue(std::string_view text) {
  if (text == "NaN") return NAN;
  if (text == "Infinity") return INFINITY;
  if (text == "-Infinity") return -INFINITY;
  return std::nullopt;
}

// strtod/strtof read '.' in the "C" locale the process keeps.
std::string WithDotSeparator(std::string_view text) {
  // The copy also supplies the terminating zero that strtod needs and a string_view does not
  // promise.
  std::string dotted(text);
  for (char& c : dotted) {
    if (c == ',') c = '.';
  }
  return dotted;
}

// Magnitude in [0, limit] with overflow detection; sign handled by the caller.
std::optional<uint64_t> ParseMagnitude(std::string_view digits, uint64_t limit) {
  if (digits.empty()) return std::nullopt;
  uint64_t magnitude = 0;
  for (char c : digits) {
    if (!IsDigit(c)) return std::nullopt;
    const uint64_t digit = static_cast<uint64_t>(c - '0');
    // Tested before multiplying, so the magnitude never passes the limit. With limit 2147483647, a
    // magnitude of 214748364 accepts a 7 (2147483640 / 10 = 214748364) and refuses an 8
    // (2147483639 / 10 = 214748363).
    if (magnitude > (limit - digit) / 10) return std::nullopt;
    magnitude = magnitude * 10 + digit;
  }
  return magnitude;
}

template <class Int>
std::optional<Int> ParseInteger(std::string_view text) {
  const bool negative = !text.empty() && text[0] == '-';
  const size_t digitsStart = SkipSign(text, 0);
  const uint64_t maxPositive = static_cast<uint64_t>(std::numeric_limits<Int>::max());
  // The negative side reaches one further: for int the limit is 2147483648 with a minus,
  // 2147483647 without.
  const auto magnitude = ParseMagnitude(text.substr(digitsStart), maxPositive + (negative ? 1 : 0));
  if (!magnitude) return std::nullopt;
  if (!negative) return static_cast<Int>(*magnitude);
  // -(max + 1) is the one magnitude that does not fit as a positive Int.
  if (*magnitude == maxPositive + 1) return std::numeric_limits<Int>::min();
  return -static_cast<Int>(*magnitude);
}

}  // namespace

std::string FormatGeneral(double value) { return General(value, "%.15G"); }

std::string FormatGeneral(float value) { return General(value, "%.7G"); }

std::string FormatPersisted(double value) {
  if (auto special = NonFiniteText(value)) return *special;
  std::string text = Printed("%.15G", value);
  // 15 digits do not tell all doubles apart, 17 do. Negative zero passes the first test and stays
  // "-0", unlike in the display form.
  if (std::strtod(text.c_str(), nullptr) != value) text = Printed("%.17G", value);
  return text;
}

std::string FormatPersisted(float value) {
  if (auto special = NonFiniteText(value)) return *special;
  std::string text = Printed("%.7G", value);
  // Read back with strtof so the comparison is between floats: as a double, "0.1" differs from
  // 0.1f and would force nine digits.
  if (std::strtof(text.c_str(), nullptr) != value) text = Printed("%.9G", value);
  return text;
}

std::string FormatOneDecimalInvariant(float value) {
  if (auto special = NonFiniteText(value)) return *special;
  return Printed("%.1f", value);
}

std::optional<double> TryParseDouble(std::string_view text) {
  if (auto special = SpecialValue(text)) return special;
  if (!IsDecimalNumber(text)) return std::nullopt;
  // Underflow is no failure: "1E-999" comes back as zero.
  const double value = std::strtod(WithDotSeparator(text).c_str(), nullptr);
  if (std::isinf(value)) return std::nullopt;  // a finite text beyond the double range
  return value;
}

std::optional<float> TryParseFloat(std::string_view text) {
  if (auto special = SpecialValue(text)) return static_cast<float>(*special);
  if (!IsDecimalNumber(text)) return std::nullopt;
  // Reading straight to float rounds once; going through double could round twice.
  const float value = std::strtof(WithDotSeparator(text).c_str(), nullptr);
  if (std::isinf(value)) return std::nullopt;  // a finite text beyond the float range
  return value;
}

std::optional<int> TryParseInt(std::string_view text) { return ParseInteger<int>(text); }

std::optional<int64_t> TryParseInt64(std::string_view text) { return ParseInteger<int64_t>(text); }

// nearbyint follows the current rounding mode; halves go to even under the default one, which must
// stay set.
double RoundHalfToEven(double value) { return std::nearbyint(value); }

int RoundHalfToEvenToInt(double value) {
  // NaN fails both range tests below and would reach the cast, where its result is undefined.
  if (std::isnan(value)) return 0;
  const double rounded = RoundHalfToEven(value);
  if (rounded >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (rounded <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(rounded);
}

}  // namespace Engine::NumberText
