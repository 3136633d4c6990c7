// Text normalisation for look-up keys: translation entries are found by their simplified text,
// so "Gold Ore", "gold ore" and "GoldOre" all reach the same entry.
#pragma once

#include <string>
#include <string_view>

struct StringExtensions {
  /// Lower case with every ' ' removed: "Gold Ore" -> "goldore". Only ASCII letters change case;
  /// other bytes (UTF-8 included) and other white space pass unchanged.
  static std::string Simplify(std::string_view text);
};
