/*
 * Checks how values travel from SaveSystem into Prefs and back. SaveSystem puts the active scene's
 * name before the key, so most tests write through one layer and read through the other to pin the
 * exact stored key and form. Doubles are stored as text and read back with a status that tells
 * absent, unreadable and valid apart, and older int values are still accepted under their own
 * keys. The last tests fix the texts of composed keys, because existing saves are found only under
 * those texts.
 */
#include "foundation/save_system.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "engine/core/active_scene.h"
#include "engine/core/culture.h"
#include "engine/core/log.h"
#include "engine/store/memory_prefs_backend.h"
#include "engine/store/prefs.h"
#include "foundation/save_keys.h"

namespace {

using Engine::Log;
using Engine::Prefs;
using Lodestride::DoubleRead;
using Lodestride::FloatRead;
using Lodestride::SaveSystem;
namespace SaveKeys = Lodestride::SaveKeys;
namespace GlobalKeys = Lodestride::GlobalKeys;

class InScene : public testing::Test {
 protected:
  // With "Mine" active, SaveSystem key "SavedZone" is stored as "MineSavedZone". The tests that go
  // straight to Prefs spell out that full form.
  void SetUp() override { Engine::SetActiveSceneName("Mine"); }

  // Swaps in a new in-memory store, so whatever was saved before is gone. The data bypasses
  // SaveSystem, and its keys must therefore already carry the scene name.
  static void StartFrom(Engine::PrefsData saved) {
    Prefs::UseBackend(std::make_unique<Engine::MemoryPrefsBackend>(std::move(saved)));
  }
};

// ---- Scene prefix ----------------------------------------------------------------------------

TEST_F(InScene, SameKeyInTwoScenesIsKeptApart) {
  SaveSystem::SetInt(SaveKeys::SavedZone, 3);
  EXPECT_EQ(Prefs::GetInt("MineSavedZone"), 3);

  Engine::SetActiveSceneName("Cave");
  EXPECT_EQ(SaveSystem::GetInt(SaveKeys::SavedZone), 0);
  EXPECT_FALSE(SaveSystem::HasKey(SaveKeys::SavedZone));
  SaveSystem::SetInt(SaveKeys::SavedZone, 5);
  // Deleting in "Cave" must remove only "CaveSavedZone"; the value 3 saved in "Mine" is checked
  // after switching back.
  SaveSystem::DeleteKey(SaveKeys::SavedZone);

  Engine::SetActiveSceneName("Mine");
  EXPECT_EQ(SaveSystem::GetInt(SaveKeys::SavedZone), 3);
  EXPECT_TRUE(SaveSystem::HasKey(SaveKeys::SavedZone));
}

// The prefix goes before the finished key: zone 1 and "Barrel" give "Zone1-Barrel", stored as
// "MineZone1-Barrel". The float can be compared exactly because it is stored as a float and not as
// text.
TEST_F(InScene, EveryTypeGoesUnderThePrefixedKey) {
  SaveSystem::SetFloat(SaveKeys::ZoneObjectStage(1, "Barrel"), 1.6f);
  SaveSystem::SetString(SaveKeys::OresMined, "Ore01,2;Ore02,1;");
  EXPECT_EQ(Prefs::GetFloat("MineZone1-Barrel"), 1.6f);
  EXPECT_EQ(Prefs::GetString("MineOresMined"), "Ore01,2;Ore02,1;");
  EXPECT_EQ(SaveSystem::GetFloat(SaveKeys::ZoneObjectStage(1, "Barrel")), 1.6f);
  EXPECT_EQ(SaveSystem::GetString(SaveKeys::OresMined), "Ore01,2;Ore02,1;");
  EXPECT_EQ(SaveSystem::StoreKey(SaveKeys::OresMined), "MineOresMined");
}

TEST_F(InScene, AbsentKeysAnswerTheDefaults) {
  EXPECT_EQ(SaveSystem::GetInt(SaveKeys::PickaxeLevel), 0);
  EXPECT_EQ(SaveSystem::GetFloat(SaveKeys::ZoneObjectStage(2, "Obelisk")), 0.0f);
  EXPECT_EQ(SaveSystem::GetString(SaveKeys::TypesOfOresMined), "");
  EXPECT_EQ(SaveSystem::GetInt(SaveKeys::PickaxeLevel, 4), 4);
  EXPECT_EQ(SaveSystem::GetFloat(SaveKeys::ZoneObjectStage(2, "Obelisk"), 2.5f), 2.5f);
  EXPECT_EQ(SaveSystem::GetString(SaveKeys::IdleMinerStatus, "fresh"), "fresh");
  // ReadDouble answers Absent where the other getters give a default, so a caller can tell a
  // missing amount from a saved zero.
  EXPECT_EQ(SaveSystem::ReadDouble(SaveKeys::CurrencyDouble).status, DoubleRead::Status::Absent);
  // A missing key is normal, as in a new game, and must not log anything. This needs the log to be
  // empty when the test starts.
  EXPECT_TRUE(Log::Lines().empty());
}

// ---- Doubles and floats as text --------------------------------------------------------------

TEST_F(InScene, DoublesAreWrittenTheSameInEveryCultureAndReadBackExactly) {
  // Set before any write, so a number formatted by the current culture would come out as "1250,5"
  // and fail the text check.
  ASSERT_TRUE(Engine::Culture::SetDecimalSeparator(','));
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {500, "500"},
      {1250.5, "1250.5"},
      {0.1 + 0.2, "0.30000000000000004"},
      {3.75e15, "3.75E+15"},
      {-42.25, "-42.25"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    SaveSystem::SetDouble(SaveKeys::CurrencyDouble, c.value);
    EXPECT_EQ(Prefs::GetString("MineCurrencyDouble"), c.text);
    const DoubleRead read = SaveSystem::ReadDouble(SaveKeys::CurrencyDouble);
    EXPECT_EQ(read.status, DoubleRead::Status::Value);
    // An exact comparison on purpose: what is read must be the very double that was saved.
    EXPECT_EQ(read.value, c.value);
    EXPECT_EQ(read.raw, c.text);
  }
}

// Text may have been written under a culture with a decimal comma, so both separators are read as
// the decimal point, also before an exponent.
TEST_F(InScene, StoredTextWithEitherSeparatorReads) {
  const struct {
    const char* text;
    double value;
  } cases[] = {{"1250,5", 1250.5}, {"1250.5", 1250.5}, {"1,5E+15", 1.5e15}, {"-0,25", -0.25}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // Written straight to Prefs, because SetDouble would always store a point.
    Prefs::SetString("MineCurrencyDouble", c.text);
    const DoubleRead read = SaveSystem::ReadDouble(SaveKeys::CurrencyDouble);
    EXPECT_EQ(read.status, DoubleRead::Status::Value);
    EXPECT_EQ(read.value, c.value);
  }
}

TEST_F(InScene, UnreadableTextIsReportedAndKept) {
  // Text with both separators is refused, since either could be the thousands mark. Spaces at the
  // ends and an exponent without digits are refused too. An empty text counts as unreadable and
  // not as absent, because the key does exist.
  const char* texts[] = {"garbage", "", "12a5", "1.250,5", "1,250.5", " 12", "12 ", "1e"};
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    // Cleared for each text, so the count below is that of a single read.
    Log::Clear();
    Prefs::SetString("MineCurrencyDouble", text);
    const DoubleRead read = SaveSystem::ReadDouble(SaveKeys::CurrencyDouble);
    EXPECT_EQ(read.status, DoubleRead::Status::Unreadable);
    EXPECT_EQ(read.raw, text);
    EXPECT_TRUE(Log::Contains("\"MineCurrencyDouble\" holds \"" + std::string(text) + "\""));
    EXPECT_EQ(Log::Count(Engine::LogLevel::Warning), 1);
    // Reading must not replace or delete what it cannot understand, or the player's saved amount
    // would be lost for good.
    EXPECT_EQ(Prefs::GetString("MineCurrencyDouble"), text);
  }
}

// Coins stored as an int or a float read as that number, with one warning however often read.
TEST_F(InScene, ANumberStoredWithAnotherTypeReadsAsThatNumberWithOneWarning) {
  struct Case {
    const char* what;
    // Holds an int or a float here; the variant type lets one table cover both.
    Engine::PrefsValue stored;
    double expected;
    const char* warning;
  };
  const Case cases[] = {
      {"an int", 700, 700.0, "\"MineCurrencyDouble\" holds the int 700, not a number text"},
      {"a float", 2.5f, 2.5, "\"MineCurrencyDouble\" holds the float 2.5, not a number text"},
      {"a negative int", -5, -5.0, "holds the int -5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new store for each case. The key is the same every time, so this also shows that a warning
    // in one case does not silence the next.
    Prefs::UseBackend(std::make_unique<Engine::MemoryPrefsBackend>(
        Engine::PrefsData{{"MineCurrencyDouble", c.stored}}));
    Log::Clear();
    for (int read = 0; read < 3; ++read) {
      const DoubleRead got = SaveSystem::ReadDouble(SaveKeys::CurrencyDouble);
      EXPECT_EQ(got.status, DoubleRead::Status::Value);
      EXPECT_EQ(got.value, c.expected);
    }
    EXPECT_EQ(Log::Count(Engine::LogLevel::Warning), 1);
    EXPECT_TRUE(Log::Contains(c.warning));
    // The read leaves the stored value and its type as they were; only a later save would change
    // them.
    EXPECT_EQ(*Prefs::Find("MineCurrencyDouble"), c.stored);
  }
}

// 0.1, 1.6 and a third have no exact binary form, so they come back equal only if enough digits
// are written.
TEST_F(InScene, FloatsInTextRoundTripAndReadEitherSeparator) {
  const float values[] = {0.1f, 1.6f, 1.0f / 3.0f, 3.75e15f, 1e-5f};
  for (float value : values) {
    SCOPED_TRACE(value);
    SaveSystem::SetFloatText("timer", value);
    const FloatRead read = SaveSystem::ReadFloatText("timer");
    ASSERT_EQ(read.status, FloatRead::Status::Value);
    EXPECT_EQ(read.value, value);
  }
  SaveSystem::SetString("timer", "1,6");
  EXPECT_EQ(SaveSystem::ReadFloatText("timer").value, 1.6f);
  // A second separator makes the text unreadable even when both are the same character.
  SaveSystem::SetString("timer", "1.6.1");
  EXPECT_EQ(SaveSystem::ReadFloatText("timer").status, FloatRead::Status::Unreadable);
  // The warning names the full stored key, scene name included, and not the key the caller passed.
  EXPECT_TRUE(Log::Contains("\"Minetimer\" holds \"1.6.1\""));
}

// ---- Older int form of coins and prices ------------------------------------------------------

TEST_F(InScene, OlderCurrencyFormLoadsAndIsReplacedAtTheNextSave) {
  StartFrom({{"MineCurrency", 500}});
  const DoubleRead read =
      SaveSystem::LoadDoubleWithLegacyInt(SaveKeys::CurrencyDouble, SaveKeys::Currency, 100);
  EXPECT_EQ(read.status, DoubleRead::Status::Value);
  EXPECT_EQ(read.value, 500);

  // Saving writes the new text form and removes the older int, so that two amounts cannot drift
  // apart in one save.
  SaveSystem::SaveDoubleReplacingLegacy(SaveKeys::CurrencyDouble, SaveKeys::Currency, read.value);
  EXPECT_EQ(Prefs::GetString("MineCurrencyDouble"), "500");
  EXPECT_FALSE(Prefs::HasKey("MineCurrency"));
}

// Each pair goes through three stages in one store: nothing saved gives the default 75, an older
// int gives 40, and a double added beside that int gives 12.5.
TEST_F(InScene, DoubleKeyWinsOverTheOlderIntAndDefaultWhenNeither) {
  const struct {
    std::string_view doubleKey;
    std::string_view legacyKey;
  } pairs[] = {
      {SaveKeys::CurrencyDouble, SaveKeys::Currency},
      {SaveKeys::PickaxePriceDouble, SaveKeys::PickaxePrice},
      {SaveKeys::IdleMinerPriceDouble, SaveKeys::IdleMinerPrice},
  };
  for (const auto& pair : pairs) {
    SCOPED_TRACE(pair.doubleKey);
    StartFrom({});
    DoubleRead read = SaveSystem::LoadDoubleWithLegacyInt(pair.doubleKey, pair.legacyKey, 75);
    // The status stays Absent although a usable value is returned, so a caller may take the value
    // directly and still know that nothing was saved.
    EXPECT_EQ(read.status, DoubleRead::Status::Absent);
    EXPECT_EQ(read.value, 75);

    SaveSystem::SetInt(pair.legacyKey, 40);
    read = SaveSystem::LoadDoubleWithLegacyInt(pair.doubleKey, pair.legacyKey, 75);
    EXPECT_EQ(read.status, DoubleRead::Status::Value);
    EXPECT_EQ(read.value, 40);

    SaveSystem::SetDouble(pair.doubleKey, 12.5);
    read = SaveSystem::LoadDoubleWithLegacyInt(pair.doubleKey, pair.legacyKey, 75);
    EXPECT_EQ(read.status, DoubleRead::Status::Value);
    EXPECT_EQ(read.value, 12.5);
  }
}

// A double key that exists but cannot be read ends the search. Falling back to the older 9 would
// hide the damaged entry behind an outdated price.
TEST_F(InScene, UnreadableDoubleKeyDoesNotFallBackToTheOlderInt) {
  StartFrom({{"MinePickaxePriceDouble", std::string("12x")}, {"MinePickaxePrice", 9}});
  const DoubleRead read =
      SaveSystem::LoadDoubleWithLegacyInt(SaveKeys::PickaxePriceDouble, SaveKeys::PickaxePrice, 1);
  EXPECT_EQ(read.status, DoubleRead::Status::Unreadable);
  EXPECT_EQ(read.raw, "12x");
}

// The older key is stricter than the double key: a float under the double key is read as its
// number, while here only an int is accepted and 9.5 is refused.
TEST_F(InScene, OlderKeyOfTheWrongTypeIsUnreadable) {
  StartFrom({{"MineIdleMinerPrice", 9.5f}});
  const DoubleRead read = SaveSystem::LoadDoubleWithLegacyInt(SaveKeys::IdleMinerPriceDouble,
                                                              SaveKeys::IdleMinerPrice, 1);
  EXPECT_EQ(read.status, DoubleRead::Status::Unreadable);
  EXPECT_TRUE(Log::Contains("\"MineIdleMinerPrice\" holds a float"));
}

// ---- The key catalogue -----------------------------------------------------------------------

TEST(SaveKeysTest, ComposedKeysHaveTheirExactTexts) {
  const struct {
    std::string built;
    const char* text;
  } cases[] = {
      {SaveKeys::TerrainStates("Terrain01"), "Terrain01-v2"},
      {SaveKeys::TerrainStatesOlderFormat("Terrain01"), "Terrain01"},
      {SaveKeys::ZoneKeys(3), "Zone3-Keys"},
      {SaveKeys::ZoneKeys(12), "Zone12-Keys"},
      {SaveKeys::ZoneObjectStage(3, "Barrel (2)"), "Zone3-Barrel (2)"},
      {SaveKeys::StageReached(2, 3), "2-3_stage"},
      {SaveKeys::SecretBuilding(12.0f, 0.5f, -3.0f), "SecretBuilding(12.0, 0.5, -3.0)"},
      {SaveKeys::SecretBuilding(-0.04f, 100.25f, 7.06f), "SecretBuilding(-0.0, 100.2, 7.1)"},
      {SaveKeys::GroundFossil("Trilobite"), "GroundFossil_Trilobite"},
      {SaveKeys::FossilCollection("Trilobite"), "FossilCollection-Trilobite"},
      {SaveKeys::FossilCollected("Trilobite_2"), "FossilCollected-Trilobite_2"},
      {SaveKeys::CollectionReward("Trilobite"), "Trilobite_Reward"},
      {SaveKeys::CollectionReveal("Trilobite"), "Trilobite_Reveal"},
      {SaveKeys::FirstTimeLeftZone(4), "FirstTimeLeftZone_4"},
      {GlobalKeys::RewardedVideoTaken("RV_Strength"), "RV_Strength_RVTaken"},
      {GlobalKeys::BuyableHQ(1), "BuyableHQ_1"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.built, c.text);
}

TEST(SaveKeysTest, ZoneObjectThatWouldHitTheKeyCountIsReserved) {
  // An object named "Keys" in zone 3 would be saved as "Zone3-Keys", the entry that holds the
  // zone's key count, and each would overwrite the other.
  EXPECT_EQ(SaveKeys::ZoneObjectStage(3, "Keys"), SaveKeys::ZoneKeys(3));
  EXPECT_TRUE(SaveKeys::IsReservedZoneObjectName("Keys"));
  // Only the exact name is reserved. Another case or a suffix gives a different stored key, so
  // these names cannot collide.
  for (const char* name : {"Barrel", "Obelisk", "keys", "Keys (1)", ""}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(SaveKeys::IsReservedZoneObjectName(name));
  }
}

}  // namespace
