// Amount text for the player: coins, prices and rewards grow without bound, so every amount shown
// is cut to at most three integer digits, one truncated decimal and a magnitude letter (K, M, B,
// T, Q), with a block prefix ("a" to "q") for each further factor of 10^18.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace Lodestride {

class GiantNumberConverter {
 public:
  /// Block prefixes: entry 0 is empty, entries 1 to 26 are "a" to "z". Constant, so no reset.
  static constexpr std::array<std::string_view, 27> alphabet{
      "",  "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m",
      "n", "o", "p", "q", "r", "s", "t", "u", "v", "w", "x", "y", "z"};

  /// 1234 -> "1.2K", 10^21 -> "1.0aK", 12.5 -> "12.5" (culture separator under 1000).
  /// Callers pass iteration 0; it counts the 10^18 blocks already taken off. +infinity and
  /// anything still >= 10^18 after 17 blocks (beyond any finite double) answer "MAX"; NaN
  /// answers "NaN"; negative amounts show in full.
  static std::string ConvertGiantNumber(double number, int iteration = 0);
};

}  // namespace Lodestride
