// The coin counter: it shows the balance from the first frame, shows a change at once or counts
// to it through whole steps (halves to the even neighbour) over game time, never showing a value
// past the final balance, restarts a count from the new change's old balance, lands on the final
// balance whenever it cannot count, writes every amount as amount text, and lets go of the
// balance when it is destroyed.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "economy/currency_manager.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/store/memory_prefs_backend.h"
#include "engine/store/prefs.h"
#include "engine/ui/label.h"
#include "ui/currency_hud.h"

namespace {

using Engine::SceneObject;
using Lodestride::CurrencyHUD;
using Lodestride::CurrencyManager;
using testing::ElementsAreArray;

constexpr float kFrame = 0.125f;  // binary-exact, so the steps are exact too

class CoinCounter : public testing::Test {
 protected:
  // The in-memory store goes in before any level is made, so MakeLevel's DeleteAll clears only
  // this store and a balance saved by one test cannot start another.
  CoinCounter() { Engine::Prefs::UseBackend(std::make_unique<Engine::MemoryPrefsBackend>()); }

  /// The balance and the counter under a canvas, made as a loaded scene makes them, in a fresh
  /// scene with nothing saved; the first frame has not run yet.
  void MakeLevel(double startingCoins, bool animate, float countTime = 1.0f) {
    // The old scene goes first: anything its objects might save while being destroyed is then
    // wiped by DeleteAll, and two levels never exist side by side. The raw pointers below dangle
    // until they are set again.
    scene.reset();
    Engine::Prefs::DeleteAll();
    scene = std::make_unique<Engine::Scene>("Mine");
    scene->MakeActive();
    // Between BeginLoad and FinishLoad the components get their fields, so the load finishes with
    // the starting balance, the label and the count time already in place.
    scene->BeginLoad();
    scene->CreateObject("CurrencyManager").AddComponent<CurrencyManager>().startingCurrency = startingCoins;
    canvas = &scene->CreateObject("Canvas");
    coins = &scene->CreateObject("Coins", &canvas->GetTransform());
    label = &coins->AddComponent<Engine::Label>();
    hud = &coins->AddComponent<CurrencyHUD>();
    hud->currencyText = label;
    hud->animateChange = animate;
    hud->SetAnimationTime(countTime);
    scene->FinishLoad();
  }

  void Frames(int count) {
    for (int i = 0; i < count; ++i) scene->Frame(kFrame);
  }
  /// The counter's text after each of `count` frames.
  std::vector<std::string> Shown(int count) {
    std::vector<std::string> shown;
    for (int i = 0; i < count; ++i) {
      Frames(1);
      shown.push_back(label->text);
    }
    return shown;
  }

  // Owns everything the raw pointers below point to; they hold only until the next MakeLevel.
  std::unique_ptr<Engine::Scene> scene;
  SceneObject* canvas = nullptr;
  SceneObject* coins = nullptr;
  Engine::Label* label = nullptr;
  CurrencyHUD* hud = nullptr;
};

TEST_F(CoinCounter, ShowsTheBalanceFromTheFirstFrameCountingOrNot) {
  struct Case {
    double balance;
    bool animate;
    const char* shown;
  };
  // The counting rows matter most: 250 must stand there after one frame, not a first step on the
  // way up from 0.
  const Case cases[] = {{0, false, "0"},      {250, false, "250"},  {1234, false, "1.2K"},
                        {250, true, "250"},   {12.5, true, "12.5"}, {3.4e6, true, "3.4M"}};
  for (const Case& c : cases) {
    MakeLevel(c.balance, c.animate);
    Frames(1);
    EXPECT_EQ(label->text, c.shown) << c.balance << (c.animate ? ", counting" : "");
    // Ten frames are 1.25 s, longer than the 1 s count, so a count started by mistake would have
    // shown by now or run to its end.
    Frames(10);
    EXPECT_EQ(label->text, c.shown) << c.balance << (c.animate ? ", counting" : "") << ": and stays";
  }
}

TEST_F(CoinCounter, WithoutACountAChangeShowsAtOnce) {
  struct Case {
    const char* what;
    bool animate;
    float countTime;
  };
  const Case cases[] = {{"changes not animated", false, 1.0f},
                        {"animated, but a count of no time", true, 0.0f},
                        {"animated, but a count of negative time", true, -1.0f}};
  for (const Case& c : cases) {
    MakeLevel(0, c.animate, c.countTime);
    Frames(1);
    CurrencyManager::SetCurrency(1500);
    // Read before any frame runs, so the text must change inside SetCurrency itself.
    EXPECT_EQ(label->text, "1.5K") << c.what;
    Frames(10);
    EXPECT_EQ(label->text, "1.5K") << c.what;
  }
}

TEST_F(CoinCounter, ACountShowsWholeStepsOfTheDifferenceThenTheFinalBalance) {
  struct Case {
    const char* what;
    double from;
    double to;
    float countTime;
    const char* atOnce;
    std::vector<std::string> steps;  // after each frame
  };
  // Each step is the start plus the rounded share of the difference. From 0 to 10 in 1 s, frame
  // two gives 10 * 0.25 = 2.5, shown as 2, and frame six 7.5, shown as 8. With 0.3 s, the first
  // frame gives 100 * 0.125 / 0.3 = 41.7, so 42 going up and 100 - 42 = 58 going down. Amount text
  // cuts digits instead of rounding them: 3750 reads 3.7K.
  const std::vector<Case> cases = {
      {"up; 2.5 goes to 2, 7.5 to 8", 0, 10, 1.0f, "0", {"1", "2", "4", "5", "6", "8", "9", "10", "10", "10"}},
      {"down; -2.5 goes to -2, -7.5 to -8", 10, 0, 1.0f, "10", {"9", "8", "6", "5", "4", "2", "1", "0", "0", "0"}},
      {"a frame past the count's time lands on the end", 0, 100, 0.3f, "0", {"42", "83", "100", "100", "100"}},
      {"counting down, never below the end", 100, 0, 0.3f, "100", {"58", "17", "0", "0"}},
      {"amount text on every step", 0, 10000, 1.0f, "0",
       {"1.2K", "2.5K", "3.7K", "5.0K", "6.2K", "7.5K", "8.7K", "10.0K", "10.0K"}},
      {"a fractional start keeps its fraction; 0.5 goes to 0, 1.5 to 2", 12.5, 14.5, 0.5f, "12.5",
       {"12.5", "13.5", "14.5", "14.5", "14.5", "14.5"}},
  };
  for (const Case& c : cases) {
    MakeLevel(c.from, true, c.countTime);
    Frames(1);
    CurrencyManager::SetCurrency(c.to);
    EXPECT_EQ(label->text, c.atOnce) << c.what << ": the count starts on the old balance";
    // The lists run on past the end of the count, which checks that the final balance stays put.
    EXPECT_THAT(Shown(static_cast<int>(c.steps.size())), ElementsAreArray(c.steps)) << c.what;
  }
}

TEST_F(CoinCounter, ANewChangeMidCountStartsAFreshCountFromItsOldBalance) {
  MakeLevel(0, true);
  Frames(1);
  CurrencyManager::SetCurrency(100);
  // Two frames are a quarter of the second: 100 * 0.25 = 25.
  Frames(2);
  ASSERT_EQ(label->text, "25");
  CurrencyManager::SetCurrency(300);
  EXPECT_EQ(label->text, "100") << "the new count starts on the balance the change left, not on the 25 shown";
  // The difference is now 200, so a frame adds 25 and the eighth lands on 300. The first count
  // would have ended six frames in, well within these ten.
  EXPECT_THAT(Shown(10), ElementsAreArray({"125", "150", "175", "200", "225", "250", "275", "300", "300", "300"}))
      << "the first count is gone: it never shows its own steps or its end again";
}

TEST_F(CoinCounter, ACounterThatCannotCountShowsTheFinalBalanceAtOnce) {
  struct Case {
    const char* what;
    std::function<void(bool)> switchOn;
  };
  // The lambdas capture the fixture, not the objects, and read the pointers when called. That
  // matters because this list is built before MakeLevel creates the objects, and each case
  // replaces them.
  const std::vector<Case> cases = {
      {"its own object off", [this](bool on) { coins->SetActive(on); }},
      {"the canvas above it off", [this](bool on) { canvas->SetActive(on); }},
      {"the counter itself disabled", [this](bool on) { hud->SetEnabled(on); }},
  };
  for (const Case& c : cases) {
    MakeLevel(0, true);
    Frames(1);
    c.switchOn(false);
    CurrencyManager::SetCurrency(500);
    EXPECT_EQ(label->text, "500") << c.what;
    // Switching back on must not revive a count: one restarted here would show 0 or a step before
    // 500.
    c.switchOn(true);
    EXPECT_THAT(Shown(3), ElementsAreArray({"500", "500", "500"})) << c.what << ": no count was left to run";
  }
}

TEST_F(CoinCounter, ACountCutShortBySwitchingTheCanvasOffLandsOnTheFinalBalance) {
  MakeLevel(0, true);
  Frames(1);
  CurrencyManager::SetCurrency(100);
  Frames(2);
  ASSERT_EQ(label->text, "25");
  // The counter's own active flag is untouched; it goes off only through its parent. The text must
  // land inside this call, since no frame follows before the check.
  canvas->SetActive(false);
  EXPECT_EQ(label->text, "100");
  canvas->SetActive(true);
  EXPECT_THAT(Shown(3), ElementsAreArray({"100", "100", "100"}));
}

TEST_F(CoinCounter, FollowsTheBalanceOnceAndLetsGoWhenDestroyed) {
  // The event is static and outlives any scene, so the test compares with the count found here
  // instead of assuming zero.
  const size_t before = CurrencyManager::OnCurrencyUpdate.Count();
  MakeLevel(0, false);
  EXPECT_TRUE(hud->initialized) << "initialized at creation";
  EXPECT_EQ(CurrencyManager::OnCurrencyUpdate.Count(), before + 1);
  hud->Initialize();
  EXPECT_EQ(CurrencyManager::OnCurrencyUpdate.Count(), before + 1) << "a second Initialize subscribes nothing";
  Frames(1);
  // Only the counter component is destroyed. Its label lives on, so the text can still be read
  // below to show that the later change no longer reaches it.
  Engine::Destroy(*hud);
  EXPECT_EQ(CurrencyManager::OnCurrencyUpdate.Count(), before) << "unsubscribed at once, not left to be skipped";
  CurrencyManager::SetCurrency(70);
  EXPECT_EQ(label->text, "0");
}

}  // namespace
