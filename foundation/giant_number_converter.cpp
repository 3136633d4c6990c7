/*
 * Shortens a number in two stages. Factors of 10^18 are taken off by recursion, with `iteration`
 * counting them, and what remains is split into a whole part, one decimal and a letter. Both parts
 * are floored, so an amount is not rounded up: 1999 reads "1.9K".
 */
#include "foundation/giant_number_converter.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/number_text.h"

namespace Lodestride {
namespace {

constexpr double kBlock = 1e18;
// 17 blocks take the largest finite double (about 1.8 x 10^308) below 10^18.
constexpr int kLastBlock = 17;
constexpr int kPrefixCount = 27 * 27;

struct Magnitude {
  double divisor;
  const char* letter;
};

constexpr Magnitude kMagnitudes[] = {
    {1e3, "K"}, {1e6, "M"}, {1e9, "B"}, {1e12, "T"}, {1e15, "Q"}};

// Picks the first entry whose next step up exceeds the number: 999999 is still "K", 1000000 is
// "M". Callers stay below 10^18, which the "Q" entry covers.
const Magnitude& MagnitudeOf(double number) {
  for (const Magnitude& magnitude : kMagnitudes) {
    if (number < magnitude.divisor * 1000) return magnitude;
  }
  return kMagnitudes[4];
}

// Writes the iteration as two base-27 digits where zero is blank: 1 gives "a", 27 gives "a"
// followed by nothing, 28 gives "aa". The iteration must lie below 27 * 27 to index the table.
std::string BlockPrefix(int iteration) {
  return std::string(GiantNumberConverter::alphabet[iteration / 27]) +
         std::string(GiantNumberConverter::alphabet[iteration % 27]);
}

// Whole numbers below 1000 here, so the general form has no separator and no exponent.
std::string WholeText(double wholeNumber) { return Engine::NumberText::FormatGeneral(wholeNumber); }

}  // namespace

std::string GiantNumberConverter::ConvertGiantNumber(double number, int iteration) {
  if (iteration < 0 || iteration >= kPrefixCount) {
    Engine::Log::Error("ConvertGiantNumber: iteration " + std::to_string(iteration) +
                       " is outside 0.." + std::to_string(kPrefixCount - 1) +
                       "; shown without block prefix");
    iteration = 0;
  }
  // NaN fails both comparisons below and would otherwise reach the magnitude split.
  if (std::isnan(number)) return "NaN";
  if (number >= kBlock) {
    if (std::isinf(number) || iteration >= kLastBlock) return "MAX";
    // 1.5 x 10^21 goes round again as 1500 with iteration 1 and comes out as "1.5aK".
    return ConvertGiantNumber(std::floor(number / kBlock), iteration + 1);
  }
  const std::string prefix = BlockPrefix(iteration);
  // Negative numbers also leave here, whatever their size.
  if (number < 1e3) return Engine::NumberText::FormatGeneral(number) + prefix;

  const Magnitude& magnitude = MagnitudeOf(number);
  const double whole = std::floor(number / magnitude.divisor);
  const double tenth = std::floor(std::fmod(number, magnitude.divisor) / (magnitude.divisor / 10));
  return WholeText(whole) + "." + WholeText(tenth) + prefix + magnitude.letter;
}

}  // namespace Lodestride
