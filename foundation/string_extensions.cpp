#include "foundation/string_extensions.h"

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
