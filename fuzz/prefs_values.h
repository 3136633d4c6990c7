// Comparing and showing the store's values in the fuzz targets: floats by their bits, every NaN
// as one value, since the document writes any NaN as "NaN".
#pragma once

#include <cmath>
#include <cstring>
#include <string>

#include "engine/core/number_text.h"
#include "engine/store/prefs_backend.h"

namespace Fuzz {

inline bool SameValue(const Engine::PrefsValue& a, const Engine::PrefsValue& b) {
  if (a.index() != b.index()) return false;
  const float* x = std::get_if<float>(&a);
  if (x == nullptr) return a == b;
  const float y = std::get<float>(b);
  if (std::isnan(*x) || std::isnan(y)) return std::isnan(*x) && std::isnan(y);
  return std::memcmp(x, &y, sizeof y) == 0;
}

inline bool SameValues(const Engine::PrefsData& a, const Engine::PrefsData& b) {
  if (a.size() != b.size()) return false;
  for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j) {
    if (i->first != j->first || !SameValue(i->second, j->second)) return false;
  }
  return true;
}

inline std::string Shown(const Engine::PrefsValue& value) {
  if (const int* number = std::get_if<int>(&value)) return std::to_string(*number);
  if (const float* number = std::get_if<float>(&value)) return Engine::NumberText::FormatPersisted(*number);
  return "\"" + std::get<std::string>(value) + "\"";
}

}  // namespace Fuzz
