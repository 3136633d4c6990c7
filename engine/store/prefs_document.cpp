#include "engine/store/prefs_document.h"

#include <algorithm>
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
constexpr std::string_view kSetAside = "setAside";
// Starts the text that stands in for a number beyond the double range, which the JSON reader
// refuses outright; a control character no saved text begins with.
constexpr char kBeyondRange = '\x1b';
// Doubles below this in magnitude round to a finite float (FLT_MAX plus half its last step).
constexpr double kFloatRoundingLimit = std::numeric_limits<float>::max() + 0x1p103;
// A store nests two levels deep; a value of another make kept as it came may nest a little more.
// Writing a value out recurses once a level, so a file of a million "[" would take the stack.
constexpr int kDeepestNesting = 100;

// Builds the document with one pass over the (ordered) data per section, one entry a line.
class DocumentWriter {
 public:
  DocumentWriter(const PrefsData& data, const PrefsKept& kept) : data_(data), kept_(kept) {}

  std::string Write() {
    out_ = "{\n  \"format\": \"" + std::string(kFormat) + "\",\n  \"version\": " +
           std::to_string(kVersion) + ",\n";
    Section<int>("ints", [](int value) { return std::to_string(value); });
    out_ += ",\n";
    Section<float>("floats", [](float value) { return FloatText(value); });
    out_ += ",\n";
    Section<std::string>("strings", [this](const std::string& value) { return Text(value); });
    Kept();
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

  // Nothing for a store with nothing kept, so its document is as it always was.
  void Kept() {
    if (!kept_.setAside.empty()) {
      out_ += ",\n  \"" + std::string(kSetAside) + "\": {";
      bool first = true;
      for (const auto& [name, text] : kept_.setAside) {
        out_ += first ? "\n    " : ",\n    ";
        currentKey_ = &name;
        out_ += Text(name) + ": " + Text(text);
        first = false;
      }
      out_ += "\n  }";
    }
    for (const auto& [name, text] : kept_.unknown) {
      currentKey_ = &name;
      out_ += ",\n  " + Text(name) + ": " + text;
    }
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
  const PrefsKept& kept_;
  const std::string* currentKey_ = nullptr;
  std::string out_;
  std::vector<std::string> warnings_;
};

// ---- Reading ---------------------------------------------------------------------------------

// The text a value was saved as: a number beyond range as it stood in the file.
std::string SavedText(const json& value) {
  if (value.is_string()) {
    const auto& text = value.get_ref<const std::string&>();
    if (!text.empty() && text[0] == kBeyondRange) return text.substr(1);
  }
  return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

std::string Shown(const json& value) {
  std::string text = SavedText(value);
  if (text.size() > kShownValueLength) text = text.substr(0, kShownValueLength) + "...";
  return text;
}

bool IsNumberChar(char c) {
  return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
}

bool BeyondDoubleRange(const std::string& number) {
  return std::isinf(std::strtod(number.c_str(), nullptr));
}

// The text with every number beyond the double range (outside strings) turned into a marked
// string, so such a number costs only its own value instead of the whole document.
std::string MarkNumbersBeyondRange(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      out += c;
      if (c == '\\' && i + 1 < text.size()) {
        out += text[++i];
      } else if (c == '"') {
        inString = false;
      }
      continue;
    }
    if (c == '"') inString = true;
    if (c != '-' && (c < '0' || c > '9')) {
      out += c;
      continue;
    }
    size_t end = i;
    while (end < text.size() && IsNumberChar(text[end])) ++end;
    const std::string number(text.substr(i, end - i));
    out += BeyondDoubleRange(number) ? "\"\\u001b" + number + "\"" : number;
    i = end - 1;
  }
  return out;
}

// Where the text first nests deeper than kDeepestNesting (outside strings), as the JSON reader
// names places; nothing when it never does.
std::optional<std::string> NestingProblem(std::string_view text) {
  int depth = 0;
  size_t line = 1;
  size_t lineStart = 0;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\n') {
      ++line;
      lineStart = i + 1;
    }
    if (inString) {
      if (c == '\\') {
        ++i;
      } else if (c == '"') {
        inString = false;
      }
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > kDeepestNesting) {
        return "nested deeper than " + std::to_string(kDeepestNesting) + " levels at line " +
               std::to_string(line) + ", column " + std::to_string(i - lineStart + 1) +
               "; a store is two levels deep";
      }
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return std::nullopt;
}

struct Decoded {
  std::optional<PrefsValue> value;
  bool converted = false;  ///< read from an obvious other type
};

Decoded IntValue(const json& value) {
  if (value.is_number_unsigned()) {
    const auto number = value.get<uint64_t>();
    if (number <= static_cast<uint64_t>(INT_MAX)) return {static_cast<int>(number)};
  } else if (value.is_number_integer()) {
    const auto number = value.get<int64_t>();
    if (number >= INT_MIN && number <= INT_MAX) return {static_cast<int>(number)};
  } else if (value.is_number_float()) {
    const double number = value.get<double>();
    if (number == std::trunc(number) && number >= INT_MIN && number <= INT_MAX) {
      return {static_cast<int>(number), true};
    }
  } else if (value.is_string()) {
    if (auto number = NumberText::TryParseInt(value.get_ref<const std::string&>())) {
      return {*number, true};
    }
  }
  return {};
}

Decoded FloatValue(const json& value) {
  if (value.is_number()) {
    const double number = value.get<double>();
    if (std::fabs(number) < kFloatRoundingLimit) return {static_cast<float>(number)};
  } else if (value.is_string()) {
    const auto& text = value.get_ref<const std::string&>();
    if (text == "NaN" || text == "Infinity" || text == "-Infinity") {
      return {*NumberText::TryParseFloat(text)};
    }
    const std::optional<double> number = NumberText::TryParseDouble(text);
    if (number && std::fabs(*number) < kFloatRoundingLimit) {
      return {static_cast<float>(*number), true};
    }
  }
  return {};
}

Decoded StringValue(const json& value) {
  if (!value.is_string()) return {};
  const auto& text = value.get_ref<const std::string&>();
  if (!text.empty() && text[0] == kBeyondRange) return {};
  return {text};
}

struct SectionRule {
  const char* name;
  const char* expected;
  Decoded (*decode)(const json&);
};

constexpr SectionRule kSections[] = {
    {"ints", "a whole number in int range", IntValue},
    {"floats", "a number in float range, \"Infinity\", \"-Infinity\" or \"NaN\"", FloatValue},
    {"strings", "a string", StringValue},
};

bool IsKnownTopLevelKey(std::string_view name) {
  if (name == "format" || name == "version" || name == kSetAside) return true;
  return std::any_of(std::begin(kSections), std::end(kSections),
                     [name](const SectionRule& rule) { return name == rule.name; });
}

// Reads one section's values; one that does not read is set aside under "section.key".
void DecodeSection(const SectionRule& rule, const json& section, PrefsData& data,
                   PrefsDocumentRead& read) {
  for (const auto& [key, value] : section.items()) {
    const std::string where = "\"" + std::string(rule.name) + "\": \"" + key + "\"";
    Decoded decoded = rule.decode(value);
    std::string problem;
    if (!decoded.value) {
      problem = where + " holds " + Shown(value) + ", expected " + rule.expected;
    } else if (!data.emplace(key, *decoded.value).second) {
      problem = "\"" + key + "\" is in two sections";
    } else {
      if (decoded.converted) {
        read.warnings.push_back("prefs: " + where + " holds " + Shown(value) + "; read as " +
                                std::string(PrefsTypeText(*decoded.value)));
      }
      continue;
    }
    const std::string asideName = std::string(rule.name) + "." + key;
    read.kept.setAside.try_emplace(asideName, SavedText(value));
    read.errors.push_back("prefs: " + problem + "; that value is not read and is kept under \"" +
                          std::string(kSetAside) + "\" as \"" + asideName + "\"");
  }
}

// What an earlier load set aside, and keys of another make, all kept as they are.
void KeepTheRest(const json& document, PrefsDocumentRead& read) {
  const auto aside = document.find(kSetAside);
  if (aside != document.end() && aside->is_object()) {
    for (const auto& [name, value] : aside->items()) {
      read.kept.setAside.try_emplace(name, value.is_string() ? value.get<std::string>() : SavedText(value));
    }
  }
  for (const auto& [name, value] : document.items()) {
    if (IsKnownTopLevelKey(name)) continue;
    read.kept.unknown.emplace(name, value.dump(-1, ' ', false, json::error_handler_t::replace));
    read.warnings.push_back("prefs: unknown top-level key \"" + name +
                            "\"; kept as it is and not read");
  }
}

// Fills `data` from the document; answers what is wrong with it as a whole, if anything.
std::optional<std::string> Decode(const json& document, PrefsData& data, PrefsDocumentRead& read) {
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
  }
  for (const SectionRule& rule : kSections) DecodeSection(rule, document.at(rule.name), data, read);
  KeepTheRest(document, read);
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

std::string WritePrefsDocument(const PrefsData& data, const PrefsKept& kept) {
  DocumentWriter writer(data, kept);
  std::string text = writer.Write();
  for (const std::string& warning : writer.Warnings()) Log::Warning(warning);
  return text;
}

std::optional<std::string> ReadPrefsDocument(std::string_view text, PrefsData& data,
                                             PrefsDocumentRead* read) {
  if (auto problem = NestingProblem(text)) return "not a store: " + *problem;
  json document;
  try {
    document = json::parse(MarkNumbersBeyondRange(text));
  } catch (const json::parse_error& parseError) {
    return ParseProblem(parseError);
  } catch (const json::exception& error) {
    return std::string("not readable: ") + error.what();
  }
  PrefsDocumentRead own;
  PrefsDocumentRead& found = read != nullptr ? *read : own;
  PrefsData values;
  if (auto problem = Decode(document, values, found)) return problem;
  data = std::move(values);
  if (read == nullptr) {
    for (const std::string& error : own.errors) Log::Error(error);
    for (const std::string& warning : own.warnings) Log::Warning(warning);
  }
  return std::nullopt;
}

}  // namespace Engine
