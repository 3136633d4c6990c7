// Design note. Reading goes on past every problem so that one run lists them all: each sheet is
// read whole, cell problems are collected, and a table is filled only from a sheet whose levels
// run 0..n-1 without a duplicate or a gap (a gap would leave a zero row that divides or stalls
// play later). The ore set comes from economy.json; the ore sheet only fills its numbers.
#include "data/economy_sheets.h"

#include <cmath>
#include <cstdint>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string_view>
#include <type_traits>
#include <utility>

#include "engine/content/csv_sheet.h"
#include "engine/core/number_text.h"

namespace Lodestride {
namespace {

using Engine::CsvSheet;
using nlohmann::json;
using Errors = std::vector<std::string>;

// Builds the economy from one JSON file and four CSV sheets and hands back either a filled holder
// or a list of problems. Load keeps a fixed order: the JSON gives the growth values and the ore
// set, the ore sheet fills those ores, and the idle miner sheet is checked against the ores
// gathered by then. The readers share one error list by reference, and the load succeeds when that
// list is still empty at the end. JsonFields places a problem by its dotted path, SheetReader by
// its row and column.
constexpr std::string_view kOreColumn = "Ore";

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// Compares characters directly, so a negative char from a non-ASCII byte is simply not a digit;
// std::isdigit would need a cast to unsigned char first.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsOreName(std::string_view name) {
  // The size test comes first because it is what allows name[3] and name[4] to be read. "Ore07"
  // passes; "Ore7" and "Ore007" fail on their length.
  return name.size() == 5 && name.substr(0, 3) == "Ore" && IsDigit(name[3]) && IsDigit(name[4]);
}

// Digits with an optional sign, point and exponent: "2.5", "-3", "1e999".
bool IsWrittenAsNumber(std::string_view text) {
  // The position shared by the two lambdas below. Each step moves it forward, and the text is a
  // number only if it ends up exactly at the end.
  size_t at = 0;
  const auto digits = [&] {
    const size_t start = at;
    while (at < text.size() && IsDigit(text[at])) ++at;
    // False when no digit was consumed, which is how the caller tells "1e5" from "1e".
    return at > start;
  };
  const auto sign = [&] {
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
  };
  sign();
  // Whether the mantissa has at least one digit so far. Despite its name it does not mean that the
  // number is whole.
  bool whole = digits();
  if (at < text.size() && text[at] == '.') {
    ++at;
    // digits() must stand first: with the operands swapped, "2.5" would short-circuit on the 2,
    // leave the 5 unread and fail the end test. As written, "5." and ".5" both pass, and a lone
    // "." does not.
    whole = digits() || whole;
  }
  if (!whole) return false;
  if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
    ++at;
    sign();
    if (!digits()) return false;
  }
  return at == text.size();
}

std::string SheetPath(const std::string& contentFolder, const std::string& worksheet) {
  return contentFolder + "/sheets/" + worksheet + ".csv";
}

// Keeps the target's present value when nothing was read. The JsonFields readers report before
// they return nothing, so a value kept this way goes with an entry in the error list.
template <class T>
void Assign(T& target, const std::optional<T>& value) {
  if (value) target = *value;
}

// ---- economy.json ----

// Reads the fields of economy.json, reporting each missing or unfit one by its dotted path.
class JsonFields {
 public:
  // Holds the error list by reference, so the list must outlive this object. The file name is only
  // used as the prefix of each message.
  JsonFields(std::string file, Errors& errors) : file_(std::move(file)), errors_(errors) {}

  // A null result means the problem has already been reported, so callers just return. The pointer
  // leads into the parent document and is valid only as long as that document is.
  const json* Object(const json& parent, const std::string& path, const char* field) {
    const json* value = Field(parent, path, field);
    if (value && !value->is_object()) return Unfit(path, field, "must be an object");
    return value;
  }

  /// A growth or inflation factor: a number above 0 that fits a float.
  std::optional<float> Multiplier(const json& parent, const std::string& path, const char* field) {
    const json* value = Field(parent, path, field);
    if (!value) return std::nullopt;
    // A value of another type becomes 0 here, so text, null and real zeros all end in the same
    // report below.
    const double multiplier = value->is_number() ? value->get<double>() : 0.0;
    if (!(multiplier > 0)) {
      Unfit(path, field, "must be a number above 0");
      return std::nullopt;
    }
    // The range is checked while the value is still a double: 1e39 is an ordinary double but does
    // not fit a float, so the cast below must not see it.
    if (multiplier > std::numeric_limits<float>::max()) {
      Unfit(path, field, "must be a number above 0 and up to about 3.4e38");
      return std::nullopt;
    }
    return static_cast<float>(multiplier);
  }

  std::optional<int> WholeNumber(const json& parent, const std::string& path, const char* field) {
    const json* value = Field(parent, path, field);
    if (!value) return std::nullopt;
    // The type test goes first because get on a non-number throws. nlohmann stores 3.0 as a
    // floating value, so it is refused although it is whole. An integer above the int64 range is
    // held unsigned and turns negative in get<int64_t>, so the below-zero test catches it.
    if (!value->is_number_integer() || value->get<int64_t>() < 0 ||
        value->get<int64_t>() > std::numeric_limits<int>::max()) {
      Unfit(path, field, "must be a whole number from 0");
      return std::nullopt;
    }
    return value->get<int>();
  }

  std::optional<std::string> AssetName(const json& parent, const std::string& path,
                                       const char* field) {
    const json* value = Field(parent, path, field);
    if (!value) return std::nullopt;
    // get_ref throws on a value of another type, so is_string has to be tested before it.
    if (!value->is_string() || value->get_ref<const std::string&>().empty()) {
      Unfit(path, field, "must be a non-empty asset name");
      return std::nullopt;
    }
    return value->get<std::string>();
  }

  void Report(const std::string& fieldPath, std::string_view problem) {
    errors_.push_back(file_ + ": " + fieldPath + ": " + std::string(problem));
  }

 private:
  // An empty path stands for the top level, which avoids a leading dot: "" with "oreTable" gives
  // "oreTable", and "oreTable.Ore01" with "hudSprite" gives "oreTable.Ore01.hudSprite".
  static std::string FieldPath(const std::string& path, const char* field) {
    return path.empty() ? std::string(field) : path + "." + field;
  }

  // Reports only absence. A field that is present but null is returned like any other value, and
  // the type test of the caller refuses it.
  const json* Field(const json& parent, const std::string& path, const char* field) {
    const auto found = parent.find(field);
    if (found == parent.end()) {
      Report(FieldPath(path, field), "missing");
      return nullptr;
    }
    return &*found;
  }

  // Returns null just so that Object can report and return in one statement; the other readers
  // ignore the result.
  const json* Unfit(const std::string& path, const char* field, std::string_view problem) {
    Report(FieldPath(path, field), problem);
    return nullptr;
  }

  std::string file_;
  Errors& errors_;
};

// nlohmann's message without its "[json.exception.parse_error.101] " tag; it names line and column.
std::string ParseProblem(const json::parse_error& error) {
  std::string text = error.what();
  const size_t tagEnd = text.find("] ");
  // Skips both characters of the "] " that ends the tag. A message without that mark is kept
  // whole.
  if (tagEnd != std::string::npos) text.erase(0, tagEnd + 2);
  return text;
}

// Follows a document up to its first number beyond the double range, which nlohmann refuses
// with an out_of_range instead of a parse error; keeps the field's dotted path and the number.
class OverflowFinder : public nlohmann::json_sax<json> {
 public:
  std::string Found() const {
    const std::string where = path_.empty() ? std::string("the top level") : Path();
    return where + ": " + number_ + " is beyond the range of a number (about 1.8e308)";
  }

  // Scalars need no look at their content: each one only moves the element count of an enclosing
  // array. Returning true tells the parser to go on.
  bool null() override { return Value(); }
  bool boolean(bool) override { return Value(); }
  bool number_integer(number_integer_t) override { return Value(); }
  bool number_unsigned(number_unsigned_t) override { return Value(); }
  bool number_float(number_float_t, const string_t&) override { return Value(); }
  bool string(string_t&) override { return Value(); }
  bool binary(binary_t&) override { return Value(); }
  bool start_object(std::size_t) override { return Open(false); }
  bool key(string_t& name) override {
    // The parser sends a key only inside an object, after start_object has pushed its level, so
    // back() exists. The name stays until the next key and so labels the value being read.
    path_.back().name = name;
    return true;
  }
  bool end_object() override { return Close(); }
  bool start_array(std::size_t) override { return Open(true); }
  bool end_array() override { return Close(); }
  // nlohmann calls this for a number that overflows as well as for broken syntax, and passes the
  // raw text of the token. The finder runs only on text that already failed with out_of_range, so
  // the token is that number. Returning false ends the parse with path_ still pointing at it.
  bool parse_error(std::size_t, const std::string& lastToken,
                   const nlohmann::detail::exception&) override {
    number_ = lastToken;
    return false;
  }

 private:
  // One open object or array. An array uses index, the position of the element being read; an
  // object uses name, its latest key.
  struct Level {
    bool array = false;
    size_t index = 0;
    std::string name;
  };

  // Joins the open levels from the outside in. For {"a": [1, 1e999]} the levels are the object at
  // "a" and the array at index 1, which gives "a[1]".
  std::string Path() const {
    std::string text;
    for (const Level& level : path_) {
      if (level.array) {
        text += "[" + std::to_string(level.index) + "]";
      } else {
        text += (text.empty() ? "" : ".") + level.name;
      }
    }
    return text;
  }
  bool Value() {
    // Counts an element once it is finished, so while the next one is being read the index is
    // already its own.
    if (!path_.empty() && path_.back().array) ++path_.back().index;
    return true;
  }
  bool Open(bool array) {
    path_.push_back({array, 0, {}});
    return true;
  }
  bool Close() {
    path_.pop_back();
    // The closed object or array is itself a finished value of the level around it. Without this
    // count, elements after a nested array or object would be given too low an index.
    return Value();
  }

  std::vector<Level> path_;
  std::string number_;
};

// Parses the text a second time, since the exception of the first parse does not carry the field's
// path. The boolean result is ignored because this parse is expected to stop at the number.
std::string OverflowProblem(const std::string& text) {
  OverflowFinder finder;
  json::sax_parse(text, &finder);
  return finder.Found();
}

std::optional<json> ReadJsonObject(const std::string& file, Errors& errors) {
  // Binary mode hands the bytes to the parser without newline translation.
  std::ifstream in(file, std::ios::binary);
  if (!in.is_open()) {
    errors.push_back(file + ": cannot be opened");
    return std::nullopt;
  }
  // The whole text is kept, not streamed, because OverflowProblem has to go through it again.
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  json document;
  try {
    document = json::parse(text);
  } catch (const json::parse_error& error) {
    errors.push_back(file + ": not JSON: " + ParseProblem(error));
    return std::nullopt;
  } catch (const json::out_of_range&) {
    errors.push_back(file + ": " + OverflowProblem(text));
    return std::nullopt;
  }
  // A file such as [] or 5 is valid JSON, but the field readers look up names and need an object.
  if (!document.is_object()) {
    errors.push_back(file + ": the top level must be an object");
    return std::nullopt;
  }
  return document;
}

// If the object itself is absent or unfit, that one report stands for all its fields. Otherwise
// each field is read on its own, so one bad factor does not hide the next.
void ReadPickaxeGrowth(JsonFields& fields, const json& root, PickaxeTable& table) {
  const json* object = fields.Object(root, "", "pickaxeTable");
  if (!object) return;
  const std::string path = "pickaxeTable";
  Assign(table.priceInfiniteMultiplier, fields.Multiplier(*object, path, "priceInfiniteMultiplier"));
  Assign(table.damageInfiniteMultiplier, fields.Multiplier(*object, path, "damageInfiniteMultiplier"));
}

void ReadStackGrowth(JsonFields& fields, const json& root, StackCapacityTable& table) {
  const json* object = fields.Object(root, "", "stackCapacityTable");
  if (!object) return;
  const std::string path = "stackCapacityTable";
  Assign(table.priceInfiniteMultiplier, fields.Multiplier(*object, path, "priceInfiniteMultiplier"));
  Assign(table.capacityInfiniteMultiplier,
         fields.Multiplier(*object, path, "capacityInfiniteMultiplier"));
  Assign(table.stackThresholdForInflation,
         fields.WholeNumber(*object, path, "stackThresholdForInflation"));
  Assign(table.inflationMultiplier, fields.Multiplier(*object, path, "inflationMultiplier"));
}

void ReadOreAssets(JsonFields& fields, const json& ore, const std::string& path,
                   OreDefinition& definition) {
  Assign(definition.hudSprite, fields.AssetName(ore, path, "hudSprite"));
  Assign(definition.oreMaterial, fields.AssetName(ore, path, "oreMaterial"));
  Assign(definition.blockMaterial, fields.AssetName(ore, path, "blockMaterial"));
  Assign(definition.rockInsideMaterial, fields.AssetName(ore, path, "rockInsideMaterial"));
  Assign(definition.hitEffectName, fields.AssetName(ore, path, "hitEffectName"));
}

// Creates one definition per ore of economy.json. False when the ore set itself is unknown.
bool ReadOreDefinitions(JsonFields& fields, const json& root, OreTable& table) {
  const json* ores = fields.Object(root, "", "oreTable");
  if (!ores) return false;
  for (const auto& [name, ore] : ores->items()) {
    const std::string path = "oreTable." + name;
    if (!IsOreName(name)) {
      fields.Report(path, "not an ore name (\"Ore\" and two digits)");
      continue;
    }
    // The entry is created before the value is checked, so an ore with a faulty value still
    // belongs to the known set. Otherwise its row in the ore sheet would be reported as an unknown
    // ore as well.
    OreDefinition& definition = table.definitionsDictionary[name];
    if (!ore.is_object()) {
      fields.Report(path, "must be an object");
      continue;
    }
    ReadOreAssets(fields, ore, path, definition);
  }
  if (ores->empty()) fields.Report("oreTable", "defines no ore");
  // True even when single ores were reported: the answer is about whether there was an ore set to
  // compare the sheet with, not about whether it was free of problems.
  return true;
}

// Fills the growth values and ore definitions; answers whether the ore set is known.
bool ReadEconomyJson(const std::string& file, DataHolder& holder, Errors& errors) {
  const std::optional<json> root = ReadJsonObject(file, errors);
  // Without a document the growth values keep their defaults and the ore set counts as unknown,
  // which makes the ore sheet reader skip its comparison with the JSON.
  if (!root) return false;
  JsonFields fields(file, errors);
  ReadPickaxeGrowth(fields, *root, holder.pickaxeTable);
  ReadStackGrowth(fields, *root, holder.stackCapacityTable);
  return ReadOreDefinitions(fields, *root, holder.oreTable);
}

// ---- sheets ----

enum class Least { Zero, AboveZero };

// The common shape of the NumberText parsers, which lets Number serve double, float and int. A
// parser answers nothing for text it cannot read.
template <class Number>
using NumberParser = std::optional<Number> (*)(std::string_view);

// Typed cells of one sheet; every cell that is not what its table needs is reported.
class SheetReader {
 public:
  SheetReader(const CsvSheet& sheet, Errors& errors) : sheet_(sheet), errors_(errors) {
    // Takes over the problems the sheet met while it was being read. Build one reader per sheet,
    // or these entries appear twice in the list.
    errors_.insert(errors_.end(), sheet.Errors().begin(), sheet.Errors().end());
  }

  /// True when the sheet has every named column; each missing one is reported on the header.
  bool HasColumns(std::initializer_list<std::string_view> names) {
    // With no header at all, naming every column as missing would only bury the real problem.
    if (sheet_.Headers().empty()) return false;  // already reported by the sheet
    bool all = true;
    for (std::string_view name : names) {
      if (sheet_.FindColumn(name)) continue;
      errors_.push_back(sheet_.ErrorAt(sheet_.HeaderRow(), name, "missing column"));
      all = false;
    }
    return all;
  }

  size_t RowCount() const { return sheet_.RowCount(); }
  bool IsBlank(size_t row) const { return sheet_.IsBlankRow(row); }
  int SheetRow(size_t row) const { return sheet_.SheetRow(row); }

  // Call only after HasColumns has confirmed the column: the result of FindColumn is dereferenced
  // without a test.
  std::string_view Text(size_t row, std::string_view column) const {
    return sheet_.Cell(row, *sheet_.FindColumn(column));
  }

  std::optional<double> Double(size_t row, std::string_view column, Least least) {
    return Number<double>(row, column, least, &Engine::NumberText::TryParseDouble, "a number");
  }

  std::optional<float> Float(size_t row, std::string_view column, Least least) {
    return Number<float>(row, column, least, &Engine::NumberText::TryParseFloat, "a number");
  }

  std::optional<int> Int(size_t row, std::string_view column, Least least) {
    return Number<int>(row, column, least, &Engine::NumberText::TryParseInt, "a whole number");
  }

  void Report(size_t row, std::string_view column, std::string_view problem) {
    errors_.push_back(sheet_.ErrorAt(sheet_.SheetRow(row), column, problem));
  }

  // There is no data row to point at, so the report names the place right below the header, where
  // the first one would be.
  void ReportNoRows(std::string_view keyColumn) {
    errors_.push_back(sheet_.ErrorAt(sheet_.HeaderRow() + 1, keyColumn, "the sheet has no rows"));
  }

 private:
  template <class Value>
  std::optional<Value> Number(size_t row, std::string_view column, Least least,
                              NumberParser<Value> parse, std::string_view kind) {
    const std::string_view text = Text(row, column);
    const std::optional<Value> value = parse(text);
    // The parsed value may also be infinite, so that is refused here too. The cast to double lets
    // the same test compile for int.
    if (!value || !std::isfinite(static_cast<double>(*value))) {
      Report(row, column, Quoted(text) + NotANumber<Value>(text, kind));
      return std::nullopt;
    }
    if (least == Least::AboveZero && *value <= 0) {
      Report(row, column, Quoted(text) + " must be above 0");
      return std::nullopt;
    }
    if (least == Least::Zero && *value < 0) {
      Report(row, column, Quoted(text) + " must not be negative");
      return std::nullopt;
    }
    return value;
  }

  // A number written in full that does not fit is said to be beyond the range, not unreadable.
  template <class Value>
  static std::string NotANumber(std::string_view text, std::string_view kind) {
    const std::string problem = " is not " + std::string(kind);
    // Text such as "abc" or an empty cell is simply not a number; the range is considered only for
    // text that has the full form of one.
    if (!IsWrittenAsNumber(text)) return problem;
    const std::optional<double> wide = Engine::NumberText::TryParseDouble(text);
    if constexpr (std::is_integral_v<Value>) {
      const double largest = static_cast<double>(std::numeric_limits<Value>::max());
      // For int, "2.5" is within the range, so it "is not a whole number". "3000000000" is larger
      // than 2147483647 and gets the "beyond" note; so does "1e999", whether the double parser
      // gives nothing or infinity.
      if (wide && std::fabs(*wide) <= largest) return problem;
      return problem + " (beyond " + std::to_string(std::numeric_limits<Value>::max()) + ")";
    } else if constexpr (std::is_same_v<Value, float>) {
      return " is beyond the range of a number (about 3.4e38)";
    } else {
      return " is beyond the range of a number (about 1.8e308)";
    }
  }

  const CsvSheet& sheet_;
  Errors& errors_;
};

// What one sheet row gave for its level. The row is the reader's index, not the row number shown
// in messages, and values is empty when a cell of the row was unfit.
template <class Values>
struct LevelRow {
  size_t row;
  std::optional<Values> values;
};

// Levels must run 0..n-1; each missing run is reported on the row of the level that follows it.
template <class Values>
bool HasNoGaps(SheetReader& reader, std::string_view levelColumn,
               const std::map<int, LevelRow<Values>>& byLevel) {
  bool complete = true;
  int64_t expected = 0;  // one past the last level seen; wide so the largest int level fits
  for (const auto& [level, levelRow] : byLevel) {
    // The map is sorted and holds no negative level, so a mismatch means a jump upward. Levels 0,
    // 1, 4 reach 4 with 2 expected and give "levels 2 to 3 are missing before level 4"; levels 0,
    // 2 give "level 1 is missing before level 2".
    if (level != expected) {
      const std::string missing = level - 1 == expected
                                      ? "level " + std::to_string(expected) + " is missing"
                                      : "levels " + std::to_string(expected) + " to " +
                                            std::to_string(level - 1) + " are missing";
      reader.Report(levelRow.row, levelColumn, missing + " before level " + std::to_string(level));
      complete = false;
    }
    expected = static_cast<int64_t>(level) + 1;
  }
  // An empty map also counts as complete, so the caller has to test for a sheet without rows
  // itself.
  return complete;
}

// Every row's values in level order, rows in any order in the sheet; nothing when any row,
// level or the run of levels is wrong.
template <class Values, class ReadValues>
std::optional<std::vector<Values>> ReadLevels(SheetReader& reader, std::string_view levelColumn,
                                              ReadValues readValues) {
  std::map<int, LevelRow<Values>> byLevel;
  bool allRead = true;
  size_t filledRows = 0;
  for (size_t row = 0; row < reader.RowCount(); ++row) {
    if (reader.IsBlank(row)) continue;
    ++filledRows;
    const std::optional<int> level = reader.Int(row, levelColumn, Least::Zero);
    // Read even when the level is unfit, so that the other cells of the row are still checked and
    // reported.
    std::optional<Values> values = readValues(row);
    allRead = allRead && level && values;
    if (!level) continue;
    // The first row of a level wins and a later duplicate is not stored. allRead is updated before
    // this line because values is moved from here.
    const auto [entry, added] = byLevel.try_emplace(*level, LevelRow<Values>{row, std::move(values)});
    if (!added) {
      reader.Report(row, levelColumn,
                    "level " + std::to_string(*level) + " is already in row " +
                        std::to_string(reader.SheetRow(entry->second.row)));
      allRead = false;
    }
  }
  if (filledRows == 0) reader.ReportNoRows(levelColumn);
  // HasNoGaps stands first on purpose: behind !allRead it would be short-circuited, and gaps would
  // go unreported in a sheet that also has a bad cell.
  if (!HasNoGaps(reader, levelColumn, byLevel) || !allRead || filledRows == 0) return std::nullopt;
  std::vector<Values> ordered;
  // Dereferencing is valid here because allRead holds only if each filled row had both its level
  // and its values. With no gaps, the position in the vector equals the level.
  for (auto& [level, levelRow] : byLevel) ordered.push_back(std::move(*levelRow.values));
  return ordered;
}

void ReadPickaxeSheet(const CsvSheet& sheet, const DataHolder& names, PickaxeTable& table,
                      Errors& errors) {
  SheetReader reader(sheet, errors);
  if (!reader.HasColumns({names.levelField, names.priceField, names.damageField})) return;
  const auto rows = ReadLevels<PickaxeUpgradeDefinition>(
      reader, names.levelField, [&](size_t row) -> std::optional<PickaxeUpgradeDefinition> {
        // Both cells are read before either is tested, so a row with two bad cells yields two
        // reports. A price may be 0, the damage may not.
        const std::optional<double> price = reader.Double(row, names.priceField, Least::Zero);
        const std::optional<double> damage = reader.Double(row, names.damageField, Least::AboveZero);
        if (!price || !damage) return std::nullopt;
        // The struct takes damage first while SetData below takes price first. Both are doubles,
        // so a swap would compile without complaint.
        return PickaxeUpgradeDefinition{*damage, *price};
      });
  // The table is left untouched unless the whole sheet was accepted, so it never holds only part
  // of the levels.
  if (!rows) return;
  for (size_t level = 0; level < rows->size(); ++level) {
    table.SetData(static_cast<int>(level), (*rows)[level].price, (*rows)[level].damage);
  }
}

void ReadStackSheet(const CsvSheet& sheet, const DataHolder& names, StackCapacityTable& table,
                    Errors& errors) {
  SheetReader reader(sheet, errors);
  if (!reader.HasColumns({names.levelField, names.priceField, names.stackCapacityField})) return;
  const auto rows = ReadLevels<StackUpgradeDefinition>(
      reader, names.levelField, [&](size_t row) -> std::optional<StackUpgradeDefinition> {
        const std::optional<double> price = reader.Double(row, names.priceField, Least::Zero);
        const std::optional<int> capacity =
            reader.Int(row, names.stackCapacityField, Least::AboveZero);
        if (!price || !capacity) return std::nullopt;
        return StackUpgradeDefinition(*capacity, *price);
      });
  if (!rows) return;
  for (size_t level = 0; level < rows->size(); ++level) {
    table.SetData(static_cast<int>(level), (*rows)[level].price, (*rows)[level].capacity);
  }
}

void ReadIdleMinerSheet(const CsvSheet& sheet, const DataHolder& names,
                        const std::set<std::string, std::less<>>& ores, IdleMinerTable& table,
                        Errors& errors) {
  SheetReader reader(sheet, errors);
  if (!reader.HasColumns({names.levelField, names.priceField, names.miningOreField,
                          names.maxCapacityField, names.timeToFillUpField})) {
    return;
  }
  const auto rows = ReadLevels<IdleMinerDefinition>(
      reader, names.levelField, [&](size_t row) -> std::optional<IdleMinerDefinition> {
        const std::optional<double> price = reader.Double(row, names.priceField, Least::Zero);
        const std::string_view ore = reader.Text(row, names.miningOreField);
        // The transparent comparator std::less<> of the set allows this lookup by string_view
        // without building a string.
        const bool knownOre = ores.count(ore) > 0;
        if (!knownOre) reader.Report(row, names.miningOreField, Quoted(ore) + " is not an ore of the economy");
        const std::optional<int> capacity = reader.Int(row, names.maxCapacityField, Least::AboveZero);
        const std::optional<float> time = reader.Float(row, names.timeToFillUpField, Least::AboveZero);
        if (!price || !knownOre || !capacity || !time) return std::nullopt;
        return IdleMinerDefinition{*price, std::string(ore), *capacity, *time};
      });
  if (!rows) return;
  for (size_t level = 0; level < rows->size(); ++level) {
    const IdleMinerDefinition& row = (*rows)[level];
    table.SetData(static_cast<int>(level), row.price, row.miningOre, row.maxCapacity,
                  row.timeToFillUp);
  }
}

// Fills the ores of economy.json from the ore sheet, one row per ore. With the ore set of
// economy.json known, an ore on one side only is reported.
class OreSheetReader {
 public:
  // Keeps references to the sheet, names, table and errors, which must all outlive the reader.
  // Creating reader_ also adds the sheet's own errors to the list.
  OreSheetReader(const CsvSheet& sheet, const DataHolder& names, bool oreSetKnown,
                 std::string jsonFile, OreTable& table, Errors& errors)
      : sheet_(sheet), names_(names), oreSetKnown_(oreSetKnown), jsonFile_(std::move(jsonFile)),
        table_(table), errors_(errors), reader_(sheet, errors) {}

  /// The ore names the sheet holds.
  std::set<std::string, std::less<>> Read() {
    if (!reader_.HasColumns(
            {kOreColumn, names_.blockHpField, names_.oreWorthField, names_.priceField})) {
      // Leaves before ReportOresWithoutRow: with a column missing no row was read, and every ore
      // of the JSON would be reported as lacking one.
      return {};
    }
    size_t filledRows = 0;
    for (size_t row = 0; row < reader_.RowCount(); ++row) {
      if (reader_.IsBlank(row)) continue;
      ++filledRows;
      ReadRow(row);
    }
    if (filledRows == 0) reader_.ReportNoRows(kOreColumn);
    std::set<std::string, std::less<>> sheetOres;
    // Includes ores whose numbers were unfit or that the JSON does not know. Such an ore is
    // reported once for its own fault and not again as one without a row, nor as unknown in the
    // idle miner sheet.
    for (const auto& [ore, row] : rowOfOre_) sheetOres.insert(ore);
    if (oreSetKnown_) ReportOresWithoutRow(sheetOres);
    return sheetOres;
  }

 private:
  void ReadRow(size_t row) {
    const std::string ore(reader_.Text(row, kOreColumn));
    // The numbers are read before the name is judged, so a row with a bad name still has its other
    // cells checked.
    const std::optional<double> hp = reader_.Double(row, names_.blockHpField, Least::AboveZero);
    const std::optional<int> worth = reader_.Int(row, names_.oreWorthField, Least::AboveZero);
    const std::optional<double> price = reader_.Double(row, names_.priceField, Least::Zero);
    if (!IsOreName(ore)) {
      reader_.Report(row, kOreColumn, Quoted(ore) + " is not an ore name (\"Ore\" and two digits)");
      return;
    }
    // Remembers the first row of each ore. A duplicate is reported against that row and does not
    // overwrite its numbers.
    const auto [entry, added] = rowOfOre_.try_emplace(ore, row);
    if (!added) {
      reader_.Report(row, kOreColumn,
                     ore + " is already in row " + std::to_string(reader_.SheetRow(entry->second)));
    } else if (oreSetKnown_ && table_.definitionsDictionary.count(ore) == 0) {
      reader_.Report(row, kOreColumn, ore + " is not an ore of " + jsonFile_);
    } else if (hp && worth && price) {
      table_.SetData(ore, *hp, *worth, *price);
    }
  }

  void ReportOresWithoutRow(const std::set<std::string, std::less<>>& sheetOres) {
    for (const auto& [ore, definition] : table_.definitionsDictionary) {
      if (sheetOres.count(ore) > 0) continue;
      errors_.push_back(jsonFile_ + ": oreTable." + ore + ": has no row in " + sheet_.FileName());
    }
  }

  const CsvSheet& sheet_;
  const DataHolder& names_;
  bool oreSetKnown_;
  std::string jsonFile_;
  OreTable& table_;
  Errors& errors_;
  SheetReader reader_;
  std::map<std::string, size_t, std::less<>> rowOfOre_;
};

// A new player's first step asks for as many ores as the first pickaxe level costs; a backpack
// that cannot hold them fills, spills and never reaches the step that shows the ore buyer.
void CheckFirstBackpackHoldsFirstPickaxePrice(const std::string& contentFolder, const DataHolder& holder,
                                              Errors& errors) {
  const int capacity = holder.stackCapacityTable.GetLevelCapacity(0);
  const int price = Engine::NumberText::RoundHalfToEvenToInt(holder.pickaxeTable.GetLevelPrice(1));
  // Equal is enough: a capacity of 10 holds a price of 10, while 9 is reported. The price is
  // rounded first because ores are counted whole.
  if (capacity >= price) return;
  errors.push_back(SheetPath(contentFolder, holder.stackTableName) + ": level 0: " + holder.stackCapacityField + " " +
                   std::to_string(capacity) + " holds fewer ores than the first pickaxe price, " +
                   SheetPath(contentFolder, holder.pickaxeTableName) + ": level 1: " + holder.priceField + " " +
                   std::to_string(price) + ": the first backpack must hold the ores the first step asks for");
}

}  // namespace

EconomySheets::Result EconomySheets::Load(const std::string& contentFolder) {
  // The worksheet and column names used below are those the holder has from its construction;
  // nothing read here changes them.
  DataHolder holder;
  Errors errors;
  const std::string jsonFile = contentFolder + "/data/economy.json";
  const bool oreSetKnown = ReadEconomyJson(jsonFile, holder, errors);
  const CsvSheet oreSheet = CsvSheet::Read(SheetPath(contentFolder, holder.oreTableName));
  std::set<std::string, std::less<>> ores =
      OreSheetReader(oreSheet, holder, oreSetKnown, jsonFile, holder.oreTable, errors).Read();
  // Adds the ores of the JSON to those of the sheet. If the ore sheet could not be read, miners
  // are still checked against the JSON, and if the JSON failed, against the sheet.
  for (const auto& [ore, definition] : holder.oreTable.definitionsDictionary) ores.insert(ore);
  // The temporary sheet lives until the call returns, which is long enough for the reader inside
  // that refers to it.
  ReadPickaxeSheet(CsvSheet::Read(SheetPath(contentFolder, holder.pickaxeTableName)), holder,
                   holder.pickaxeTable, errors);
  ReadStackSheet(CsvSheet::Read(SheetPath(contentFolder, holder.stackTableName)), holder,
                 holder.stackCapacityTable, errors);
  ReadIdleMinerSheet(CsvSheet::Read(SheetPath(contentFolder, holder.idleMinerTableName)), holder,
                     ores, holder.idleMinerTable, errors);
  // Runs only on an economy without problems, since it looks up level 0 of one table and level 1
  // of another; after a refused sheet these would not hold the designers' numbers.
  if (errors.empty()) CheckFirstBackpackHoldsFirstPickaxePrice(contentFolder, holder, errors);
  // The result carries either the problems or the holder, so a partly filled holder does not leave
  // this function.
  if (!errors.empty()) return Result{std::nullopt, std::move(errors)};
  return Result{std::move(holder), {}};
}

}  // namespace Lodestride
