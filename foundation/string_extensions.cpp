/*
 * Each helper makes one pass over the text; Simplify returns a new string, Split copies no
 * characters.
 */
#include "foundation/string_extensions.h"

#include <algorithm>

std::string StringExtensions::Simplify(std::string_view text) {
  std::string simplified;
  simplified.reserve(text.size());
  for (char c : text) {
    if (c == ' ') continue;
    // Not std::tolower: that follows the process locale.
    simplified += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  }
  return simplified;
}

std::vector<std::string_view> StringExtensions::Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  // `<=` gives the piece after a final separator: "a;" yields "a", then "" at start 2. Empty text
  // yields one empty piece.
  while (start <= text.size()) {
    const size_t end = std::min(text.find(separator, start), text.size());
    parts.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}
