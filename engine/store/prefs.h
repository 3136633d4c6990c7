// The key-value preference store the game sits on: int, float and string values by key, kept in
// memory and written whole through a backend on Save. It is global, like the platform store it
// stands in for; every test starts with an empty store on a fresh memory backend.
//
// The store is typed, but a value of an obvious other type reads as what it means: GetInt of a
// whole float (9.0) or a whole-number text ("10") is that int, GetFloat of an int or a number
// text is that number. Anything else answers the given default. Either way the store logs one
// warning per key, however often the key is read.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/store/prefs_backend.h"

namespace Engine {

class Prefs {
 public:
  static int GetInt(std::string_view key, int defaultValue = 0);
  static float GetFloat(std::string_view key, float defaultValue = 0.0f);
  static std::string GetString(std::string_view key, std::string_view defaultValue = "");

  /// Each replaces whatever the key held, whatever its type.
  static void SetInt(std::string_view key, int value);
  static void SetFloat(std::string_view key, float value);
  static void SetString(std::string_view key, std::string_view value);

  /// Logs `text` as a warning the first time it is asked for `key` since the store was loaded.
  static void WarnOnce(std::string_view key, std::string_view text);

  static bool HasKey(std::string_view key);
  static void DeleteKey(std::string_view key);
  static void DeleteAll();
  /// The stored value of any type, or nullptr when absent. Valid until the next change.
  static const PrefsValue* Find(std::string_view key);
  /// Every value (a save code is made of them).
  static const PrefsData& Data();
  /// Replaces every value at once (a save code pasted in); saved by the next Save.
  static void ReplaceAll(PrefsData data);

  /// Writes the store through the backend when something changed since the last successful
  /// save; true when saved or when nothing needed saving. After a failure the changes stay in
  /// memory and the next Save tries again.
  static bool Save();
  /// Switches to `backend` and loads from it at once, logging what it reports. Unsaved changes
  /// of the previous backend are dropped.
  static void UseBackend(std::unique_ptr<PrefsBackend> backend);
  /// Describe() of the backend in use.
  static std::string BackendDescription();
};

}  // namespace Engine
