// The store's document as prefs.json holds it (engine/store/prefs_document.h), read as the file
// backend reads it. A document that reads must lose nothing on the way back: written again with
// what it set aside, it reads to the same values and the same kept texts, with no error. Every
// value that plainly fits its section (a string among the strings, an int in range among the
// ints, a float in range among the floats) and stands in one section only must read as itself;
// a text that starts with the escape character is the document's own mark of a number beyond
// range, which no text the game saves starts with, and is left out.
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/core/log.h"
#include "engine/store/prefs_document.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/prefs_values.h"

namespace {

using Engine::PrefsData;
using Engine::PrefsDocumentRead;
using Engine::PrefsValue;
using nlohmann::json;

constexpr const char* kSections[] = {"ints", "floats", "strings"};
constexpr char kEscape = '\x1b';

// The value a plain entry of `section` must read as; nothing for an entry that is not plain.
std::optional<PrefsValue> PlainValue(std::string_view section, const json& value) {
  if (section == "strings" && value.is_string()) {
    const std::string& text = value.get_ref<const std::string&>();
    if (!text.empty() && text.front() == kEscape) return std::nullopt;
    return PrefsValue(text);
  }
  if (section == "ints" && value.is_number_integer()) {
    const bool fits = value.is_number_unsigned()
                          ? value.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int>::max())
                          : value.get<int64_t>() >= std::numeric_limits<int>::min() &&
                                value.get<int64_t>() <= std::numeric_limits<int>::max();
    if (fits) return PrefsValue(static_cast<int>(value.get<int64_t>()));
  }
  if (section == "floats" && value.is_number()) {
    const double number = value.get<double>();
    if (std::fabs(number) <= std::numeric_limits<float>::max()) return PrefsValue(static_cast<float>(number));
  }
  return std::nullopt;
}

// Keys of the three sections that stand in exactly one of them.
std::set<std::string> KeysInOneSection(const json& document) {
  std::set<std::string> seen;
  std::set<std::string> twice;
  for (const char* section : kSections) {
    for (const auto& [key, value] : document.at(section).items()) {
      if (!seen.insert(key).second) twice.insert(key);
    }
  }
  for (const std::string& key : twice) seen.erase(key);
  return seen;
}

void ExpectPlainValuesRead(std::string_view text, const PrefsData& data) {
  const json document = json::parse(std::string(text), nullptr, false);
  if (document.is_discarded() || !document.is_object()) return;
  const std::set<std::string> single = KeysInOneSection(document);
  for (const char* section : kSections) {
    for (const auto& [key, value] : document.at(section).items()) {
      const std::optional<PrefsValue> plain = PlainValue(section, value);
      if (!plain || single.count(key) == 0) continue;
      const auto found = data.find(key);
      FUZZ_EXPECT(found != data.end() && Fuzz::SameValue(found->second, *plain),
                  std::string(section) + " \"" + key + "\" holds " + value.dump() + " but read as " +
                      (found == data.end() ? std::string("nothing") : Fuzz::Shown(found->second)));
    }
  }
}

void ExpectRoundTrip(const PrefsData& data, const PrefsDocumentRead& read) {
  const std::string written = Engine::WritePrefsDocument(data, read.kept);
  PrefsData again;
  PrefsDocumentRead readAgain;
  const auto problem = Engine::ReadPrefsDocument(written, again, &readAgain);
  FUZZ_EXPECT(!problem, "the document written back does not read: " + problem.value_or("") + "\n" + written);
  FUZZ_EXPECT(Fuzz::SameValues(data, again), "the values changed on the way back:\n" + written);
  FUZZ_EXPECT(readAgain.kept.setAside == read.kept.setAside, "the set-aside texts changed:\n" + written);
  FUZZ_EXPECT(readAgain.kept.unknown == read.kept.unknown, "the unknown keys changed:\n" + written);
  FUZZ_EXPECT(readAgain.errors.empty(), "the document written back has errors: " + readAgain.errors.front());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Engine::Log::SetEcho(false);
  const std::string_view text = Fuzz::Text(data, size);
  PrefsData values;
  PrefsDocumentRead read;
  const auto problem = Engine::ReadPrefsDocument(text, values, &read);
  Engine::Log::Clear();
  if (problem) {
    FUZZ_EXPECT(!problem->empty() && values.empty(), "a refused document still gave values");
    return 0;
  }
  ExpectPlainValuesRead(text, values);
  ExpectRoundTrip(values, read);
  Engine::Log::Clear();
  return 0;
}
