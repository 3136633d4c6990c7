/*
 * Holds the one preference store of the process and moves it to and from a backend as a whole. The
 * getters go through Typed, which looks a key up with Find and converts the value or falls back to
 * the default; the setters go through Store. Each change marks the state dirty, and Save calls the
 * backend only while it is. Switching the backend loads anew and resets the dirty mark and the
 * warned keys.
 */
#include "engine/store/prefs.h"

#include <climits>
#include <cmath>
#include <optional>
#include <set>
#include <type_traits>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/number_text.h"
#include "engine/core/statics.h"
#include "engine/store/memory_prefs_backend.h"

namespace Engine {

PrefsBackend::~PrefsBackend() = default;

namespace {

struct PrefsState {
  std::unique_ptr<PrefsBackend> backend;
  PrefsData data;
  bool dirty = false;
  // Keys already warned about since the load, so a value read every frame warns once.
  std::set<std::string, std::less<>> warned;

  PrefsState() {
    Fresh();
    // The registered function holds this object's address, which does not change because the only
    // PrefsState is the static one in State().
    Statics::Register([this] { Fresh(); });
  }
  void Fresh() { Use(std::make_unique<MemoryPrefsBackend>()); }

  void Use(std::unique_ptr<PrefsBackend> next) {
    // The old backend is destroyed here without a save.
    backend = std::move(next);
    PrefsLoad load = backend->Load();
    for (const std::string& error : load.errors) Log::Error(error);
    for (const std::string& warning : load.warnings) Log::Warning(warning);
    data = std::move(load.data);
    dirty = false;
    warned.clear();
  }
};

PrefsState& State() {
  static PrefsState state;
  return state;
}

// A value of an obvious other type, as the type asked for: a whole float or a whole-number text
// as an int, an int or a number text as a float.
template <class T>
std::optional<T> Converted(const PrefsValue& value) {
  if constexpr (std::is_same_v<T, int>) {
    if (const float* number = std::get_if<float>(&value)) {
      // The range is checked in double because float cannot hold INT_MAX exactly: it would round
      // to 2147483648 and let that value through. So 9.0 gives 9, while 9.5 and NaN fail the
      // comparison with trunc, and infinity fails the range.
      const double whole = static_cast<double>(*number);
      if (whole == std::trunc(whole) && whole >= INT_MIN && whole <= INT_MAX) {
        return static_cast<int>(whole);
      }
    } else if (const std::string* text = std::get_if<std::string>(&value)) {
      return NumberText::TryParseInt(*text);
    }
  } else if constexpr (std::is_same_v<T, float>) {
    // Ints beyond 2^24 may be rounded: 16777217 reads as 16777216.
    if (const int* number = std::get_if<int>(&value)) return static_cast<float>(*number);
    if (const std::string* text = std::get_if<std::string>(&value)) {
      return NumberText::TryParseFloat(*text);
    }
  }
  // Text has no branch above, so GetString of a stored number ends here and answers the default.
  return std::nullopt;
}

std::string ShownValue(const PrefsValue& value) {
  if (const int* number = std::get_if<int>(&value)) return std::to_string(*number);
  if (const float* number = std::get_if<float>(&value)) return NumberText::FormatPersisted(*number);
  return "\"" + std::get<std::string>(value) + "\"";
}

template <class T>
T Typed(std::string_view key, T defaultValue) {
  const PrefsValue* value = Prefs::Find(key);
  if (value == nullptr) return defaultValue;
  if (const T* typed = std::get_if<T>(value)) return *typed;
  const std::string what = "prefs: \"" + std::string(key) + "\" holds " +
                           std::string(PrefsTypeText(*value)) + ", not " +
                           std::string(PrefsTypeText(PrefsValue(defaultValue)));
  // The stored value keeps its type: a text "10" read by GetInt answers 10 but is still saved as
  // text until a setter replaces it.
  if (const std::optional<T> converted = Converted<T>(*value)) {
    Prefs::WarnOnce(key, what + " (" + ShownValue(*value) + "); read as that number");
    return *converted;
  }
  Prefs::WarnOnce(key, what + "; answering the default");
  return defaultValue;
}

void Store(std::string_view key, PrefsValue value) {
  PrefsState& state = State();
  auto found = state.data.find(key);
  if (found == state.data.end()) {
    state.data.emplace(std::string(key), std::move(value));
  } else if (found->second != value) {
    // Variants of different types are unequal, so an int 1 over a float 1.0 gets here and changes
    // the type. NaN differs even from itself, so storing it again counts as a change.
    found->second = std::move(value);
  } else {
    return;
  }
  state.dirty = true;
}

}  // namespace

int Prefs::GetInt(std::string_view key, int defaultValue) { return Typed(key, defaultValue); }

float Prefs::GetFloat(std::string_view key, float defaultValue) {
  return Typed(key, defaultValue);
}

std::string Prefs::GetString(std::string_view key, std::string_view defaultValue) {
  return Typed(key, std::string(defaultValue));
}

void Prefs::SetInt(std::string_view key, int value) { Store(key, value); }
void Prefs::SetFloat(std::string_view key, float value) { Store(key, value); }
void Prefs::SetString(std::string_view key, std::string_view value) {
  Store(key, std::string(value));
}

void Prefs::WarnOnce(std::string_view key, std::string_view text) {
  // The insert succeeds only for a new key. The text plays no part, so a key that warned about a
  // conversion stays quiet when a later read answers the default.
  if (State().warned.emplace(key).second) Log::Warning(text);
}

bool Prefs::HasKey(std::string_view key) { return Find(key) != nullptr; }

void Prefs::DeleteKey(std::string_view key) {
  PrefsState& state = State();
  auto found = state.data.find(key);
  if (found == state.data.end()) return;
  state.data.erase(found);
  state.dirty = true;
}

void Prefs::DeleteAll() {
  PrefsState& state = State();
  // Clearing an empty store changes nothing, so it must not cause a write.
  if (state.data.empty()) return;
  state.data.clear();
  state.dirty = true;
}

const PrefsData& Prefs::Data() { return State().data; }

void Prefs::ReplaceAll(PrefsData data) {
  PrefsState& state = State();
  state.data = std::move(data);
  // Marked without comparing, so even equal data is written by the next Save.
  state.dirty = true;
}

const PrefsValue* Prefs::Find(std::string_view key) {
  const PrefsData& data = State().data;
  auto found = data.find(key);
  return found == data.end() ? nullptr : &found->second;
}

bool Prefs::Save() {
  PrefsState& state = State();
  if (!state.dirty) return true;
  if (!state.backend->Save(state.data)) {
    Log::Error("prefs: save to " + state.backend->Describe() +
               " failed; the changes stay in memory for the next save");
    return false;
  }
  state.dirty = false;
  return true;
}

void Prefs::UseBackend(std::unique_ptr<PrefsBackend> backend) {
  // Use calls Load through the pointer at once, so a null backend has to be turned away before the
  // current one is given up.
  if (!backend) {
    Log::Error("prefs: no backend given; staying on " + BackendDescription());
    return;
  }
  State().Use(std::move(backend));
}

std::string Prefs::BackendDescription() { return State().backend->Describe(); }

}  // namespace Engine
