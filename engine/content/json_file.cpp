#include "engine/content/json_file.h"

#include <fstream>
#include <iterator>
#include <set>
#include <vector>

namespace Engine {
namespace {

// Content nests a handful of levels; what reads it (and the messages that show a value) recurse
// once a level, so a file of a million "[" would take the stack.
constexpr int kDeepestNesting = 100;

// nlohmann writes "[json.exception.parse_error.101] parse error at line 3, column 5: ...";
// designers need the place and the problem, not the library's tag.
std::string PlaceAndProblem(const std::string& what) {
  const size_t line = what.find("line ");
  if (line != std::string::npos) return what.substr(line);
  // Errors without a place lose only the tag; a text without a tag stays whole.
  const size_t tagEnd = what.find("] ");
  return tagEnd != std::string::npos ? what.substr(tagEnd + 2) : what;
}

}  // namespace

std::optional<Json> JsonFile::Parse(std::string_view text, const std::string& file,
                                    ContentErrors& errors) {
  std::vector<std::set<std::string>> openObjects;
  std::set<std::string> repeated;
  bool tooDeep = false;
  const Json::parser_callback_t noteKeys = [&](int depth, Json::parse_event_t event, Json& parsed) {
    const bool opens = event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start;
    // Left out as it is read, so the part too deep is never built.
    if (opens && depth >= kDeepestNesting) {
      tooDeep = true;
      return false;
    }
    if (event == Json::parse_event_t::object_start) {
      openObjects.emplace_back();
    } else if (event == Json::parse_event_t::object_end && !openObjects.empty()) {
      openObjects.pop_back();
    } else if (event == Json::parse_event_t::key && !openObjects.empty()) {
      const std::string& key = parsed.get_ref<const std::string&>();
      if (!openObjects.back().insert(key).second) repeated.insert(key);
    }
    return true;
  };
  std::optional<Json> document;
  try {
    document = Json::parse(text.begin(), text.end(), noteKeys);
  } catch (const Json::exception& e) {
    errors.Add(file, "", "", PlaceAndProblem(e.what()));
    return std::nullopt;
  }
  if (tooDeep) {
    errors.Add(file, "", "", "nested deeper than " + std::to_string(kDeepestNesting) + " levels; content is never that deep");
    return std::nullopt;
  }
  for (const std::string& key : repeated) {
    errors.Add(file, "", "", "the key '" + key + "' is written twice in one object");
  }
  if (!repeated.empty()) return std::nullopt;
  return document;
}

std::optional<Json> JsonFile::Read(const std::string& path, const std::string& file,
                                   ContentErrors& errors) {
  std::ifstream stream(path, std::ios::binary);
  if (!stream) {
    errors.Add(file, "", "", "cannot be opened");
    return std::nullopt;
  }
  const std::string text{std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
  return Parse(text, file, errors);
}

std::string JsonFile::Shown(const Json& value) {
  constexpr size_t kLongest = 40;
  switch (value.type()) {
    case Json::value_t::string: {
      std::string text = value.dump();
      // The cut removes the closing quote, so one is added after the dots.
      if (text.size() > kLongest) text = text.substr(0, kLongest) + "...\"";
      return "the text " + text;
    }
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float:
      return "the number " + value.dump();
    case Json::value_t::boolean:
      return value.get<bool>() ? "true" : "false";
    case Json::value_t::null:
      return "null";
    case Json::value_t::array:
      return "an array of " + std::to_string(value.size());
    default:
      return "an object";
  }
}

}  // namespace Engine
