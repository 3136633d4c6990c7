// The coin balance: where it comes from at creation (the double text, the older int, the
// starting coins), how every change is announced before it lands, when it is saved, what happens
// to a stored balance that does not read, and why a second manager never touches the save.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "economy/currency_manager.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/platform/application.h"
#include "engine/store/memory_prefs_backend.h"
#include "engine/store/prefs.h"
#include "foundation/save_keys.h"
#include "foundation/save_system.h"

namespace {

using Lodestride::CurrencyManager;
using Lodestride::SaveSystem;
using testing::ElementsAre;
namespace SaveKeys = Lodestride::SaveKeys;

// The literal "250" in the first pause test and the "255" in the credit test (250 + 5) both follow
// from this amount, so change them together.
constexpr double kStartingCoins = 250;

// One announcement as the handler saw it: its two arguments, and the balance read while the
// handler was running. When `seenInside` equals `before` although `after` differs, the
// announcement came ahead of the store.
struct Update {
  double before;
  double after;
  double seenInside;
  bool operator==(const Update&) const = default;
};

// GoogleTest finds this by argument lookup and uses it in failure messages; a plain struct without
// it would be printed as raw bytes.
void PrintTo(const Update& u, std::ostream* os) {
  *os << "(" << u.before << " -> " << u.after << ", read " << u.seenInside << ")";
}

class Coins : public testing::Test {
 protected:
  // GoogleTest builds a new fixture for each test, so each one starts on an empty in-memory store
  // and no key carries over from the test before.
  Coins() {
    Engine::Prefs::UseBackend(std::make_unique<Engine::MemoryPrefsBackend>());
    scene.MakeActive();
    CurrencyManager::OnCurrencyUpdate.Subscribe([this](double before, double after) {
      // The balance is read back from inside the handler on purpose; reading it after the call
      // returned would give the new value and hide the order.
      updates.push_back({before, after, CurrencyManager::Currency()});
    });
    CurrencyManager::OnBeforeCoinsSaved.Subscribe([this] {
      ++coinSaves;
      // The credit goes through SetCurrency, so it must land before the save reads the balance.
      // The zero check keeps ordinary saves from adding an announcement to `updates`, which would
      // upset the tests that list its exact contents.
      if (creditedOnSave != 0) CurrencyManager::SetCurrency(CurrencyManager::Currency() + creditedOnSave);
    });
  }

  /// A manager made as a loaded scene makes it; its first frame has not run yet.
  CurrencyManager& MakeManager(double starting = kStartingCoins) {
    // The starting amount is assigned between the two load calls, before the load finishes.
    // Callers may read the balance as soon as this returns, with no frame run.
    scene.BeginLoad();
    CurrencyManager& made = scene.CreateObject("Coins").AddComponent<CurrencyManager>();
    made.startingCurrency = starting;
    scene.FinishLoad();
    return made;
  }

  void Frame() { scene.Frame(1.0f / 60.0f); }
  void Pause() { Engine::Application::Pause(scene, true); }

  // The fallback text tells a missing key apart from one that holds an empty text.
  static std::string Stored(std::string_view key) { return SaveSystem::GetString(key, "(absent)"); }
  static bool Has(std::string_view key) { return SaveSystem::HasKey(key); }

  // Declared before the scene: its managers still save (and announce) while it goes away.
  std::vector<Update> updates;
  int coinSaves = 0;
  /// Coins a sale in flight credits when the balance is about to be saved.
  double creditedOnSave = 0;
  // Members are destroyed in reverse order, so the scene as the last one goes first, while the
  // lists and counters its handlers touch still exist. Put any new member that a handler uses
  // above this line.
  Engine::Scene scene{"Mine"};
};

// ---- Where the balance comes from ------------------------------------------------------------

TEST_F(Coins, AFreshInstallStartsWithTheStartingCoinsAndThePauseWritesOnlyTheDoubleText) {
  MakeManager();
  EXPECT_EQ(CurrencyManager::Currency(), kStartingCoins);
  EXPECT_TRUE(updates.empty()) << "nothing is announced at creation";
  Frame();
  // Nothing changed the balance, so all three numbers are the same 250. The list would be longer
  // if creation or a second step announced as well.
  EXPECT_THAT(updates, ElementsAre(Update{kStartingCoins, kStartingCoins, kStartingCoins}))
      << "the first active step shows the balance once";
  EXPECT_FALSE(Has(SaveKeys::CurrencyDouble)) << "nothing is written before a save";
  Pause();
  EXPECT_EQ(Stored(SaveKeys::CurrencyDouble), "250");
  EXPECT_FALSE(Has(SaveKeys::Currency));
}

// Each round stores one form of the balance, loads it, and then destroys the manager to force a
// save, so loading and rewriting are both checked without a frame or a pause.
TEST_F(Coins, TheStoredBalanceIsReadFromTheDoubleTextElseTheOlderIntAndTheNextSaveReplacesTheInt) {
  struct Case {
    const char* what;
    std::function<void()> store;
    double loaded;
    const char* savedText;
  };
  const std::vector<Case> cases = {
      {"only the older int", [] { SaveSystem::SetInt(SaveKeys::Currency, 1200); }, 1200, "1200"},
      {"the double text", [] { SaveSystem::SetString(SaveKeys::CurrencyDouble, "1500.25"); }, 1500.25, "1500.25"},
      {"a double text written with a comma", [] { SaveSystem::SetString(SaveKeys::CurrencyDouble, "7,5"); }, 7.5,
       "7.5"},
      {"both: the double text wins",
       [] {
         // The two keys hold different amounts, 3.75e15 and 1200, so the loaded number shows which
         // one was read.
         SaveSystem::SetString(SaveKeys::CurrencyDouble, "3.75E+15");
         SaveSystem::SetInt(SaveKeys::Currency, 1200);
       },
       3.75e15, "3.75E+15"},
      {"an int of zero is a balance, not a new player", [] { SaveSystem::SetInt(SaveKeys::Currency, 0); }, 0, "0"},
  };
  for (const Case& c : cases) {
    // Each round's save leaves a double text behind. Without this, the last case would find
    // "3.75E+15" from the round before it and never reach its older int of 0.
    Engine::Prefs::DeleteAll();
    c.store();
    CurrencyManager& manager = MakeManager();
    EXPECT_EQ(CurrencyManager::Currency(), c.loaded) << c.what;
    // Destroying the owner runs the save, and it also clears the way for the next round: a manager
    // made beside a living one would not load.
    Engine::Destroy(manager.Owner());
    // The number and the text are checked apart because the text may change while the value does
    // not: "7,5" loads as 7.5 and is written back as "7.5".
    EXPECT_EQ(SaveSystem::ReadDouble(SaveKeys::CurrencyDouble).value, c.loaded) << c.what;
    EXPECT_FALSE(Has(SaveKeys::Currency)) << c.what;
    EXPECT_EQ(Stored(SaveKeys::CurrencyDouble), c.savedText) << c.what;
  }
}

TEST_F(Coins, TheBalanceIsSavedOnPauseAndOnDestructionButNotOnResume) {
  struct Case {
    const char* what;
    std::function<void(CurrencyManager&)> act;
    bool saved;
  };
  const std::vector<Case> cases = {
      {"pause", [this](CurrencyManager&) { Pause(); }, true},
      {"resume", [this](CurrencyManager&) { Engine::Application::Pause(scene, false); }, false},
      {"the manager destroyed", [](CurrencyManager& m) { Engine::Destroy(m); }, true},
      {"the application quits", [this](CurrencyManager&) { Engine::Application::Quit(scene); }, true},
  };
  for (const Case& c : cases) {
    Engine::Prefs::DeleteAll();
    CurrencyManager& manager = MakeManager();
    // The owner is taken before the act, since one case destroys the manager itself and its
    // reference can't be used afterwards.
    Engine::SceneObject& holder = manager.Owner();
    Frame();
    CurrencyManager::SetCurrency(321.5);
    c.act(manager);
    // This has to come before the holder is destroyed below. That destruction saves too, and would
    // turn the resume case's "(absent)" into "321.5".
    EXPECT_EQ(Stored(SaveKeys::CurrencyDouble), c.saved ? "321.5" : "(absent)") << c.what;
    Engine::Destroy(holder);
    Frame();
  }
}

// ---- Changes ---------------------------------------------------------------------------------

TEST_F(Coins, EveryWriteIsAnnouncedBeforeItLandsAndStoredUnchanged) {
  MakeManager();
  Frame();
  // Moves the balance to a known 10 and then forgets the announcements so far, so the list below
  // holds just the three writes under test.
  CurrencyManager::SetCurrency(10);
  updates.clear();
  CurrencyManager::SetCurrency(25);
  CurrencyManager::SetCurrency(25);
  CurrencyManager::SetCurrency(-4.5);
  EXPECT_THAT(updates, ElementsAre(Update{10, 25, 10}, Update{25, 25, 25}, Update{25, -4.5, 25}))
      << "a handler still reads the old balance; the same value is announced too";
  EXPECT_EQ(CurrencyManager::Currency(), -4.5) << "no lower bound";
  CurrencyManager::AddCurrency();
  // Called without an amount, AddCurrency adds 1e9. The sum 999999995.5 fits a double exactly, so
  // a plain equality check will do.
  EXPECT_EQ(CurrencyManager::Currency(), -4.5 + 1e9);
}

TEST_F(Coins, WithoutAManagerTheBalanceReadsZeroAndAWriteIsReportedAndDropped) {
  CurrencyManager::SetCurrency(40);
  EXPECT_EQ(CurrencyManager::Currency(), 0);
  // The dropped write must not be announced either, or a display would show 40 coins that no one
  // holds.
  EXPECT_TRUE(updates.empty());
  EXPECT_TRUE(Engine::Log::Contains("CurrencyManager: no coin balance in the scene"));
}

TEST_F(Coins, CoinsStillOnTheirWayAreCreditedBeforeTheBalanceIsWritten) {
  MakeManager();
  Frame();
  creditedOnSave = 5;
  Pause();
  // One pause asks for the credit once. A second call would add another 5 and the stored text
  // would read "260".
  EXPECT_EQ(coinSaves, 1);
  EXPECT_EQ(Stored(SaveKeys::CurrencyDouble), "255");
}

// ---- A stored balance that does not read -----------------------------------------------------

TEST_F(Coins, AnUnreadableStoredBalanceIsReportedAndKeptNeverReplacedByTheStartingCoins) {
  struct Case {
    const char* what;
    std::function<void()> store;
    // The key that held the bad value; the side key and both log checks are built from it, so the
    // double text and the older int go through the same assertions.
    std::string_view key;
    const char* text;
  };
  const std::vector<Case> cases = {
      {"a double text that is not a number",
       [] { SaveSystem::SetString(SaveKeys::CurrencyDouble, "12 coins"); }, SaveKeys::CurrencyDouble, "12 coins"},
      {"a double text that is not a finite number",
       [] { SaveSystem::SetString(SaveKeys::CurrencyDouble, "NaN"); }, SaveKeys::CurrencyDouble, "NaN"},
      {"a negative balance", [] { SaveSystem::SetString(SaveKeys::CurrencyDouble, "-5"); },
       SaveKeys::CurrencyDouble, "-5"},
      {"a negative balance stored as an int", [] { SaveSystem::SetInt(SaveKeys::CurrencyDouble, -5); },
       SaveKeys::CurrencyDouble, "-5"},
      {"a negative older int", [] { SaveSystem::SetInt(SaveKeys::Currency, -40); }, SaveKeys::Currency,
       "-40"},
      {"an older key holding a text, with no double text",
       [] { SaveSystem::SetString(SaveKeys::Currency, "lots"); }, SaveKeys::Currency, "lots"},
  };
  for (const Case& c : cases) {
    Engine::Prefs::DeleteAll();
    Engine::Log::Clear();
    c.store();
    const std::string sideKey = std::string(c.key) + "Unreadable";
    CurrencyManager& manager = MakeManager();
    Frame();
    EXPECT_EQ(CurrencyManager::Currency(), 0) << c.what;
    // The log shows the key with "Mine" in front, a prefix that callers of SaveSystem leave out.
    EXPECT_TRUE(Engine::Log::Contains("saved \"Mine" + std::string(c.key) + "\" holds \"" + c.text + "\""))
        << c.what;
    EXPECT_TRUE(Engine::Log::Contains("kept under \"Mine" + sideKey + "\"")) << c.what;
    EXPECT_FALSE(Has(sideKey)) << c.what << ": nothing written before a save";
    // 30 differs from both the fallback 0 and the starting 250, so the text saved below can only
    // be this write.
    CurrencyManager::SetCurrency(30);
    Pause();
    EXPECT_EQ(Stored(sideKey), c.text) << c.what;
    EXPECT_EQ(Stored(SaveKeys::CurrencyDouble), "30") << c.what;
    EXPECT_FALSE(Has(SaveKeys::Currency)) << c.what;
    Engine::Destroy(manager.Owner());
  }
}

// Balances of an obvious other type, and huge ones, load as they are.
TEST_F(Coins, ABalanceStoredAsAnotherTypeOrHugeLoadsAsItIs) {
  struct Case {
    const char* what;
    std::function<void()> store;
    double expected;
  };
  const std::vector<Case> cases = {
      {"a double key holding an int", [] { SaveSystem::SetInt(SaveKeys::CurrencyDouble, 900); }, 900},
      {"a double key holding a float", [] { SaveSystem::SetFloat(SaveKeys::CurrencyDouble, 12.5f); }, 12.5},
      {"1e308 coins", [] { SaveSystem::SetString(SaveKeys::CurrencyDouble, "1e308"); }, 1e308},
  };
  for (const Case& c : cases) {
    Engine::Prefs::DeleteAll();
    Engine::Log::Clear();
    c.store();
    CurrencyManager& manager = MakeManager();
    Frame();
    EXPECT_EQ(CurrencyManager::Currency(), c.expected) << c.what;
    Engine::Destroy(manager.Owner());
  }
}

// A log line shows an amount in the game's short form, never 309 digits.
TEST_F(Coins, AnAmountInALogLineIsShort) {
  CurrencyManager::SetCurrency(1e308);
  // With no manager, the one line is the report of the dropped write. The assertion stops the test
  // here if it is missing, before the index below is used.
  ASSERT_EQ(Engine::Log::Lines().size(), 1u);
  EXPECT_LT(Engine::Log::Lines()[0].text.size(), 120u) << Engine::Log::Lines()[0].text;
  EXPECT_EQ(Engine::Log::Lines()[0].text.find("0000000000"), std::string::npos);
}

TEST_F(Coins, AnEarlierKeptTextIsNeverWrittenOverByALaterOne) {
  SaveSystem::SetString("CurrencyDoubleUnreadable", "first");
  SaveSystem::SetString(SaveKeys::CurrencyDouble, "second");
  MakeManager();
  // Two pauses, because the second is the one that could keep the same text again under a third
  // key.
  Pause();
  Pause();
  EXPECT_EQ(Stored("CurrencyDoubleUnreadable"), "first");
  EXPECT_EQ(Stored("CurrencyDoubleUnreadable2"), "second");
  EXPECT_FALSE(Has("CurrencyDoubleUnreadable3")) << "kept once, not at every save";
}

// ---- One manager -----------------------------------------------------------------------------

TEST_F(Coins, ASecondManagerNeitherLoadsNorAnnouncesNorSaves) {
  SaveSystem::SetString(SaveKeys::CurrencyDouble, "40");
  scene.BeginLoad();
  CurrencyManager& first = scene.CreateObject("Coins").AddComponent<CurrencyManager>();
  CurrencyManager& second = scene.CreateObject("More coins").AddComponent<CurrencyManager>();
  // An amount that appears nowhere else, so it would stand out if the second manager took its
  // starting coins.
  second.startingCurrency = 999;
  scene.FinishLoad();
  ASSERT_TRUE(first.IsTheInstance());
  ASSERT_FALSE(second.IsTheInstance());
  Frame();
  EXPECT_EQ(second.currency, 0) << "not loaded";
  EXPECT_THAT(updates, ElementsAre(Update{40, 40, 40})) << "only the instance shows its balance";
  CurrencyManager::SetCurrency(55);
  // The instance now holds 55 and the second manager 0, while the store still says "40". Whichever
  // balance this call or the destruction below wrote, the text would change.
  second.SaveCoins();
  Engine::Destroy(second.Owner());
  EXPECT_EQ(Stored(SaveKeys::CurrencyDouble), "40");
  EXPECT_EQ(coinSaves, 0);
  Pause();
  EXPECT_EQ(Stored(SaveKeys::CurrencyDouble), "55");
  EXPECT_EQ(coinSaves, 1);
}

}  // namespace
