// Save codes: a store survives the trip out and back whole (odd texts, extreme floats, every
// length of the base64 tail), and codes that were cut, mistyped or come from elsewhere are
// refused with a reason.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "engine/core/log.h"
#include "engine/store/save_code.h"

namespace {

using Engine::PrefsData;
using Engine::SaveCode;

PrefsData SampleStore() {
  return PrefsData{{"MineCurrencyDouble", std::string("1234.5")},
                   {"MineSavedZone", 2},
                   {"MineZone0-Barrel", 0.75f},
                   {"Odd text", std::string("quote \" slash \\ line\nbreak, ünïcödé")},
                   {"Huge", std::numeric_limits<float>::max()},
                   {"Minus", -7}};
}

TEST(SaveCodeTest, AStoreComesBackWholeWhateverTheLengthOfTheCode) {
  for (const std::string& padding : {std::string(), std::string("x"), std::string("xy")}) {
    PrefsData store = SampleStore();
    store["Padding"] = padding;
    const std::string code = SaveCode::Export(store);
    ASSERT_EQ(code.rfind(SaveCode::kPrefix, 0), 0u);
    const SaveCode::Import back = SaveCode::Read(code);
    ASSERT_TRUE(back.data.has_value()) << back.problem;
    EXPECT_EQ(*back.data, store);
  }
}

TEST(SaveCodeTest, SpacesAndLineBreaksOfAPasteAreIgnored) {
  const std::string code = SaveCode::Export(SampleStore());
  const std::string pasted = "  " + code.substr(0, 20) + "\n" + code.substr(20) + " \r\n";
  const SaveCode::Import back = SaveCode::Read(pasted);
  ASSERT_TRUE(back.data.has_value()) << back.problem;
  EXPECT_EQ(*back.data, SampleStore());
}

TEST(SaveCodeTest, DamagedCodesAreRefusedWithAReason) {
  const std::string good = SaveCode::Export(SampleStore());
  std::string flipped = good;
  flipped[SaveCode::kPrefix.size() + 10] = flipped[SaveCode::kPrefix.size() + 10] == 'A' ? 'B' : 'A';
  struct Case {
    const char* what;
    std::string code;
    const char* reason;
  };
  const Case cases[] = {
      {"another game's text", "hello", "not a save code"},
      {"cut in the middle", good.substr(0, good.size() / 2), "cut short"},
      {"one character changed", flipped, "checksum"},
      {"a character no code has", std::string(SaveCode::kPrefix) + "ab$d:00000000", "characters"},
      // "{}" with its right checksum: whole, but not a store of this game.
      {"a sound code of a store that is no store", std::string(SaveCode::kPrefix) + "e30=:a3a6bf43", "damaged"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const SaveCode::Import back = SaveCode::Read(c.code);
    EXPECT_FALSE(back.data.has_value());
    EXPECT_NE(back.problem.find(c.reason), std::string::npos) << back.problem;
  }
}

// Codes with a sound checksum whose store holds a number beyond the double range: the value is
// not read, never a throw, and the rest of the store comes in.
struct BeyondRangeCode {
  const char* what;
  const char* code;
  bool imported;
  const char* logged;  ///< in the log, or the reason when refused
};

const BeyondRangeCode kBeyondRangeCodes[] = {
    {"an int of 1e999",
     "LSAVE1:eyJmb3JtYXQiOiJsb2Rlc3RyaWRlLXByZWZzIiwidmVyc2lvbiI6MSwiaW50cyI6eyJNaW5lU2F2ZWRab25lIjoyLC"
     "JNaW5lTGV2ZWwiOjFlOTk5fSwiZmxvYXRzIjp7fSwic3RyaW5ncyI6e319:820c4fdb",
     true, "\"ints\": \"MineLevel\" holds 1e999"},
    {"a float of 3e390",
     "LSAVE1:eyJmb3JtYXQiOiJsb2Rlc3RyaWRlLXByZWZzIiwidmVyc2lvbiI6MSwiaW50cyI6eyJNaW5lU2F2ZWRab25lIjoyfS"
     "wiZmxvYXRzIjp7InQiOjNlMzkwfSwic3RyaW5ncyI6e319:f94c06f7",
     true, "\"floats\": \"t\" holds 3e390"},
    {"a version of 3e390",
     "LSAVE1:eyJmb3JtYXQiOiJsb2Rlc3RyaWRlLXByZWZzIiwidmVyc2lvbiI6M2UzOTAsImludHMiOnt9LCJmbG9hdHMiOnt9LC"
     "JzdHJpbmdzIjp7fX0=:914573d6",
     false, "\"version\" is 3e390"},
};

TEST(SaveCodeTest, ANumberBeyondRangeCostsOnlyItsValue) {
  for (const BeyondRangeCode& c : kBeyondRangeCodes) {
    SCOPED_TRACE(c.what);
    Engine::Log::Clear();
    const SaveCode::Import back = SaveCode::Read(c.code);
    ASSERT_EQ(back.data.has_value(), c.imported) << back.problem;
    if (c.imported) {
      EXPECT_EQ(back.data->at("MineSavedZone"), Engine::PrefsValue(2));
      EXPECT_EQ(back.data->size(), 1u);
      EXPECT_TRUE(Engine::Log::Contains(c.logged));
    } else {
      EXPECT_NE(back.problem.find(c.logged), std::string::npos) << back.problem;
    }
  }
}

}  // namespace
