/*
 * Stores and reads numbers and strings in Engine::Prefs, with each key first passing through
 * StoreKey. The plain getters and setters hand over to Prefs directly. Numbers kept as text are
 * written through SetString and come back through ReadText, which gives a status beside the value,
 * so a caller can tell a missing key from one that does not read. The last two methods carry
 * amounts from an older int key to a text key: load with the first, save with the second.
 */
#include "foundation/save_system.h"

#include <optional>

#include "engine/core/active_scene.h"
#include "engine/core/log.h"
#include "engine/core/number_text.h"
#include "engine/store/prefs.h"

namespace Lodestride {
namespace {

using Engine::Prefs;
using Engine::PrefsValue;

// Only double and float have a definition, so ReadText for another number type would not link.
template <class Number>
std::optional<Number> ParseNumber(std::string_view text);
template <>
std::optional<double> ParseNumber<double>(std::string_view text) {
  return Engine::NumberText::TryParseDouble(text);
}
template <>
std::optional<float> ParseNumber<float>(std::string_view text) {
  return Engine::NumberText::TryParseFloat(text);
}

// Writes nothing to the store, so the entry survives. The value is 0 and means nothing unless the
// status is looked at first.
template <class Number>
TextNumberRead<Number> Unreadable(const std::string& storeKey, std::string raw,
                                  std::string_view why) {
  Engine::Log::Warning("SaveSystem: \"" + storeKey + "\" " + std::string(why) +
                       "; left as it is and not read");
  return {TextNumberRead<Number>::Status::Unreadable, Number{}, std::move(raw)};
}

template <class Number>
TextNumberRead<Number> ReadText(std::string_view key) {
  const std::string storeKey = SaveSystem::StoreKey(key);
  const PrefsValue* stored = Prefs::Find(storeKey);
  if (stored == nullptr) return {TextNumberRead<Number>::Status::Absent, Number{}, {}};
  const std::string* text = std::get_if<std::string>(stored);
  // Numbers are accepted by their stored type, with raw left empty. An int read as a float can
  // round: 16777217 becomes 16777216.
  if (text == nullptr && std::holds_alternative<int>(*stored)) {
    const int number = std::get<int>(*stored);
    Prefs::WarnOnce(storeKey, "SaveSystem: \"" + storeKey + "\" holds the int " +
                                  std::to_string(number) + ", not a number text; read as that number");
    return {TextNumberRead<Number>::Status::Value, static_cast<Number>(number), {}};
  }
  if (text == nullptr && std::holds_alternative<float>(*stored)) {
    const float number = std::get<float>(*stored);
    Prefs::WarnOnce(storeKey, "SaveSystem: \"" + storeKey + "\" holds the float " +
                                  Engine::NumberText::FormatPersisted(number) +
                                  ", not a number text; read as that number");
    return {TextNumberRead<Number>::Status::Value, static_cast<Number>(number), {}};
  }
  if (text == nullptr) {
    return Unreadable<Number>(storeKey, {},
                              "holds " + std::string(Engine::PrefsTypeText(*stored)) +
                                  ", not a number text");
  }
  if (std::optional<Number> value = ParseNumber<Number>(*text)) {
    return {TextNumberRead<Number>::Status::Value, *value, *text};
  }
  return Unreadable<Number>(storeKey, *text, "holds \"" + *text + "\", which is not a number");
}

}  // namespace

// The scene name is asked for on each call, so the same key names another entry once the active
// scene changes; save a level's values while its scene is still active.
std::string SaveSystem::StoreKey(std::string_view key) {
  std::string storeKey = Engine::ActiveSceneName();
  storeKey += key;
  return storeKey;
}

int SaveSystem::GetInt(std::string_view key) { return GetInt(key, 0); }
int SaveSystem::GetInt(std::string_view key, int defaultValue) {
  return Prefs::GetInt(StoreKey(key), defaultValue);
}

float SaveSystem::GetFloat(std::string_view key) { return GetFloat(key, 0.0f); }
float SaveSystem::GetFloat(std::string_view key, float defaultValue) {
  return Prefs::GetFloat(StoreKey(key), defaultValue);
}

std::string SaveSystem::GetString(std::string_view key) { return GetString(key, ""); }
std::string SaveSystem::GetString(std::string_view key, std::string_view defaultValue) {
  return Prefs::GetString(StoreKey(key), defaultValue);
}

void SaveSystem::SetInt(std::string_view key, int value) { Prefs::SetInt(StoreKey(key), value); }
void SaveSystem::SetFloat(std::string_view key, float value) {
  Prefs::SetFloat(StoreKey(key), value);
}
void SaveSystem::SetString(std::string_view key, std::string_view value) {
  Prefs::SetString(StoreKey(key), value);
}

bool SaveSystem::HasKey(std::string_view key) { return Prefs::HasKey(StoreKey(key)); }
void SaveSystem::DeleteKey(std::string_view key) { Prefs::DeleteKey(StoreKey(key)); }

void SaveSystem::SetDouble(std::string_view key, double value) {
  SetString(key, Engine::NumberText::FormatPersisted(value));
}

DoubleRead SaveSystem::ReadDouble(std::string_view key) { return ReadText<double>(key); }

void SaveSystem::SetFloatText(std::string_view key, float value) {
  SetString(key, Engine::NumberText::FormatPersisted(value));
}

FloatRead SaveSystem::ReadFloatText(std::string_view key) { return ReadText<float>(key); }

// A present double key wins even when its text does not read. The older int is not tried then, so
// the unreadable amount is reported rather than silently replaced by an older one.
DoubleRead SaveSystem::LoadDoubleWithLegacyInt(std::string_view doubleKey,
                                               std::string_view legacyIntKey,
                                               double defaultValue) {
  if (HasKey(doubleKey)) return ReadDouble(doubleKey);
  const std::string legacyStoreKey = StoreKey(legacyIntKey);
  const PrefsValue* legacy = Prefs::Find(legacyStoreKey);
  // This absent answer carries defaultValue, where ReadDouble would give 0.
  if (legacy == nullptr) return {DoubleRead::Status::Absent, defaultValue, {}};
  // An older 250 comes back as Value 250.0 with raw empty. Other types are Unreadable here, even a
  // float, which ReadText would accept.
  if (const int* older = std::get_if<int>(legacy)) {
    return {DoubleRead::Status::Value, static_cast<double>(*older), {}};
  }
  return Unreadable<double>(legacyStoreKey, {},
                            "holds " + std::string(Engine::PrefsTypeText(*legacy)) +
                                ", not the int of the older form");
}

// Writes first and deletes second, so the amount is not missing under both keys in between. With
// the int gone, deleting the double key later cannot bring the old amount back through
// LoadDoubleWithLegacyInt.
void SaveSystem::SaveDoubleReplacingLegacy(std::string_view doubleKey,
                                           std::string_view legacyIntKey, double value) {
  SetDouble(doubleKey, value);
  DeleteKey(legacyIntKey);
}

}  // namespace Lodestride
