/*
 * Collects load problems as finished text lines in the order they arrive, and chooses the article
 * for type names in messages.
 */
#include "engine/content/content_errors.h"

namespace Engine {

void ContentErrors::Add(std::string_view file, std::string_view objectPath, std::string_view field,
                        std::string_view problem) {
  std::string line;
  for (std::string_view part : {file, objectPath, field}) {
    // An empty part drops its separator too: "a.json", "", "" and "bad" give "a.json: bad".
    if (part.empty()) continue;
    line.append(part);
    line.append(": ");
  }
  line.append(problem);
  list_.push_back(std::move(line));
}

void ContentErrors::Append(const std::vector<std::string>& more) {
  list_.insert(list_.end(), more.begin(), more.end());
}

std::string WithArticle(std::string_view noun) {
  // Goes by the first letter, not the sound; an empty noun gets "a ".
  const bool vowel = !noun.empty() && std::string_view("AEIOUaeiou").find(noun.front()) != std::string_view::npos;
  return (vowel ? "an " : "a ") + std::string(noun);
}

}  // namespace Engine
