// Internal to the content loader: reading JSON content files with errors a designer can act on
// (line and column of a syntax error, keys written twice). Game code never sees JSON; it sees
// described fields.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "engine/content/content_errors.h"

namespace Engine {

/// Objects keep the file's key order, so fields are set, and problems listed, in file order.
using Json = nlohmann::ordered_json;

class JsonFile {
 public:
  /// Parses `text`; on failure adds "<file>: line L, column C: <problem>" and answers nothing.
  static std::optional<Json> Parse(std::string_view text, const std::string& file,
                                   ContentErrors& errors);
  /// Reads and parses `path`; `file` is how errors name it.
  static std::optional<Json> Read(const std::string& path, const std::string& file,
                                  ContentErrors& errors);
  /// A short picture of a value for messages: a string "abc", the number 2.5, an array of 2.
  static std::string Shown(const Json& value);
};

}  // namespace Engine
