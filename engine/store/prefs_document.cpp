/*
 * Turns the preference map into JSON text and back. Writing goes over the map once per value type,
 * so each section holds the entries of one type and the section name is the only record of that
 * type. Reading parses the text, checks the format and version, then decodes each section by its
 * rule in kSections and merges them into one map. The first problem found stops the reading and
 * comes back as a message. The writer and the rule table must agree on section names and value
 * forms.
 */
#include "engine/store/prefs_document.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <nlohmann/json.hpp>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/number_text.h"

namespace Engine {
namespace {

using nlohmann::json;

constexpr std::string_view kFormat = "lodestride-prefs";
constexpr int kVersion = 1;
constexpr size_t kShownValueLength = 40;
// Doubles below this in magnitude round to a finite float (FLT_MAX plus half its last step).
constexpr double kFloatRoundingLimit = std::numeric_limits<float>::max() + 0x1p103;

// Builds the document with one pass over the (ordered) data per section, one entry a line.
class DocumentWriter {
 public:
  explicit DocumentWriter(const PrefsData& data) : data_(data) {}

  std::string Write() {
    out_ = "{\n  \"format\": \"" + std::string(kFormat) + "\",\n  \"version\": " +
           std::to_string(kVersion) + ",\n";
    Section<int>("ints", [](int value) { return std::to_string(value); });
    out_ += ",\n";
    Section<float>("floats", [](float value) { return FloatText(value); });
    out_ += ",\n";
    Section<std::string>("strings", [this](const std::string& value) { return Text(value); });
    out_ += "\n}\n";
    return std::move(out_);
  }

  /// One line per key or text that was not valid UTF-8 (JSON cannot hold it; bad bytes replaced).
  const std::vector<std::string>& Warnings() const { return warnings_; }

 private:
  // Writes the entries whose value holds a T and skips the others. The separator goes before each
  // entry rather than after it, so no comma trails the last one, and a section without entries
  // closes on the same line as "{}".
  template <class T, class ToText>
  void Section(std::string_view name, ToText toText) {
    out_ += "  \"" + std::string(name) + "\": {";
    bool empty = true;
    for (const auto& [key, value] : data_) {
      const T* typed = std::get_if<T>(&value);
      if (typed == nullptr) continue;
      out_ += empty ? "\n    " : ",\n    ";
      // Set before the key and the value are written, since Text names this key in its warning
      // whichever of the two has the bad bytes.
      currentKey_ = &key;
      out_ += Text(key);
      out_ += ": ";
      out_ += toText(*typed);
      empty = false;
    }
    out_ += empty ? "}" : "\n  }";
  }

  // A strict dump throws on invalid UTF-8, so valid text takes the first path unchanged and only
  // bad text is dumped again with replacement. The dump also adds the quotes and escapes.
  std::string Text(const std::string& text) {
    try {
      return json(text).dump();
    } catch (const json::type_error&) {
      warnings_.push_back("prefs: \"" + *currentKey_ +
                          "\" has text that is not valid UTF-8; saved with the bad bytes replaced");
      return json(text).dump(-1, ' ', false, json::error_handler_t::replace);
    }
  }

  // The shortest float text when it survives the reader's trip through double, else the exact
  // double; ".0" keeps whole numbers (and -0) floats in JSON.
  static std::string FloatText(float value) {
    std::string text = NumberText::FormatPersisted(value);
    // Must come before the comparison below, which NaN would fail even against itself. JSON has no
    // number for these values, hence the quotes.
    if (!std::isfinite(value)) return "\"" + text + "\"";
    // A value written as "5" becomes "5.0". A bare "-0" would be parsed as an integer and lose its
    // sign.
    if (text.find_first_of(".E") == std::string::npos) text += ".0";
    // The reader parses to double and then narrows to float. Rounding twice can land on a
    // neighbouring float, so the short text is kept only if the same trip gives this value back.
    if (static_cast<float>(std::strtod(text.c_str(), nullptr)) == value) return text;
    return json(static_cast<double>(value)).dump();
  }

  const PrefsData& data_;
  const std::string* currentKey_ = nullptr;
  std::string out_;
  std::vector<std::string> warnings_;
};

// Cuts long values to the first 40 bytes plus "...", so a damaged document cannot flood a message.
std::string Shown(const json& value) {
  std::string text = value.dump(-1, ' ', false, json::error_handler_t::replace);
  if (text.size() > kShownValueLength) text = text.substr(0, kShownValueLength) + "...";
  return text;
}

// The parser stores whole numbers without a minus sign as unsigned and negative ones as signed, so
// each kind has its own range check. 2147483647 is accepted, while 2147483648 and 1.0 are refused
// rather than clamped or converted.
std::optional<PrefsValue> IntValue(const json& value) {
  if (value.is_number_unsigned()) {
    const auto number = value.get<uint64_t>();
    if (number <= static_cast<uint64_t>(INT_MAX)) return static_cast<int>(number);
  } else if (value.is_number_integer()) {
    const auto number = value.get<int64_t>();
    if (number >= INT_MIN && number <= INT_MAX) return static_cast<int>(number);
  }
  return std::nullopt;
}

std::optional<PrefsValue> FloatValue(const json& value) {
  if (value.is_number()) {
    const double number = value.get<double>();
    // Strictly below: a double exactly at the limit would round to infinity. A whole number such
    // as 5 is accepted here and becomes 5.0f.
    if (std::fabs(number) < kFloatRoundingLimit) return static_cast<float>(number);
  } else if (value.is_string()) {
    const auto& text = value.get_ref<const std::string&>();
    if (text == "NaN" || text == "Infinity" || text == "-Infinity") {
      // The result is dereferenced unchecked, so a spelling added to the test above must be one
      // that TryParseFloat accepts.
      return *NumberText::TryParseFloat(text);
    }
  }
  return std::nullopt;
}

std::optional<PrefsValue> StringValue(const json& value) {
  if (!value.is_string()) return std::nullopt;
  return value.get<std::string>();
}

// Ties a section name to its decoder and to the wording used when the decoder answers nothing. A
// new value type needs an entry here and a matching Section call in the writer.
struct SectionRule {
  const char* name;
  const char* expected;
  std::optional<PrefsValue> (*decode)(const json&);
};

constexpr SectionRule kSections[] = {
    {"ints", "a whole number in int range", IntValue},
    {"floats", "a number in float range, \"Infinity\", \"-Infinity\" or \"NaN\"", FloatValue},
    {"strings", "a string", StringValue},
};

// Fills `data` from the document; answers what is wrong with it, if anything.
std::optional<std::string> Decode(const json& document, PrefsData& data) {
  // Checked first because the look-ups below are meant for an object.
  if (!document.is_object()) return "the document is " + Shown(document) + ", not an object";
  const auto format = document.find("format");
  if (format == document.end() || *format != kFormat) {
    return "\"format\" is " + (format == document.end() ? "missing" : Shown(*format)) +
           ", not \"" + std::string(kFormat) + "\"";
  }
  const auto version = document.find("version");
  if (version == document.end() || *version != kVersion) {
    return "\"version\" is " + (version == document.end() ? "missing" : Shown(*version)) +
           "; this game reads version " + std::to_string(kVersion);
  }
  for (const SectionRule& rule : kSections) {
    const auto section = document.find(rule.name);
    if (section == document.end() || !section->is_object()) {
      return "section \"" + std::string(rule.name) + "\" is missing or not an object";
    }
    for (const auto& [key, value] : section->items()) {
      std::optional<PrefsValue> decoded = rule.decode(value);
      if (!decoded) {
        return "\"" + std::string(rule.name) + "\": \"" + key + "\" holds " + Shown(value) +
               ", expected " + rule.expected;
      }
      // All sections share one map, so a key under both "ints" and "floats" is refused instead of
      // one value silently winning. For the same reason `data` must start empty: a key already in
      // it would be reported as a duplicate.
      if (!data.emplace(key, std::move(*decoded)).second) {
        return "\"" + key + "\" is in two sections";
      }
    }
  }
  return std::nullopt;
}

// nlohmann's text without its "[json.exception.parse_error.101] " tag; it names line and column.
std::string ParseProblem(const json::parse_error& error) {
  std::string text = error.what();
  const size_t tagEnd = text.find("] ");
  if (tagEnd != std::string::npos) text.erase(0, tagEnd + 2);
  return "not JSON: " + text;
}

}  // namespace

std::string WritePrefsDocument(const PrefsData& data) {
  DocumentWriter writer(data);
  std::string text = writer.Write();
  for (const std::string& warning : writer.Warnings()) Log::Warning(warning);
  return text;
}

// When a problem is answered, `data` may already hold the entries decoded before it, so callers
// should not use it then.
std::optional<std::string> ReadPrefsDocument(std::string_view text, PrefsData& data) {
  json document;
  try {
    document = json::parse(text);
  } catch (const json::parse_error& parseError) {
    return ParseProblem(parseError);
  }
  return Decode(document, data);
}

}  // namespace Engine
