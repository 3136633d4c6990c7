// Level-scoped access to the preference store: every key is stored under the active scene's name
// followed by the key, with no separator (scene "Mine", key "SavedZone": "MineSavedZone"), so each
// level keeps its own progress. Keys come from the catalogue in foundation/save_keys.h.
//
// Coins and prices are doubles kept as text. That text never depends on the phone's language:
// it is written in the round-trip form with '.', and read strictly with '.' or ',' (older saves
// may hold a comma). A text that still does not read is reported as Unreadable with the stored
// text, so its owner can keep it rather than overwrite it with a default. A number stored as an
// int or a float reads as that number (one warning per key).
#pragma once

#include <string>
#include <string_view>

namespace Lodestride {

/// The outcome of reading a number stored as text.
template <class Number>
struct TextNumberRead {
  enum class Status {
    Absent,      ///< no such key: value is the default asked for (0 when none)
    Value,       ///< value holds the stored number
    Unreadable,  ///< the key holds something that is not a number; raw is the stored text
  };
  Status status;
  Number value;
  std::string raw;  ///< the stored text (empty when absent or read from an older int key)
};
using DoubleRead = TextNumberRead<double>;
using FloatRead = TextNumberRead<float>;

class SaveSystem {
 public:
  static int GetInt(std::string_view key);
  static int GetInt(std::string_view key, int defaultValue);
  static float GetFloat(std::string_view key);
  static float GetFloat(std::string_view key, float defaultValue);
  static std::string GetString(std::string_view key);
  static std::string GetString(std::string_view key, std::string_view defaultValue);

  static void SetInt(std::string_view key, int value);
  static void SetFloat(std::string_view key, float value);
  static void SetString(std::string_view key, std::string_view value);

  static bool HasKey(std::string_view key);
  static void DeleteKey(std::string_view key);

  /// Doubles as text (coins, prices). An unreadable text logs a warning naming key and text.
  static void SetDouble(std::string_view key, double value);
  static DoubleRead ReadDouble(std::string_view key);
  /// Floats as text (timers, stages inside composed texts).
  static void SetFloatText(std::string_view key, float value);
  static FloatRead ReadFloatText(std::string_view key);

  /// Coins and prices saved before they became doubles sit under an older int key. Reads the
  /// double key when present, else the older int key when present, else answers `defaultValue`
  /// as Absent.
  static DoubleRead LoadDoubleWithLegacyInt(std::string_view doubleKey,
                                            std::string_view legacyIntKey, double defaultValue);
  /// Writes the double text and deletes the older int key, which it now replaces.
  static void SaveDoubleReplacingLegacy(std::string_view doubleKey, std::string_view legacyIntKey,
                                        double value);

  /// The key as stored: the active scene's name followed by `key`.
  static std::string StoreKey(std::string_view key);
};

}  // namespace Lodestride
