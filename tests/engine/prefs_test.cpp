/*
 * Checks a global key-value store for settings and the backends that load and save it. Installing
 * a backend replaces the store's values with what that backend loads; later changes stay in memory
 * until a save hands the whole set back. The store's own tests use a memory backend that can be
 * inspected and made to fail. The file tests work on a main file in a temporary folder and its
 * siblings: the previous copy, the unfinished new file and damaged files set aside. Problems are
 * reported through the log, so many tests check its text too.
 */
#include "engine/store/prefs.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/statics.h"
#include "engine/store/file_prefs_backend.h"
#include "engine/store/memory_prefs_backend.h"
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

// Gives the float's bit pattern for exact comparison. With == alone, 0.0f and -0.0f would count as
// equal and a lost sign would go unnoticed.
uint32_t Bits(float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

// Puts a memory backend in place and keeps a view of it, to see what the store saved.
MemoryPrefsBackend& UseMemory(PrefsData saved = {}) {
  // The reference is taken before the pointer is moved, as the store owns the backend afterwards.
  // It is valid only while that backend stays installed, so a test must not use it after the next
  // UseBackend.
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
  // A missing key is normal and answered silently; only a value of the wrong type warns.
  EXPECT_TRUE(Log::Lines().empty());
}

TEST(PrefsTest, ReadWithTheWrongTypeAnswersTheDefaultAndWarns) {
  Prefs::SetInt("anInt", 3);
  Prefs::SetFloat("aFloat", 3.5f);
  Prefs::SetString("aString", "3");

  // Nothing is converted, not even an int to a float or the text "3" to a number.
  EXPECT_EQ(Prefs::GetInt("aFloat", -1), -1);
  EXPECT_EQ(Prefs::GetInt("aString", -1), -1);
  EXPECT_EQ(Prefs::GetFloat("anInt", -1.0f), -1.0f);
  EXPECT_EQ(Prefs::GetFloat("aString", -1.0f), -1.0f);
  EXPECT_EQ(Prefs::GetString("anInt", "none"), "none");
  EXPECT_EQ(Prefs::GetString("aFloat", "none"), "none");

  // One warning for each of the six reads above. The texts name the key, the type it holds and the
  // type asked for.
  EXPECT_EQ(Log::Count(Engine::LogLevel::Warning), 6);
  EXPECT_TRUE(Log::Contains("\"aFloat\" holds a float, not an int"));
  EXPECT_TRUE(Log::Contains("\"anInt\" holds an int, not a string"));
}

// A key has one value across all types, so the int takes the place of the float instead of
// standing beside it.
TEST(PrefsTest, SetReplacesAValueOfAnotherType) {
  Prefs::SetFloat("Zone3-Keys", 2.0f);
  Prefs::SetInt("Zone3-Keys", 2);
  EXPECT_EQ(Prefs::GetInt("Zone3-Keys"), 2);
  ASSERT_NE(Prefs::Find("Zone3-Keys"), nullptr);
  // Compares the type as well as the number: a float 2.0f left under the key would not be equal to
  // an int 2.
  EXPECT_EQ(*Prefs::Find("Zone3-Keys"), PrefsValue(2));
}

TEST(PrefsTest, HasDeleteAndDeleteAll) {
  Prefs::SetInt("a", 1);
  Prefs::SetString("b", "");
  EXPECT_TRUE(Prefs::HasKey("a"));
  EXPECT_TRUE(Prefs::HasKey("b"));  // an empty text is still a value
  EXPECT_FALSE(Prefs::HasKey("c"));

  Prefs::DeleteKey("a");
  // Deleting a key that was never set is allowed and leaves the others alone.
  Prefs::DeleteKey("c");
  EXPECT_FALSE(Prefs::HasKey("a"));
  EXPECT_TRUE(Prefs::HasKey("b"));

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
  // Changes the store only. The backend still holds the old data until Save, which is why the test
  // looks at both.
  Prefs::ReplaceAll(pasted);
  EXPECT_FALSE(Prefs::HasKey("old"));
  EXPECT_EQ(Prefs::Data(), pasted);
  ASSERT_TRUE(Prefs::Save());
  EXPECT_EQ(memory.SavedData(), pasted);
}

// One value comes from the backend and one was never saved; a reset has to drop both and put a new
// memory backend in place of the installed one.
TEST(PrefsTest, EveryTestStartsWithAnEmptyMemoryStore) {
  UseMemory({{"left", 1}});
  Prefs::SetInt("over", 2);
  Engine::Statics::ResetAll();
  EXPECT_FALSE(Prefs::HasKey("left"));
  EXPECT_FALSE(Prefs::HasKey("over"));
  EXPECT_EQ(Prefs::BackendDescription(), "memory");
}

// The rows run in order on one store, and each builds on the state the previous row left. Save
// answers true even when there is nothing to write, so only the backend's count tells whether it
// wrote.
TEST(PrefsTest, SaveWritesOnlyWhenSomethingChanged) {
  MemoryPrefsBackend& backend = UseMemory({{"kept", 1}});
  struct Step {
    const char* what;
    // A plain function pointer is enough, because the lambdas capture nothing and work on the
    // global store.
    void (*change)();
    // The running total, not the saves of this row. It goes 0, 1, 1, 1, 2, 3, 3, 4, 5, 5: setting
    // an equal value, deleting an absent key and emptying an empty store do not count as changes.
    int savesAfter;
  };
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
    EXPECT_TRUE(Prefs::Save());
    EXPECT_EQ(backend.SaveCount(), step.savesAfter);
  }
}

TEST(PrefsTest, FailedSaveKeepsTheChangesForTheNextSave) {
  MemoryPrefsBackend& backend = UseMemory({{"coins", 10}});
  // The failure must leave both sides as they were: 10 in the backend, 20 in the store.
  backend.SetSavesFail(true);
  Prefs::SetInt("coins", 20);
  EXPECT_FALSE(Prefs::Save());
  EXPECT_TRUE(Log::Contains("save to memory failed"));
  EXPECT_EQ(backend.SavedData(), (PrefsData{{"coins", 10}}));

  backend.SetSavesFail(false);
  // Nothing is set again in between, so this save writes only if the failed one kept the store
  // marked as changed.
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
  const PrefsData saved = backend.SavedData();
  EXPECT_EQ(saved, (PrefsData{{"zone", 3}, {"ores", std::string("Ore01,Ore02")}}));

  // A second backend that starts with the saved data plays the part of the next run. The deleted
  // key must be absent there too.
  UseMemory(saved);
  EXPECT_EQ(Prefs::GetInt("zone"), 3);
  EXPECT_FALSE(Prefs::HasKey("time"));
}

TEST(PrefsTest, SwitchingBackendReplacesTheValuesAndRefusesNoBackend) {
  Prefs::SetInt("unsaved", 1);
  // Values not yet saved are dropped with the old backend and not merged into the new one.
  UseMemory({{"other", 2}});
  EXPECT_FALSE(Prefs::HasKey("unsaved"));
  EXPECT_EQ(Prefs::GetInt("other"), 2);

  // A null backend is refused with a log entry; the installed one and its values stay, so Save
  // still has somewhere to write.
  Prefs::UseBackend(nullptr);
  EXPECT_TRUE(Log::Contains("no backend given"));
  EXPECT_EQ(Prefs::GetInt("other"), 2);
  EXPECT_TRUE(Prefs::Save());
}

// ---- The file backend ------------------------------------------------------------------------

std::string ReadText(const fs::path& path) {
  // Binary mode keeps line ends as they are in the file. A file that cannot be opened gives an
  // empty string.
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteText(const fs::path& path, const std::string& text) {
  // The stream is a temporary, so it is flushed and closed at the end of the statement and the
  // text can be read by the next one. Existing content is replaced.
  std::ofstream(path, std::ios::binary) << text;
}

// A fresh folder per test, removed afterwards.
class FilePrefsTest : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X characters in place. It therefore needs a writable
    // string, and the folder's real name can be read from pattern only after the call.
    std::string pattern = (fs::temp_directory_path() / "lodestride-prefs-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    path_ = folder_ / "prefs.json";
  }
  // Takes the whole folder, so tests may leave copies and set-aside files behind.
  void TearDown() override { fs::remove_all(folder_); }

  // The suffix is appended to the text of the path, giving prefs.json.bak. The path's / operator
  // would look for an entry below the file instead.
  fs::path Sibling(const char* suffix) const { return fs::path(path_.string() + suffix); }

  // Each save through a backend of its own, as separate runs of the game would.
  bool SaveRun(const PrefsData& data) {
    // Loads before saving, in the order the store uses a backend. The result of the load is not
    // needed here.
    FilePrefsBackend backend(path_);
    backend.Load();
    return backend.Save(data);
  }
  // Takes any path, so a test can also open the previous copy as if it were a main file.
  PrefsLoad LoadRun(const fs::path& path) {
    FilePrefsBackend backend(path);
    return backend.Load();
  }

  fs::path folder_;
  fs::path path_;
};

TEST_F(FilePrefsTest, RoundTripKeepsEveryValueExactly) {
  // Includes values that a short decimal text loses easily, such as 1/3 and the smallest denormal,
  // and the infinities, for which JSON has no number.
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
  // Covers what must be escaped in JSON (quotes, backslashes, line ends, a control character) and
  // UTF-8 characters of two, three and four bytes.
  const std::string texts[] = {"",
                               "plain",
                               "say \"hi\"",
                               "back\\slash",
                               "two\nlines\r\n",
                               "tab\tand \x01 control",
                               "K\xC3\xB6rner \xE2\x82\xAC \xF0\x9F\x98\x80",
                               "[0;0;0][1;0;4][3;0;1.6]"};
  // The ends of the int range are included because the reader checks whole numbers against it.
  PrefsData data{{"zero", 0}, {"minus", -1}, {"max", INT_MAX}, {"min", INT_MIN}};
  // The keys are numbered, float0 to float13 and text0 to text7, so a failure's trace points to
  // the entry in the array.
  for (size_t i = 0; i < std::size(floats); ++i) data["float" + std::to_string(i)] = floats[i];
  for (size_t i = 0; i < std::size(texts); ++i) data["text" + std::to_string(i)] = texts[i];
  data["nan"] = std::numeric_limits<float>::quiet_NaN();
  data["key with \"quotes\" and \xC3\xA9"] = 1;

  ASSERT_TRUE(SaveRun(data));
  const PrefsLoad load = LoadRun(path_);
  // Comparing with an empty list, rather than asking whether it is empty, makes a failure print
  // the messages.
  EXPECT_EQ(load.errors, std::vector<std::string>{});
  EXPECT_EQ(load.warnings, std::vector<std::string>{});
  // With equal sizes, and each expected key looked up below, an additional key in the file cannot
  // go unnoticed.
  ASSERT_EQ(load.data.size(), data.size());
  for (const auto& [key, value] : data) {
    SCOPED_TRACE(key);
    ASSERT_EQ(load.data.count(key), 1u);
    const PrefsValue& read = load.data.at(key);
    // The type has to survive as well. It is asserted first because std::get throws when the value
    // holds another type.
    ASSERT_EQ(read.index(), value.index());
    if (const float* expected = std::get_if<float>(&value)) {
      const float got = std::get<float>(read);
      // NaN is unequal to itself, so it is only checked for being NaN; its exact bits are not
      // required.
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
  EXPECT_FALSE(fs::exists(Sibling(".bak")));
  ASSERT_TRUE(SaveRun({{"coins", 2}}));
  ASSERT_TRUE(SaveRun({{"coins", 3}}));

  EXPECT_EQ(LoadRun(path_).data, (PrefsData{{"coins", 3}}));
  EXPECT_EQ(LoadRun(Sibling(".bak")).data, (PrefsData{{"coins", 2}}));
  EXPECT_FALSE(fs::exists(Sibling(".tmp")));
}

TEST_F(FilePrefsTest, SaveCreatesTheMissingFolder) {
  // Two folder levels are missing, so creating only the last one would not be enough.
  path_ = folder_ / "saves" / "sim" / "prefs.json";
  ASSERT_TRUE(SaveRun({{"coins", 1}}));
  EXPECT_EQ(LoadRun(path_).data, (PrefsData{{"coins", 1}}));
}

TEST_F(FilePrefsTest, TextThatIsNotUtf8IsSavedReplacedWithAWarning) {
  Prefs::UseBackend(std::make_unique<FilePrefsBackend>(path_));
  // The byte FF never occurs in valid UTF-8. One bad text must not stop the save: the other values
  // are written as usual, and the key itself stays in the file.
  Prefs::SetString("broken", "ab\xFF");
  Prefs::SetInt("coins", 5);
  ASSERT_TRUE(Prefs::Save());
  EXPECT_TRUE(Log::Contains("\"broken\" has text that is not valid UTF-8"));

  const PrefsLoad load = LoadRun(path_);
  EXPECT_EQ(load.errors, std::vector<std::string>{});
  EXPECT_EQ(load.data.at("coins"), PrefsValue(5));
  // Only the key is checked, as its text is no longer the one that was set.
  EXPECT_EQ(load.data.count("broken"), 1u);
}

// One way to spoil the main file, with the words the log must then contain. The words may be just
// part of the message, which lets a case leave out details such as the column of a cut-off
// document.
struct Damage {
  const char* what;
  std::string text;
  const char* problem;  // expected in the report
};

// A complete document that the truncated case cuts in half, so it is the cut alone that spoils it.
const std::string kGood =
    R"({"format":"lodestride-prefs","version":1,"ints":{"a":1},"floats":{},"strings":{}})";

// The cases go from text that cannot be parsed, over a wrong marker or version and missing
// sections, to single values. 3000000000 is a whole number but above the int limit of 2147483647,
// and 1e300 is far beyond the largest float, about 3.4e38; both must be refused rather than
// clamped. A key in two sections is refused because it would have two types.
std::vector<Damage> Damages() {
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
      {"int as text",
       R"({"format":"lodestride-prefs","version":1,"ints":{"c":"5"},"floats":{},"strings":{}})",
       "\"ints\": \"c\" holds \"5\", expected a whole number in int range"},
      {"int with a fraction",
       R"({"format":"lodestride-prefs","version":1,"ints":{"c":1.5},"floats":{},"strings":{}})",
       "\"ints\": \"c\" holds 1.5"},
      {"int out of range",
       R"({"format":"lodestride-prefs","version":1,"ints":{"c":3000000000},)"
       R"("floats":{},"strings":{}})",
       "\"ints\": \"c\" holds 3000000000"},
      {"float as other text",
       R"({"format":"lodestride-prefs","version":1,"ints":{},"floats":{"f":"1.5"},"strings":{}})",
       "\"floats\": \"f\" holds \"1.5\", expected a number in float range"},
      {"float out of range",
       R"({"format":"lodestride-prefs","version":1,"ints":{},"floats":{"f":1e300},"strings":{}})",
       "\"floats\": \"f\" holds 1e+300"},
      {"string as number",
       R"({"format":"lodestride-prefs","version":1,"ints":{},"floats":{},"strings":{"s":12}})",
       "\"strings\": \"s\" holds 12, expected a string"},
      {"key in two sections",
       R"({"format":"lodestride-prefs","version":1,"ints":{"k":1},"floats":{"k":1.0},)"
       R"("strings":{}})",
       "\"k\" is in two sections"},
  };
}

TEST_F(FilePrefsTest, DamagedFileIsReportedByNameAndThePreviousCopyIsUsed) {
  for (const Damage& damage : Damages()) {
    SCOPED_TRACE(damage.what);
    // Each case starts from an empty folder, so no copy or set-aside file of the previous case can
    // influence it.
    fs::remove_all(folder_);
    fs::create_directory(folder_);
    ASSERT_TRUE(SaveRun({{"coins", 1}}));
    // The second save moves the 1 to the previous copy. Only the main file is spoiled after that,
    // so reading 1 below proves that the copy was used.
    ASSERT_TRUE(SaveRun({{"coins", 2}}));
    WriteText(path_, damage.text);
    // The checks search the whole log, so messages from earlier cases must go first.
    Log::Clear();

    Prefs::UseBackend(std::make_unique<FilePrefsBackend>(path_));
    EXPECT_EQ(Prefs::GetInt("coins"), 1);
    EXPECT_TRUE(Log::Contains("prefs file \"" + path_.string() + "\" is damaged: "));
    EXPECT_TRUE(Log::Contains(damage.problem)) << testing::PrintToString(TestSupport::LogTexts());
    EXPECT_TRUE(Log::Contains("reading the previous copy \"" + Sibling(".bak").string() + "\""));
    // Loading only reads: the damaged text stays in place until a save needs the path.
    EXPECT_EQ(ReadText(path_), damage.text);
  }
}

TEST_F(FilePrefsTest, NextSaveMovesTheDamagedFileAsideAndKeepsTheGoodCopy) {
  ASSERT_TRUE(SaveRun({{"coins", 1}}));
  ASSERT_TRUE(SaveRun({{"coins", 2}}));
  WriteText(path_, "garbage");
  Prefs::UseBackend(std::make_unique<FilePrefsBackend>(path_));

  Prefs::SetInt("coins", 5);
  // The garbage goes to .damaged and not to .bak. Treated like a normal current file, it would
  // overwrite the only good copy; instead the copy still holds 1.
  ASSERT_TRUE(Prefs::Save());
  EXPECT_EQ(ReadText(Sibling(".damaged")), "garbage");
  EXPECT_EQ(LoadRun(Sibling(".bak")).data, (PrefsData{{"coins", 1}}));
  EXPECT_EQ(LoadRun(path_).data, (PrefsData{{"coins", 5}}));
  EXPECT_TRUE(Log::Contains("moved the damaged file"));

  // The main file is good again, so this save rotates normally: 5 becomes the previous copy, and
  // the file set aside earlier is left alone.
  Prefs::SetInt("coins", 6);
  ASSERT_TRUE(Prefs::Save());
  EXPECT_EQ(LoadRun(Sibling(".bak")).data, (PrefsData{{"coins", 5}}));
  EXPECT_EQ(ReadText(Sibling(".damaged")), "garbage");
}

TEST_F(FilePrefsTest, MissingFileWithAPreviousCopyLoadsTheCopy) {
  ASSERT_TRUE(SaveRun({{"coins", 1}}));
  ASSERT_TRUE(SaveRun({{"coins", 2}}));
  fs::remove(path_);  // as a crash between the two renames leaves it

  Prefs::UseBackend(std::make_unique<FilePrefsBackend>(path_));
  EXPECT_EQ(Prefs::GetInt("coins"), 1);
  EXPECT_TRUE(Log::Contains("\"" + path_.string() + "\" missing; reading the previous copy"));
  // A missing main file is not damage, so reading the copy is reported below error level.
  EXPECT_EQ(Log::Count(Engine::LogLevel::Error), 0);

  Prefs::SetInt("coins", 3);
  // There is no current file to turn into a previous copy, so the copy keeps its 1 while the main
  // file gets the 3.
  ASSERT_TRUE(Prefs::Save());
  EXPECT_EQ(LoadRun(path_).data, (PrefsData{{"coins", 3}}));
  EXPECT_EQ(LoadRun(Sibling(".bak")).data, (PrefsData{{"coins", 1}}));
}

TEST_F(FilePrefsTest, NoFilesAtAllIsAFirstRun) {
  Prefs::UseBackend(std::make_unique<FilePrefsBackend>(path_));
  EXPECT_FALSE(Prefs::HasKey("coins"));
  // With neither a main file nor a copy there is nothing to report, unlike a main file missing
  // beside an existing copy.
  EXPECT_TRUE(Log::Lines().empty());
}

TEST_F(FilePrefsTest, BothCopiesDamagedStartsEmptyAndDeletesNothing) {
  WriteText(path_, "main garbage");
  // A document cut off after its first key, so the copy cannot be parsed either.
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
  // Before writing, the save sets both damaged files aside, each under its own name, so neither
  // text overwrites the other.
  ASSERT_TRUE(Prefs::Save());
  EXPECT_EQ(ReadText(Sibling(".damaged")), "main garbage");
  EXPECT_EQ(ReadText(Sibling(".bak.damaged")), "{\"format\":");
  EXPECT_EQ(LoadRun(path_).data, (PrefsData{{"coins", 1}}));
}

// Each obstacle blocks a different point of the save, and whichever it is, the current file must
// keep its content and the store its change.
TEST_F(FilePrefsTest, FailedSaveAnswersFalseAndLeavesTheOldFiles) {
  struct Obstacle {
    const char* what;
    const char* blocked;  // suffix of the path that is put in the way
    void (*block)(const fs::path& blocked);
  };
  const auto folderInTheWay = [](const fs::path& blocked) {
    // The previous copy exists as a file at this point and has to go before a folder can take its
    // name. The entry inside the folder matters, as an empty folder could simply be removed or
    // replaced.
    fs::remove(blocked);
    fs::create_directories(blocked / "in the way");
  };
  std::vector<Obstacle> obstacles = {
      {"the new file cannot be written", ".tmp", folderInTheWay},
      {"the current file cannot become the previous copy", ".bak", folderInTheWay},
  };
  // On Linux, writing to this device fails as on a full disk. Elsewhere the case is left out.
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
    // Put in place only after the two good saves, which need the same paths themselves.
    obstacle.block(Sibling(obstacle.blocked));
    Log::Clear();

    Prefs::UseBackend(std::make_unique<FilePrefsBackend>(path_));
    Prefs::SetInt("coins", 3);
    EXPECT_FALSE(Prefs::Save());
    EXPECT_TRUE(Log::Contains("cannot save \"" + path_.string() + "\""));
    EXPECT_EQ(ReadText(path_), mainBefore);
    // No half-written file may remain. The folder and the link to the device are not regular
    // files, so the obstacle itself does not fail the check.
    EXPECT_FALSE(fs::is_regular_file(Sibling(".tmp")));

    // Removes the folder with its entry, or the link without touching the device. The same store
    // then saves again with no new change, so the 3 must have been kept as unsaved.
    fs::remove_all(Sibling(obstacle.blocked));
    EXPECT_TRUE(Prefs::Save());
    EXPECT_EQ(LoadRun(path_).data, (PrefsData{{"coins", 3}}));
  }
}

TEST_F(FilePrefsTest, SaveUnderAFileInsteadOfAFolderFails) {
  // A regular file stands where the folder should be, so the folder cannot be created. The save
  // has to fail and leave that file as it was.
  WriteText(folder_ / "blocker", "not a folder");
  path_ = folder_ / "blocker" / "prefs.json";
  Prefs::UseBackend(std::make_unique<FilePrefsBackend>(path_));
  Prefs::SetInt("coins", 1);
  EXPECT_FALSE(Prefs::Save());
  EXPECT_TRUE(Log::Contains("cannot create the folder \"" + (folder_ / "blocker").string() + "\""));
  EXPECT_EQ(ReadText(folder_ / "blocker"), "not a folder");
}

}  // namespace
