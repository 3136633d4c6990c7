/*
 * Exercises the key-value store through its static calls, first over a memory backend and then
 * over a JSON file on disk. A test installs a backend, which fills the store from what that
 * backend holds, then changes values, saves, and checks the store, the log and what was written.
 * The store and the log are shared by the whole process, so cases that loop install a new backend
 * and clear the log before checking. File tests work in a folder of their own and use short-lived
 * backends to play separate runs of the game. They pin down how the main file, its ".bak", its
 * ".tmp" and the damaged copies change over a sequence of saves.
 */
#include "engine/store/prefs.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/statics.h"
#include "engine/store/file_prefs_backend.h"
#include "engine/store/memory_prefs_backend.h"
#include "engine/store/prefs_document.h"
#include "tests/support/log_capture.h"

namespace {

namespace fs = std::filesystem;
using Engine::FilePrefsBackend;
using Engine::Log;
using Engine::MemoryPrefsBackend;
using Engine::Prefs;
using Engine::PrefsData;
using Engine::PrefsLoad;
using Engine::PrefsValue;

// Compares floats by their bits, since 0.0f == -0.0f is true and would hide a lost sign. memcpy
// reads the representation without breaking the aliasing rules.
uint32_t Bits(float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

// Puts a memory backend in place and keeps a view of it, to see what the store saved.
MemoryPrefsBackend& UseMemory(PrefsData saved = {}) {
  // The view has to be taken before the move, because the unique_ptr is null afterwards. The
  // backend itself stays at the same heap address when ownership passes to the store, so the
  // reference remains good while the store keeps that backend.
  auto backend = std::make_unique<MemoryPrefsBackend>(std::move(saved));
  MemoryPrefsBackend& view = *backend;
  Prefs::UseBackend(std::move(backend));
  return view;
}

// ---- The store -------------------------------------------------------------------------------

TEST(PrefsTest, TypedReadsAnswerTheStoredValueOrTheDefault) {
  Prefs::SetInt("level", 7);
  Prefs::SetFloat("time", 2.5f);
  Prefs::SetString("name", "Ore01,5;");
  EXPECT_EQ(Prefs::GetInt("level"), 7);
  EXPECT_EQ(Prefs::GetFloat("time"), 2.5f);
  EXPECT_EQ(Prefs::GetString("name"), "Ore01,5;");

  EXPECT_EQ(Prefs::GetInt("absent"), 0);
  EXPECT_EQ(Prefs::GetFloat("absent"), 0.0f);
  EXPECT_EQ(Prefs::GetString("absent"), "");
  EXPECT_EQ(Prefs::GetInt("absent", 42), 42);
  EXPECT_EQ(Prefs::GetFloat("absent", 1.5f), 1.5f);
  EXPECT_EQ(Prefs::GetString("absent", "fallback"), "fallback");
  // Reading a key that was never set is ordinary use, so it must not leave a warning behind.
  EXPECT_TRUE(Log::Lines().empty());
}

// A value of an obvious other type reads as what it means; anything else answers the default.
struct WrongTypeCase {
  const char* what;
  PrefsValue stored;
  PrefsValue asked;  ///< the type asked for, holding the default
  PrefsValue expected;
  const char* warning;
};

// In the rows that convert, the default differs from the expected number (-1 against 9, for
// example), so falling back to the default cannot pass for a conversion. The range rows sit just
// past the type: 3e9f is above INT_MAX, 2147483647. The C++ type of each initialiser picks the
// variant's alternative, which is why texts are spelled as std::string.
const WrongTypeCase kWrongTypeCases[] = {
    {"an int from a whole float", 9.0f, -1, 9, "holds a float, not an int (9); read as that number"},
    {"an int from a whole-number text", std::string("10"), -1, 10, "holds a string, not an int"},
    {"an int from a negative text", std::string("-3"), -1, -3, "read as that number"},
    {"a float from an int", 3, -1.0f, 3.0f, "holds an int, not a float (3); read as that number"},
    {"a float from a number text", std::string("2.5"), -1.0f, 2.5f, "read as that number"},
    {"no int from a fraction", 3.5f, -1, -1, "holds a float, not an int; answering the default"},
    {"no int from a float beyond int range", 3e9f, -1, -1, "answering the default"},
    {"no int from a text beyond int range", std::string("99999999999"), -1, -1, "answering the default"},
    {"no int from other text", std::string("ten"), -1, -1, "answering the default"},
    {"no float from other text", std::string("lots"), -1.0f, -1.0f, "answering the default"},
    {"no string from an int", 3, std::string("none"), std::string("none"), "holds an int, not a string"},
    {"no string from a float", 3.5f, std::string("none"), std::string("none"), "answering the default"},
};

// Picks the typed getter from the alternative that the default holds, and wraps the answer in the
// same alternative. Comparing the result with an expected PrefsValue therefore checks the type as
// well as the number: int 3 and float 3.0f are unequal.
PrefsValue ReadAs(std::string_view key, const PrefsValue& asked) {
  if (const int* number = std::get_if<int>(&asked)) return Prefs::GetInt(key, *number);
  if (const float* number = std::get_if<float>(&asked)) return Prefs::GetFloat(key, *number);
  return Prefs::GetString(key, std::get<std::string>(asked));
}

TEST(PrefsTest, AValueOfAnotherTypeReadsAsWhatItMeansOrTheDefaultWithOneWarning) {
  for (const WrongTypeCase& c : kWrongTypeCases) {
    SCOPED_TRACE(c.what);
    // Each case stores its value under the same key, so a warning already given in one case must
    // not silence the next after the backend is switched.
    UseMemory({{"key", c.stored}});
    Log::Clear();
    for (int read = 0; read < 6; ++read) EXPECT_EQ(ReadAs("key", c.asked), c.expected);
    EXPECT_EQ(Log::Count(Engine::LogLevel::Warning), 1) << "once, however often it is read";
    EXPECT_TRUE(Log::Contains(c.warning)) << testing::PrintToString(TestSupport::LogTexts());
    // Reading converts a copy only. A float 9.0f asked for as an int answers 9 but is still a
    // float in the store.
    EXPECT_EQ(*Prefs::Find("key"), c.stored) << "the stored value is left as it is";
  }
}

TEST(PrefsTest, SetReplacesAValueOfAnotherType) {
  Prefs::SetFloat("Zone3-Keys", 2.0f);
  Prefs::SetInt("Zone3-Keys", 2);
  EXPECT_EQ(Prefs::GetInt("Zone3-Keys"), 2);
  // GetInt alone would also pass if the float had stayed, because 2.0f reads as 2. Looking at the
  // stored variant proves that the int took its place.
  ASSERT_NE(Prefs::Find("Zone3-Keys"), nullptr);
  EXPECT_EQ(*Prefs::Find("Zone3-Keys"), PrefsValue(2));
}

TEST(PrefsTest, HasDeleteAndDeleteAll) {
  Prefs::SetInt("a", 1);
  Prefs::SetString("b", "");
  EXPECT_TRUE(Prefs::HasKey("a"));
  EXPECT_TRUE(Prefs::HasKey("b"));  // an empty text is still a value
  EXPECT_FALSE(Prefs::HasKey("c"));

  Prefs::DeleteKey("a");
  // Deleting a key that does not exist must leave the others alone.
  Prefs::DeleteKey("c");
  EXPECT_FALSE(Prefs::HasKey("a"));
  EXPECT_TRUE(Prefs::HasKey("b"));

  // Puts "a" back so that DeleteAll has two values to remove, not just "b".
  Prefs::SetInt("a", 1);
  Prefs::DeleteAll();
  EXPECT_FALSE(Prefs::HasKey("a"));
  EXPECT_FALSE(Prefs::HasKey("b"));
}

TEST(PrefsTest, ReplaceAllSwapsEveryValueAndTheNextSaveWritesThem) {
  auto backend = std::make_unique<Engine::MemoryPrefsBackend>(Engine::PrefsData{{"old", 1}});
  Engine::MemoryPrefsBackend& memory = *backend;
  Prefs::UseBackend(std::move(backend));
  const Engine::PrefsData pasted{{"MineSavedZone", 3}, {"MineCurrencyDouble", std::string("12.5")}};
  // The replacement must drop keys that are absent from the new data, not merge into the old set.
  // It must also count as a change, or the Save below would write nothing and the backend would
  // still hold "old".
  Prefs::ReplaceAll(pasted);
  EXPECT_FALSE(Prefs::HasKey("old"));
  EXPECT_EQ(Prefs::Data(), pasted);
  ASSERT_TRUE(Prefs::Save());
  EXPECT_EQ(memory.SavedData(), pasted);
}

TEST(PrefsTest, EveryTestStartsWithAnEmptyMemoryStore) {
  // One value comes from the backend and one is set in the store, so the reset has to drop both
  // the loaded and the unsaved state, and the backend with them.
  UseMemory({{"left", 1}});
  Prefs::SetInt("over", 2);
  Engine::Statics::ResetAll();
  EXPECT_FALSE(Prefs::HasKey("left"));
  EXPECT_FALSE(Prefs::HasKey("over"));
  EXPECT_EQ(Prefs::BackendDescription(), "memory");
}

TEST(PrefsTest, SaveWritesOnlyWhenSomethingChanged) {
  MemoryPrefsBackend& backend = UseMemory({{"kept", 1}});
  struct Step {
    const char* what;
    void (*change)();
    // The running total of writes since the backend was installed, not the number this step adds.
    int savesAfter;
  };
  // The steps build on each other, so their order matters: "a" goes from absent to 1, to 2, to
  // 2.0f, and is then deleted. Changing int 2 to float 2.0f counts as a change because the type is
  // saved too. The first DeleteAll still has "kept" to remove and so writes; the second finds
  // nothing.
  const Step steps[] = {
      {"nothing changed since loading", [] {}, 0},
      {"a new key", [] { Prefs::SetInt("a", 1); }, 1},
      {"saved already", [] {}, 1},
      {"the same value again", [] { Prefs::SetInt("a", 1); }, 1},
      {"a new value", [] { Prefs::SetInt("a", 2); }, 2},
      {"another type, same number", [] { Prefs::SetFloat("a", 2.0f); }, 3},
      {"deleting an absent key", [] { Prefs::DeleteKey("absent"); }, 3},
      {"deleting a key", [] { Prefs::DeleteKey("a"); }, 4},
      {"deleting everything", [] { Prefs::DeleteAll(); }, 5},
      {"deleting everything of an empty store", [] { Prefs::DeleteAll(); }, 5},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.change();
    // Save answers true even when there was nothing to write, so callers can read false as a real
    // failure.
    EXPECT_TRUE(Prefs::Save());
    EXPECT_EQ(backend.SaveCount(), step.savesAfter);
  }
}

TEST(PrefsTest, FailedSaveKeepsTheChangesForTheNextSave) {
  MemoryPrefsBackend& backend = UseMemory({{"coins", 10}});
  backend.SetSavesFail(true);
  Prefs::SetInt("coins", 20);
  EXPECT_FALSE(Prefs::Save());
  EXPECT_TRUE(Log::Contains("save to memory failed"));
  // The backend must still hold the last good data after a failure, while the store itself already
  // has 20.
  EXPECT_EQ(backend.SavedData(), (PrefsData{{"coins", 10}}));

  backend.SetSavesFail(false);
  // Nothing is set between the two saves. If the failed one had marked the store as saved, this
  // call would skip the write and the backend would keep 10.
  EXPECT_TRUE(Prefs::Save());
  EXPECT_EQ(backend.SavedData(), (PrefsData{{"coins", 20}}));
}

TEST(PrefsTest, MemoryBackendRoundTrip) {
  const PrefsData start{{"zone", 2}, {"time", 1.5f}, {"ores", std::string("Ore01,Ore02")}};
  MemoryPrefsBackend& backend = UseMemory(start);
  EXPECT_EQ(Prefs::GetInt("zone"), 2);
  EXPECT_EQ(Prefs::GetFloat("time"), 1.5f);
  EXPECT_EQ(Prefs::GetString("ores"), "Ore01,Ore02");

  Prefs::SetInt("zone", 3);
  Prefs::DeleteKey("time");
  ASSERT_TRUE(Prefs::Save());
  // Taken as a copy because the UseMemory call below puts another backend in place of the one that
  // `backend` refers to.
  const PrefsData saved = backend.SavedData();
  EXPECT_EQ(saved, (PrefsData{{"zone", 3}, {"ores", std::string("Ore01,Ore02")}}));

  UseMemory(saved);
  EXPECT_EQ(Prefs::GetInt("zone"), 3);
  EXPECT_FALSE(Prefs::HasKey("time"));
}

TEST(PrefsTest, SwitchingBackendReplacesTheValuesAndRefusesNoBackend) {
  Prefs::SetInt("unsaved", 1);
  UseMemory({{"other", 2}});
  // Switching does not carry unsaved values over into the new backend; they are gone.
  EXPECT_FALSE(Prefs::HasKey("unsaved"));
  EXPECT_EQ(Prefs::GetInt("other"), 2);

  // A null backend is refused with a log line. The current backend and its values stay in use, so
  // reads and saves go on working.
  Prefs::UseBackend(nullptr);
  EXPECT_TRUE(Log::Contains("no backend given"));
  EXPECT_EQ(Prefs::GetInt("other"), 2);
  EXPECT_TRUE(Prefs::Save());
}

// ---- The file backend ------------------------------------------------------------------------

std::string ReadText(const fs::path& path) {
  // Binary mode keeps the bytes as they are, which the byte-for-byte comparisons below need. A
  // file that cannot be opened reads as an empty text.
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteText(const fs::path& path, const std::string& text) {
  // The temporary stream is destroyed at the end of the statement, so the text is flushed and the
  // file closed before the next line reads it. Any earlier content is replaced.
  std::ofstream(path, std::ios::binary) << text;
}

// A fresh folder per test, removed afterwards.
class FilePrefsTest : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the six X characters in place with a unique ending, so it needs a
    // writable buffer; `pattern` then holds the real folder name.
    std::string pattern = (fs::temp_directory_path() / "lodestride-prefs-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    path_ = folder_ / "prefs.json";
  }
  void TearDown() override { fs::remove_all(folder_); }

  // Adds the suffix to the whole name, so "prefs.json" gives "prefs.json.bak"; replacing the
  // extension would give another name.
  fs::path Sibling(const char* suffix) const { return fs::path(path_.string() + suffix); }
  /// The texts of the damaged copies of `file` set aside ("<file>.damaged-<time>..."), by name.
  std::vector<std::string> DamagedCopies(const fs::path& file) const {
    const std::string prefix = file.filename().string() + ".damaged-";
    std::vector<fs::path> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder_)) {
      // rfind with position 0 tests whether the name starts with the prefix. Copies of the main
      // file start "prefs.json.damaged-" and those of the backup "prefs.json.bak.damaged-", so
      // neither search picks up the other's.
      if (entry.path().filename().string().rfind(prefix, 0) == 0) names.push_back(entry.path());
    }
    // directory_iterator gives entries in no set order, so the names are sorted to make the answer
    // repeatable.
    std::sort(names.begin(), names.end());
    std::vector<std::string> texts;
    for (const fs::path& name : names) texts.push_back(ReadText(name));
    return texts;
  }

  // Each save through a backend of its own, as separate runs of the game would.
  bool SaveRun(const PrefsData& data) {
    // Loads before saving, as a run of the game does, so that the backend has seen the state of
    // the file it is about to replace.
    FilePrefsBackend backend(path_);
    backend.Load();
    return backend.Save(data);
  }
  PrefsLoad LoadRun(const fs::path& path) {
    // Takes any path, so a test can read the ".bak" as a main file in its own right and see
    // exactly what it holds.
    FilePrefsBackend backend(path);
    return backend.Load();
  }

  fs::path folder_;
  fs::path path_;
};

TEST_F(FilePrefsTest, RoundTripKeepsEveryValueExactly) {
  // Covers both zeros, values with no exact decimal form, the smallest normal and denormal, and
  // the largest magnitudes. 16777216 is 2 to the 24th, the point past which a float can no longer
  // hold every whole number. JSON has no number for infinity, so those two test a form outside
  // plain JSON numbers.
  const float floats[] = {0.0f,
                          -0.0f,
                          0.1f,
                          1.0f / 3.0f,
                          1250.5f,
                          16777216.0f,
                          3.75e15f,
                          1e-5f,
                          std::numeric_limits<float>::min(),
                          std::numeric_limits<float>::denorm_min(),
                          std::numeric_limits<float>::max(),
                          -std::numeric_limits<float>::max(),
                          std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity()};
  // Holds what JSON has to escape (quotes, backslashes, line ends, a control character) and UTF-8
  // characters of two, three and four bytes. The last row is full of brackets and semicolons,
  // which must pass through as plain text.
  const std::string texts[] = {"",
                               "plain",
                               "say \"hi\"",
                               "back\\slash",
                               "two\nlines\r\n",
                               "tab\tand \x01 control",
                               "K\xC3\xB6rner \xE2\x82\xAC \xF0\x9F\x98\x80",
                               "[0;0;0][1;0;4][3;0;1.6]"};
  PrefsData data{{"zero", 0}, {"minus", -1}, {"max", INT_MAX}, {"min", INT_MIN}};
  // The index goes into the key, so a failing trace names the value: "float1" is -0.0f.
  for (size_t i = 0; i < std::size(floats); ++i) data["float" + std::to_string(i)] = floats[i];
  for (size_t i = 0; i < std::size(texts); ++i) data["text" + std::to_string(i)] = texts[i];
  data["nan"] = std::numeric_limits<float>::quiet_NaN();
  data["key with \"quotes\" and \xC3\xA9"] = 1;

  ASSERT_TRUE(SaveRun(data));
  const PrefsLoad load = LoadRun(path_);
  EXPECT_EQ(load.errors, std::vector<std::string>{});
  EXPECT_EQ(load.warnings, std::vector<std::string>{});
  ASSERT_EQ(load.data.size(), data.size());
  for (const auto& [key, value] : data) {
    SCOPED_TRACE(key);
    ASSERT_EQ(load.data.count(key), 1u);
    const PrefsValue& read = load.data.at(key);
    // The alternative must match before the value is read: std::get<float> throws if the variant
    // holds something else, and a whole float such as 0.0f must not come back as an int.
    ASSERT_EQ(read.index(), value.index());
    if (const float* expected = std::get_if<float>(&value)) {
      const float got = std::get<float>(read);
      // NaN is unequal even to itself, so it is tested by kind and its bits are not compared.
      if (std::isnan(*expected)) {
        EXPECT_TRUE(std::isnan(got));
      } else {
        EXPECT_EQ(Bits(got), Bits(*expected)) << got << " for " << *expected;
      }
    } else {
      EXPECT_EQ(read, value);
    }
  }
}

TEST_F(FilePrefsTest, ReadsADocumentWrittenByHand) {
  WriteText(path_, R"({"format": "lodestride-prefs", "version": 1,
    "ints": {"MineSavedZone": 3},
    "floats": {"PlayedTime": 12, "MineZone1-Barrel": 1.6, "big": 3.75E+15},
    "strings": {"MineCurrencyDouble": "1250.5", "MineLetter": "\u00e9"}})");
  const PrefsLoad load = LoadRun(path_);
  EXPECT_EQ(load.errors, std::vector<std::string>{});
  EXPECT_EQ(load.data, (PrefsData{{"MineSavedZone", 3},
                                  {"PlayedTime", 12.0f},
                                  {"MineZone1-Barrel", 1.6f},
                                  {"big", 3.75e15f},
                                  {"MineCurrencyDouble", std::string("1250.5")},
                                  {"MineLetter", std::string("\xC3\xA9")}}));
}

TEST_F(FilePrefsTest, BackupIsThePreviousGoodCopy) {
  ASSERT_TRUE(SaveRun({{"coins", 1}}));
  // The first save has no earlier file to keep, so no backup appears. The second turns 1 into the
  // backup, and the third replaces it with 2, so just one earlier copy is held.
  EXPECT_FALSE(fs::exists(Sibling(".bak")));
  ASSERT_TRUE(SaveRun({{"coins", 2}}));
  ASSERT_TRUE(SaveRun({{"coins", 3}}));

  EXPECT_EQ(LoadRun(path_).data, (PrefsData{{"coins", 3}}));
  EXPECT_EQ(LoadRun(Sibling(".bak")).data, (PrefsData{{"coins", 2}}));
  // The temporary file must be gone once a save has succeeded.
  EXPECT_FALSE(fs::exists(Sibling(".tmp")));
}

TEST_F(FilePrefsTest, SaveCreatesTheMissingFolder) {
  // Two folder levels are missing, so creating just the last one would not be enough.
  path_ = folder_ / "saves" / "sim" / "prefs.json";
  ASSERT_TRUE(SaveRun({{"coins", 1}}));
  EXPECT_EQ(LoadRun(path_).data, (PrefsData{{"coins", 1}}));
}

TEST_F(FilePrefsTest, TextThatIsNotUtf8IsSavedReplacedWithAWarning) {
  Prefs::UseBackend(std::make_unique<FilePrefsBackend>(path_));
  // The byte FF never occurs in valid UTF-8.
  Prefs::SetString("broken", "ab\xFF");
  Prefs::SetInt("coins", 5);
  ASSERT_TRUE(Prefs::Save());
  EXPECT_TRUE(Log::Contains("\"broken\" has text that is not valid UTF-8"));

  const PrefsLoad load = LoadRun(path_);
  EXPECT_EQ(load.errors, std::vector<std::string>{});
  EXPECT_EQ(load.data.at("coins"), PrefsValue(5));
  // Checks that the key survives, without fixing which replacement text was written. One bad text
  // must not fail the save or cost "coins" its value.
  EXPECT_EQ(load.data.count("broken"), 1u);
}

struct Damage {
  const char* what;
  std::string text;
  // Matched as a part of the log, so a row can stop before a detail that it does not fix, such as
  // the column where the truncated text ends.
  const char* problem;  // expected in the report
};

// The smallest document that loads without complaint; the truncated row cuts it in half.
const std::string kGood =
    R"({"format":"lodestride-prefs","version":1,"ints":{"a":1},"floats":{},"strings":{}})";

// `levels` lists, each the only item of the one around it.
std::string Nested(size_t levels) { return std::string(levels, '[') + std::string(levels, ']'); }

std::vector<Damage> Damages() {
  // Each row spoils the document as a whole, so nothing in it can be used and the loader has to
  // turn to the backup. 1e999 is beyond a double, whose largest value is about 1.8e308, yet the
  // report must quote it as written. In the first nesting row each bracket is one column and one
  // level, so the first level over 100 is at column 101.
  return {
      {"garbage", "garbage", "not JSON: parse error at line 1, column 1: syntax error"},
      {"empty file", "",
       "not JSON: parse error at line 1, column 1: syntax error while parsing value"},
      {"truncated", kGood.substr(0, kGood.size() / 2), "not JSON: parse error at line 1, column"},
      {"not an object", "[1, 2]", "the document is [1,2], not an object"},
      {"wrong marker", R"({"format":"other","version":1,"ints":{},"floats":{},"strings":{}})",
       "\"format\" is \"other\", not \"lodestride-prefs\""},
      {"no marker", R"({"version":1,"ints":{},"floats":{},"strings":{}})", "\"format\" is missing"},
      {"newer version",
       R"({"format":"lodestride-prefs","version":2,"ints":{},"floats":{},"strings":{}})",
       "\"version\" is 2; this game reads version 1"},
      {"section missing", R"({"format":"lodestride-prefs","version":1,"ints":{},"floats":{}})",
       "section \"strings\" is missing or not an object"},
      {"section not an object",
       R"({"format":"lodestride-prefs","version":1,"ints":[],"floats":{},"strings":{}})",
       "section \"ints\" is missing or not an object"},
      {"version beyond the double range",
       R"({"format":"lodestride-prefs","version":1e999,"ints":{},"floats":{},"strings":{}})",
       "\"version\" is 1e999; this game reads version 1"},
      {"a document that is one number beyond range", "3e390", "the document is 3e390, not an object"},
      // Writing either back recursed once a level and overflowed the stack.
      {"a million levels of nesting", Nested(1000000),
       "not a store: nested deeper than 100 levels at line 1, column 101; a store is two levels deep"},
      {"a key of another make nested a million levels deep",
       R"({"format":"lodestride-prefs","version":1,"ints":{},"floats":{},"strings":{},"other":)" +
           Nested(1000000) + "}",
       "not a store: nested deeper than 100 levels at line 1, column "},
  };
}

TEST_F(FilePrefsTest, DamagedFileIsReportedByNameAndThePreviousCopyIsUsed) {
  for (const Damage& damage : Damages()) {
    SCOPED_TRACE(damage.what);
    // Starts each row from an empty folder, so that no main file, backup or damaged copy from the
    // row before can affect it.
    fs::remove_all(folder_);
    fs::create_directory(folder_);
    ASSERT_TRUE(SaveRun({{"coins", 1}}));
    ASSERT_TRUE(SaveRun({{"coins", 2}}));
    WriteText(path_, damage.text);
    Log::Clear();

    Prefs::UseBackend(std::make_unique<FilePrefsBackend>(path_));
    // The backup holds 1 and the lost main file held 2, so reading 1 shows that the value came
    // from the backup.
    EXPECT_EQ(Prefs::GetInt("coins"), 1);
    EXPECT_TRUE(Log::Contains("prefs file \"" + path_.string() + "\" is damaged: "));
    EXPECT_TRUE(Log::Contains(damage.problem)) << testing::PrintToString(TestSupport::LogTexts());
    EXPECT_TRUE(Log::Contains("reading the previous copy \"" + Sibling(".bak").string() + "\""));
    // Loading reports the damage but must not touch the file; moving it aside waits for the next
    // save.
    EXPECT_EQ(ReadText(path_), damage.text);
  }
}

TEST_F(FilePrefsTest, NextSaveMovesTheDamagedFileAsideAndKeepsTheGoodCopy) {
  ASSERT_TRUE(SaveRun({{"coins", 1}}));
  ASSERT_TRUE(SaveRun({{"coins", 2}}));
  WriteText(path_, "garbage");
  Prefs::UseBackend(std::make_unique<FilePrefsBackend>(path_));

  Prefs::SetInt("coins", 5);
  ASSERT_TRUE(Prefs::Save());
  // The garbage goes to a name of its own. Had it been rotated like a good file, it would have
  // replaced the backup, the one readable copy left.
  EXPECT_EQ(DamagedCopies(path_), std::vector<std::string>{"garbage"});
  EXPECT_EQ(LoadRun(Sibling(".bak")).data, (PrefsData{{"coins", 1}}));
  EXPECT_EQ(LoadRun(path_).data, (PrefsData{{"coins", 5}}));
  EXPECT_TRUE(Log::Contains("moved the damaged file"));

  // The main file is good again, so this save rotates normally: 5 becomes the backup and no second
  // damaged copy appears.
  Prefs::SetInt("coins", 6);
  ASSERT_TRUE(Prefs::Save());
  EXPECT_EQ(LoadRun(Sibling(".bak")).data, (PrefsData{{"coins", 5}}));
  EXPECT_EQ(DamagedCopies(path_), std::vector<std::string>{"garbage"});
}

TEST_F(FilePrefsTest, MissingFileWithAPreviousCopyLoadsTheCopy) {
  ASSERT_TRUE(SaveRun({{"coins", 1}}));
  ASSERT_TRUE(SaveRun({{"coins", 2}}));
  fs::remove(path_);  // as a crash between the two renames leaves it

  Prefs::UseBackend(std::make_unique<FilePrefsBackend>(path_));
  EXPECT_EQ(Prefs::GetInt("coins"), 1);
  EXPECT_TRUE(Log::Contains("\"" + path_.string() + "\" missing; reading the previous copy"));
  // A missing main file with a backup is recovered from, so it is logged below the level of an
  // error.
  EXPECT_EQ(Log::Count(Engine::LogLevel::Error), 0);

  Prefs::SetInt("coins", 3);
  ASSERT_TRUE(Prefs::Save());
  EXPECT_EQ(LoadRun(path_).data, (PrefsData{{"coins", 3}}));
  // There was no main file to rotate in this save, so the backup stays at 1.
  EXPECT_EQ(LoadRun(Sibling(".bak")).data, (PrefsData{{"coins", 1}}));
}

TEST_F(FilePrefsTest, NoFilesAtAllIsAFirstRun) {
  Prefs::UseBackend(std::make_unique<FilePrefsBackend>(path_));
  EXPECT_FALSE(Prefs::HasKey("coins"));
  // With neither a main file nor a backup there is nothing to report, and the store starts empty.
  EXPECT_TRUE(Log::Lines().empty());
}

TEST_F(FilePrefsTest, BothCopiesDamagedStartsEmptyAndDeletesNothing) {
  WriteText(path_, "main garbage");
  WriteText(Sibling(".bak"), "{\"format\":");

  Prefs::UseBackend(std::make_unique<FilePrefsBackend>(path_));
  EXPECT_FALSE(Prefs::HasKey("coins"));
  EXPECT_TRUE(Log::Contains("prefs file \"" + path_.string() + "\" is damaged"));
  EXPECT_TRUE(Log::Contains("prefs file \"" + Sibling(".bak").string() + "\" is damaged"));
  EXPECT_TRUE(Log::Contains("starting with an empty store and keeping the damaged files"));
  // One error for each damaged file and one for starting empty.
  EXPECT_EQ(Log::Count(Engine::LogLevel::Error), 3);
  EXPECT_EQ(ReadText(path_), "main garbage");
  EXPECT_EQ(ReadText(Sibling(".bak")), "{\"format\":");

  Prefs::SetInt("coins", 1);
  // The first save moves both unreadable files aside, each under its own prefix, before the new
  // main file takes its place.
  ASSERT_TRUE(Prefs::Save());
  EXPECT_EQ(DamagedCopies(path_), std::vector<std::string>{"main garbage"});
  EXPECT_EQ(DamagedCopies(Sibling(".bak")), std::vector<std::string>{"{\"format\":"});
  EXPECT_EQ(LoadRun(path_).data, (PrefsData{{"coins", 1}}));
}

TEST_F(FilePrefsTest, FailedSaveAnswersFalseAndLeavesTheOldFiles) {
  struct Obstacle {
    const char* what;
    const char* blocked;  // suffix of the path that is put in the way
    void (*block)(const fs::path& blocked);
  };
  // Removes any file at that path first, since create_directories cannot pass through a regular
  // file. The folder is given a child so that a plain remove cannot clear it out of the way.
  const auto folderInTheWay = [](const fs::path& blocked) {
    fs::remove(blocked);
    fs::create_directories(blocked / "in the way");
  };
  std::vector<Obstacle> obstacles = {
      {"the new file cannot be written", ".tmp", folderInTheWay},
      {"the current file cannot become the previous copy", ".bak", folderInTheWay},
  };
  // On Linux /dev/full opens normally and then fails each write for lack of space, so it tests an
  // error that appears after the temporary file was opened. Where the device does not exist, the
  // case is left out.
  if (fs::exists("/dev/full")) {
    obstacles.push_back({"the disk is full", ".tmp", [](const fs::path& blocked) {
                           fs::create_symlink("/dev/full", blocked);
                         }});
  }
  for (const Obstacle& obstacle : obstacles) {
    SCOPED_TRACE(obstacle.what);
    fs::remove_all(folder_);
    fs::create_directory(folder_);
    ASSERT_TRUE(SaveRun({{"coins", 1}}));
    ASSERT_TRUE(SaveRun({{"coins", 2}}));
    const std::string mainBefore = ReadText(path_);
    obstacle.block(Sibling(obstacle.blocked));
    Log::Clear();

    Prefs::UseBackend(std::make_unique<FilePrefsBackend>(path_));
    Prefs::SetInt("coins", 3);
    EXPECT_FALSE(Prefs::Save());
    EXPECT_TRUE(Log::Contains("cannot save \"" + path_.string() + "\""));
    // Holds for the ".bak" obstacle too: when the current file cannot be set aside, the new one
    // must not replace it.
    EXPECT_EQ(ReadText(path_), mainBefore);
    // Asks for a regular file and not for mere existence, because the folder or device link put in
    // the way may still be there.
    EXPECT_FALSE(fs::is_regular_file(Sibling(".tmp")));

    // remove_all deletes a symbolic link itself and not what it points to. With the path clear,
    // Save must succeed with no new change, which shows that the failed save left 3 pending.
    fs::remove_all(Sibling(obstacle.blocked));
    EXPECT_TRUE(Prefs::Save());
    EXPECT_EQ(LoadRun(path_).data, (PrefsData{{"coins", 3}}));
  }
}

TEST_F(FilePrefsTest, SaveUnderAFileInsteadOfAFolderFails) {
  // A regular file stands where the save needs a folder, so creating the folder fails; the file's
  // text must survive the attempt.
  WriteText(folder_ / "blocker", "not a folder");
  path_ = folder_ / "blocker" / "prefs.json";
  Prefs::UseBackend(std::make_unique<FilePrefsBackend>(path_));
  Prefs::SetInt("coins", 1);
  EXPECT_FALSE(Prefs::Save());
  EXPECT_TRUE(Log::Contains("cannot create the folder \"" + (folder_ / "blocker").string() + "\""));
  EXPECT_EQ(ReadText(folder_ / "blocker"), "not a folder");
}

// ---- One bad value costs only that value -------------------------------------------------------

std::string Document(const std::string& ints, const std::string& floats, const std::string& strings) {
  // The arguments are the bare insides of the three sections, so they bring their own quotes and
  // commas, and an empty text gives an empty section.
  return R"({"format":"lodestride-prefs","version":1,"ints":{)" + ints + R"(},"floats":{)" + floats +
         R"(},"strings":{)" + strings + "}}";
}

// Each file holds the good "coins": 2 beside one value under "c".
struct BadValueCase {
  const char* what;
  std::string ints;
  std::string floats;
  std::string strings;
  std::optional<PrefsValue> read;  ///< what "c" reads as; nothing when it is set aside
  // Part of the single warning or error expected; an empty text means that the load must log
  // nothing at all.
  const char* logged;
};

std::vector<BadValueCase> BadValues() {
  // The first rows cannot be read and are set aside, the next ones are read with a warning, and
  // the last two are plain texts that must not be mistaken for numbers beyond range. 1e300 fits a
  // double but not a float, so it is reported in its parsed form, 1e+300, while 1e999 fits neither
  // and is quoted as written. When a key is in two sections, the one under "ints" wins.
  return {
      {"an int beyond the double range", R"("coins":2,"c":1e999)", "", "", std::nullopt,
       "\"ints\": \"c\" holds 1e999, expected a whole number in int range"},
      {"the five bytes 3e390 among the ints", R"("coins":2,"c":3e390)", "", "", std::nullopt,
       "\"ints\": \"c\" holds 3e390"},
      {"a float beyond the double range", R"("coins":2)", R"("c":-1e999)", "", std::nullopt,
       "\"floats\": \"c\" holds -1e999"},
      {"a whole number of 400 digits", R"("coins":2,"c":)" + std::string(400, '9'), "", "",
       std::nullopt, "\"ints\": \"c\" holds 9999999999"},
      {"a number beyond range among the strings", R"("coins":2)", "", R"("c":1e999)", std::nullopt,
       "\"strings\": \"c\" holds 1e999, expected a string"},
      {"an int beyond int range", R"("coins":2,"c":99999999999)", "", "", std::nullopt,
       "\"ints\": \"c\" holds 99999999999"},
      {"an int with a fraction", R"("coins":2,"c":1.5)", "", "", std::nullopt, "\"ints\": \"c\" holds 1.5"},
      {"a text among the ints", R"("coins":2,"c":"lots")", "", "", std::nullopt,
       "\"ints\": \"c\" holds \"lots\""},
      {"a float beyond float range", R"("coins":2)", R"("c":1e300)", "", std::nullopt,
       "\"floats\": \"c\" holds 1e+300"},
      {"a number among the strings", R"("coins":2)", "", R"("c":12)", std::nullopt,
       "\"strings\": \"c\" holds 12, expected a string"},
      {"a key in two sections", R"("coins":2,"c":1)", R"("c":1.0)", "", PrefsValue(1),
       "\"c\" is in two sections"},
      {"a whole-number text among the ints", R"("coins":2,"c":"10")", "", "", PrefsValue(10),
       "\"ints\": \"c\" holds \"10\"; read as an int"},
      {"a whole float among the ints", R"("coins":2,"c":9.0)", "", "", PrefsValue(9),
       "\"ints\": \"c\" holds 9.0; read as an int"},
      {"a number text among the floats", R"("coins":2)", R"("c":"1.5")", "", PrefsValue(1.5f),
       "\"floats\": \"c\" holds \"1.5\"; read as a float"},
      {"a quoted number beyond range inside a text", R"("coins":2)", "", R"("c":"say \"1e999\"")",
       PrefsValue(std::string(R"(say "1e999")")), ""},
      {"a text that looks beyond range", R"("coins":2)", "", R"("c":"1e999")",
       PrefsValue(std::string("1e999")), ""},
  };
}

TEST_F(FilePrefsTest, OneBadValueCostsOnlyThatValueAndIsKeptAside) {
  for (const BadValueCase& c : BadValues()) {
    SCOPED_TRACE(c.what);
    fs::remove_all(folder_);
    fs::create_directory(folder_);
    const std::string text = Document(c.ints, c.floats, c.strings);
    WriteText(path_, text);
    Log::Clear();

    Prefs::UseBackend(std::make_unique<FilePrefsBackend>(path_));
    EXPECT_EQ(Prefs::GetInt("coins"), 2) << "the rest of the file loads";
    const PrefsValue* read = Prefs::Find("c");
    // Turns the pointer into an optional, so that a missing key compares equal to the nullopt of
    // the rows set aside.
    EXPECT_EQ(read != nullptr ? std::optional<PrefsValue>(*read) : std::nullopt, c.read);
    EXPECT_FALSE(Log::Contains("is damaged")) << testing::PrintToString(TestSupport::LogTexts());
    if (*c.logged != '\0') {
      EXPECT_TRUE(Log::Contains(c.logged)) << testing::PrintToString(TestSupport::LogTexts());
      // Counts both levels together, so a row passes with either an error or a warning, but not
      // with a second message.
      EXPECT_EQ(Log::Count(Engine::LogLevel::Error) + Log::Count(Engine::LogLevel::Warning), 1);
    } else {
      EXPECT_TRUE(Log::Lines().empty());
    }

    // What did not read survives the next saves, and reads the same way again.
    Prefs::SetInt("coins", 3);
    ASSERT_TRUE(Prefs::Save());
    // Two saves are needed: the first rotates the handwritten file into the backup, the second
    // rotates a file the store wrote. The main file and the backup are then both its own output,
    // and the comparison below shows that each carries the value set aside.
    Prefs::SetInt("coins", 4);
    ASSERT_TRUE(Prefs::Save());
    // One bad value must not cause the whole file to be moved aside as damaged.
    EXPECT_TRUE(DamagedCopies(path_).empty());
    const PrefsLoad again = LoadRun(path_);
    EXPECT_EQ(again.data.at("coins"), PrefsValue(4));
    if (!c.read) {
      EXPECT_EQ(again.kept.setAside.size(), 1u);
      EXPECT_EQ(LoadRun(Sibling(".bak")).kept.setAside, again.kept.setAside);
    }
  }
}

TEST_F(FilePrefsTest, AValueSetAsideKeepsItsSavedText) {
  WriteText(path_, Document(R"("coins":2,"level":3e390)", "", ""));
  Prefs::UseBackend(std::make_unique<FilePrefsBackend>(path_));
  // A value set aside reads as if the key were absent, so the caller's default comes back.
  EXPECT_EQ(Prefs::GetInt("level", -1), -1);
  // The key gets a new value while its unreadable one is still kept. The two do not collide,
  // because the kept text is filed under section and key, "ints.level", outside the live data.
  Prefs::SetInt("level", 0);
  ASSERT_TRUE(Prefs::Save());
  const PrefsLoad load = LoadRun(path_);
  EXPECT_EQ(load.kept.setAside, (std::map<std::string, std::string, std::less<>>{{"ints.level", "3e390"}}));
  EXPECT_EQ(load.data.at("level"), PrefsValue(0));
  EXPECT_EQ(load.errors, std::vector<std::string>{});
}

TEST_F(FilePrefsTest, UnknownTopLevelKeysAreKeptWithAWarning) {
  WriteText(path_, R"({"format":"lodestride-prefs","version":1,"ints":{"coins":2},"floats":{},)"
                   R"("strings":{},"cloud":{"id":"x7","at":[1,2]},"note":"hand-made"})");
  Prefs::UseBackend(std::make_unique<FilePrefsBackend>(path_));
  EXPECT_EQ(Prefs::GetInt("coins"), 2);
  EXPECT_TRUE(Log::Contains("unknown top-level key \"cloud\"; kept as it is"));
  EXPECT_TRUE(Log::Contains("unknown top-level key \"note\""));
  Prefs::SetInt("coins", 3);
  ASSERT_TRUE(Prefs::Save());
  const PrefsLoad load = LoadRun(path_);
  EXPECT_EQ(load.data, (PrefsData{{"coins", 3}}));
  // Unknown values are kept as JSON text and not byte for byte: "at" now comes before "id", the
  // reverse of the file. The note keeps its quotes because it is stored as JSON too.
  EXPECT_EQ(load.kept.unknown, (std::map<std::string, std::string, std::less<>>{
                                   {"cloud", R"({"at":[1,2],"id":"x7"})"}, {"note", "\"hand-made\""}}));
}

TEST_F(FilePrefsTest, EveryDamagedCopyIsKeptUnderANameOfItsOwn) {
  ASSERT_TRUE(SaveRun({{"coins", 1}}));
  ASSERT_TRUE(SaveRun({{"coins", 2}}));
  for (const char* damage : {"first garbage", "second garbage", "third garbage"}) {
    WriteText(path_, damage);
    Prefs::UseBackend(std::make_unique<FilePrefsBackend>(path_));
    // Each round loads 1 from the backup, since a damaged main file never replaces it. Setting 5
    // is therefore a real change each time, and the save does move the garbage aside.
    Prefs::SetInt("coins", 5);
    ASSERT_TRUE(Prefs::Save());
  }
  std::vector<std::string> copies = DamagedCopies(path_);
  // The copies arrive in the order of their file names, which need not be the order in which they
  // were made, so the texts are sorted before comparing. The saves follow each other closely, so
  // names built from the time alone could clash and lose a copy.
  std::sort(copies.begin(), copies.end());
  EXPECT_EQ(copies, (std::vector<std::string>{"first garbage", "second garbage", "third garbage"}));
}

}  // namespace
