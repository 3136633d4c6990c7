// Where the preference store keeps its values between runs. A backend loads the whole store once
// and saves it whole; the store itself (Prefs) decides when. Memory for tests, a JSON file for the
// native runner, the browser's localStorage through the web bridge.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace Engine {

using PrefsValue = std::variant<int, float, std::string>;
/// Ordered, so a saved file lists its keys the same way every time; transparent, so look-ups by
/// std::string_view need no copy of the key.
using PrefsData = std::map<std::string, PrefsValue, std::less<>>;

/// "an int", "a float" or "a string", for messages about a value of the wrong type.
inline std::string_view PrefsTypeText(const PrefsValue& value) {
  switch (value.index()) {
    case 0: return "an int";
    case 1: return "a float";
    default: return "a string";
  }
}

/// What a document held beside the values it could read, written back by the next save so
/// nothing saved is lost: values that did not read ("section.key" to their text) and top-level
/// keys this game does not know (name to their JSON text).
struct PrefsKept {
  std::map<std::string, std::string, std::less<>> setAside;
  std::map<std::string, std::string, std::less<>> unknown;
  bool Empty() const { return setAside.empty() && unknown.empty(); }
};

/// What a backend found: the values it could read, and what went wrong on the way, for the log.
struct PrefsLoad {
  PrefsData data;
  PrefsKept kept;
  std::vector<std::string> errors;    ///< damage: something saved could not be read
  std::vector<std::string> warnings;  ///< recovered without losing anything
};

class PrefsBackend {
 public:
  virtual ~PrefsBackend();

  /// Reads the whole store. Never fails outright: what cannot be read is reported and left out.
  virtual PrefsLoad Load() = 0;
  /// Replaces the saved store with `data`. False on failure, after logging why; a failed save
  /// leaves what was saved before as it was. Called only after Load.
  virtual bool Save(const PrefsData& data) = 0;
  /// Where the values go, for messages: "memory", "file /path/prefs.json".
  virtual std::string Describe() const = 0;
};

}  // namespace Engine
