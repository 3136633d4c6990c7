// Text helpers: normalisation for look-up keys (translation entries are found by their
// simplified text, so "Gold Ore", "gold ore" and "GoldOre" all reach the same entry), and the
// splitting of the small composed texts the game saves ("Ore01,5;Ore03,2;").
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct StringExtensions {
  /// Lower case with every ' ' removed: "Gold Ore" -> "goldore". Only ASCII letters change case;
  /// other bytes (UTF-8 included) and other white space pass unchanged.
  static std::string Simplify(std::string_view text);
  /// The pieces between separators, empty ones included ("a;;b;" gives "a", "", "b", ""); the
  /// views point into `text`.
  static std::vector<std::string_view> Split(std::string_view text, char separator);
};
