// The ore buyer: what a stack sells for, when the coins arrive and what follows them, the
// pieces that stream in, the selling step of the tutorial, and the coins of a sale in flight
// when the buyer goes away, the game pauses or the coins are saved.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "analytics/tutorial_manager.h"
#include "economy/building_ore_buyer.h"
#include "economy/coin_punch_calls.h"
#include "economy/currency_manager.h"
#include "economy/interactable.h"
#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/physics/sphere_collider.h"
#include "engine/platform/application.h"
#include "engine/store/memory_prefs_backend.h"
#include "engine/store/prefs.h"
#include "foundation/save_keys.h"
#include "foundation/save_system.h"
#include "miner/miner.h"
#include "monetization/monetization_manager.h"
#include "tests/world/world_fixture.h"
#include "world/collectable_ore.h"

namespace {

using Engine::SceneObject;
using Engine::Vector3;
using Lodestride::Building_OreBuyer;
using Lodestride::CurrencyManager;
using Lodestride::Miner;
using Lodestride::MonetizationManager;
using Lodestride::SaveSystem;
using testing::ElementsAre;
namespace SaveKeys = Lodestride::SaveKeys;

// Checks how a building turns the miner's stack into coins. The fixture loads a coin balance, a
// miner and a buyer, then fires the range trigger by hand and steps time. A sale empties the stack
// at entry, the pieces fly to the door, and the coins are credited about kFlight later, while
// listeners on the static events record what happens and in which order. Several tests cut the
// flight short and expect the waiting coins to be credited at once, and a single time. MakeLevel
// has to run before Carry or EnterRange, which use the objects it makes.
constexpr float kFlight = 0.5f;
constexpr Vector3 kBuyerDoor{0.0f, 0.0f, 10.0f};

class OreBuyer : public TestSupport::WorldFixture {
 protected:
  OreBuyer() {
    Engine::Prefs::UseBackend(std::make_unique<Engine::MemoryPrefsBackend>());
    oreTable.definitionsDictionary["Ore01"].price = 5;
    oreTable.definitionsDictionary["Ore02"].price = 12;
    controller.AddTrigger(Building_OreBuyer::kInteractTrigger);
    // Three listeners write to the same list, so a test can check the order across different
    // events. The lambdas hold this, which is why the destructor destroys the scene while the
    // lists still exist.
    CurrencyManager::OnCurrencyUpdate.Subscribe(
        [this](double before, double after) { events.push_back("coins " + Amount(before) + " -> " + Amount(after)); });
    Building_OreBuyer::OnExchangeOres.Subscribe([this](double total) {
      events.push_back("exchanged " + Amount(total));
      credits.push_back(total);
    });
    Building_OreBuyer::OnAnySellOre.Subscribe([this] { events.push_back("any sale"); });
    Lodestride::CoinPunchCalls::OnPunchAsked.Subscribe(
        [this](double value, const std::string& before) { punches.push_back(before + Amount(value)); });
  }
  // Whatever the objects do as they go away still reaches this fixture's records.
  ~OreBuyer() override { scene.DestroyAllObjects(); }

  /// The coins, the miner (slots of `slot` ores) and the buyer, made as a loaded scene makes
  /// them, then the first frame. "Tutorial4Shown" is set unless `sellingStepShown` is false.
  void MakeLevel(int slot = 1, bool sellingStepShown = true) {
    // The flag goes into the store before the scene loads, because the buyer decides at load
    // whether its sign is shown.
    if (sellingStepShown) SaveSystem::SetInt(SaveKeys::Tutorial4Shown, 1);
    scene.BeginLoad();
    coins = &scene.CreateObject("Coins").AddComponent<CurrencyManager>();
    MakeMiner(slot);
    MakeBuyer();
    scene.FinishLoad();
    Frames(1);
    events.clear();  // the balance announced at load
  }

  // The tag and the collider sit on a child of the miner's root, so the way from the collider to
  // the Miner leads up to the parent.
  void MakeMiner(int slot) {
    SceneObject& root = scene.CreateObject("Miner");
    miner = &AddStackMiner(root);
    // One piece on the back stands for up to this many ores: with slot 3, seven ores make three
    // pieces.
    miner->blocksForEachBackpackSlot = slot;
    SceneObject& body = scene.CreateObject("PlayerBody", &root.GetTransform());
    body.SetTag(Lodestride::Interactable::kPlayerTag);
    playerCollider = &body.AddComponent<Engine::SphereCollider>();
  }

  void MakeBuyer() {
    SceneObject& root = scene.CreateObject("OreBuyer");
    root.GetTransform().SetPosition(kBuyerDoor);
    SceneObject& range = scene.CreateObject("Range", &root.GetTransform());
    interactable = &range.AddComponent<Lodestride::Interactable>();
    interactable->type = Lodestride::InteractableType::Vendor;
    sign = &scene.CreateObject("Sign", &root.GetTransform());
    SceneObject& door = scene.CreateObject("Door", &root.GetTransform());
    buyer = &root.AddComponent<Building_OreBuyer>();
    buyer->oreTable = &oreTable;
    buyer->movePositions = {&door.GetTransform()};
    buyer->timeToMoveObjs = kFlight;
    buyer->timeToCollectAll = 0.2f;
    buyer->activeOnlyObjects = {sign};
    auto& animator = root.AddComponent<Engine::Animator>();
    animator.SetController(&controller);
    buyer->animator = &animator;
    buyer->OnSellOre.Subscribe([this] { ++buyerSales; });
  }

  /// Ores pushed onto the stack by name, their pieces already on the back.
  void Carry(const std::string& ore, int count) {
    for (int i = 0; i < count; ++i) miner->CollectBlock(ore, 0.0f);
  }
  void Settle() { Seconds(miner->collectOreTime + 0.1f); }

  // Calls the trigger handler directly, with no physics step, so a sale starts at a known moment
  // and a second call acts as another entry although the player never left.
  void EnterRange() { interactable->OnTriggerEnter(*playerCollider); }

  // Reads the stored balance, not the live one, so a test can tell coins that were saved from
  // coins that were merely credited.
  double StoredCoins() const { return SaveSystem::ReadDouble(SaveKeys::CurrencyDouble).value; }
  bool InteractTriggered() const { return buyer->animator->GetBool(Building_OreBuyer::kInteractTrigger); }

  static std::string Amount(double value) { return std::to_string(static_cast<long long>(value)); }

  Engine::AnimatorController controller{"OreBuyerAnimator"};
  CurrencyManager* coins = nullptr;
  Miner* miner = nullptr;
  Engine::SphereCollider* playerCollider = nullptr;
  Lodestride::Interactable* interactable = nullptr;
  SceneObject* sign = nullptr;
  Building_OreBuyer* buyer = nullptr;
  std::vector<std::string> events;
  std::vector<double> credits;
  /// What the coin pop-up was asked to show.
  std::vector<std::string> punches;
  int buyerSales = 0;
};

// ---- What a stack sells for ------------------------------------------------------------------

struct PriceCase {
  const char* what;
  std::vector<Miner::OreRun> ores;
  double total;
};

TEST_F(OreBuyer, AStackSellsForThePricesOfItsOresAndUnknownNamesForNothing) {
  // Near 1e16 neighbouring doubles are 2 apart, so 1e16 + 1 falls back to 1e16, and two single
  // coins added one at a time would vanish. Adding 1 + 1 first gives 2, which fits exactly.
  oreTable.definitionsDictionary["Ore03"].price = 1e16;
  oreTable.definitionsDictionary["Ore04"].price = 1;
  const std::vector<PriceCase> cases = {
      {"three at 5 and two at 12", {{"Ore01", 3}, {"Ore02", 2}}, 39},
      {"an unknown name", {{"Ore99", 4}}, 0},
      {"an unknown name between known ones", {{"Ore01", 1}, {"Ore99", 2}, {"Ore02", 1}}, 17},
      {"no ores", {}, 0},
      // Added from the top of the stack: 1 + 1 + 1e16 keeps the two coins that the other order
      // would round away.
      {"the last ores first", {{"Ore03", 1}, {"Ore04", 2}}, 10000000000000002.0},
  };
  MakeLevel();
  // Compared exactly, because a tolerance would hide the order of adding that the last case is
  // about.
  for (const PriceCase& c : cases) EXPECT_EQ(buyer->SalePrice(c.ores), c.total) << c.what;
}

// ---- A sale ----------------------------------------------------------------------------------

TEST_F(OreBuyer, ThreeOresAtFiveAndTwoAtTwelveAreCreditedOnceThePiecesHaveArrived) {
  MakeLevel();
  Carry("Ore01", 3);
  Carry("Ore02", 2);
  Settle();
  EnterRange();
  EXPECT_EQ(miner->BlocksCollected(), 0) << "the whole stack is handed over at once";
  EXPECT_THAT(events, ElementsAre("any sale"));
  EXPECT_EQ(buyerSales, 1);
  EXPECT_TRUE(InteractTriggered());

  // The two waits bracket the arrival: 0.4 s is short of the 0.5 s flight, 0.6 s in total is past
  // it. The amount is 3 x 5 + 2 x 12 = 39.
  Seconds(kFlight - 0.1f);
  EXPECT_EQ(CurrencyManager::Currency(), 0) << "nothing before the pieces arrive";
  Seconds(0.2f);
  EXPECT_EQ(CurrencyManager::Currency(), 39);
  // The balance changes before the exchange is announced, so a listener to OnExchangeOres already
  // finds the new amount in Currency().
  EXPECT_THAT(events, ElementsAre("any sale", "coins 0 -> 39", "exchanged 39"));
  EXPECT_THAT(punches, ElementsAre("+39"));
  EXPECT_EQ(MonetizationManager::InterstitialRequests(), 1);
}

TEST_F(OreBuyer, WithThreeOresASlotThreePiecesStreamInAndSevenOresArePaid) {
  MakeLevel(3);
  Carry("Ore01", 7);
  Settle();
  // References to the pieces are taken before the sale, so they can be followed whatever the sale
  // leaves in the miner's own list.
  std::vector<Engine::Ref<Lodestride::CollectableOre>> pieces;
  for (const auto& piece : miner->blocksInBackpack) pieces.emplace_back(piece.Get());
  ASSERT_EQ(pieces.size(), 3u);

  const Vector3 door = kBuyerDoor;
  std::vector<float> startDistances;
  for (const auto& piece : pieces) startDistances.push_back(Vector3::Distance(piece->GetTransform().Position(), door));
  EnterRange();
  Frames(6);
  for (size_t i = 0; i < pieces.size(); ++i) {
    EXPECT_LT(Vector3::Distance(pieces[i]->GetTransform().Position(), door), startDistances[i])
        << "piece " << i + 1 << " is on its way in";
  }
  Seconds(kFlight + 0.3f);
  for (const auto& piece : pieces) EXPECT_FALSE(piece->Owner().ActiveSelf()) << "hidden on arrival";
  EXPECT_EQ(CurrencyManager::Currency(), 35);
}

TEST_F(OreBuyer, OresTheBuyersTableDoesNotKnowStillLeaveTheStackButPayNothing) {
  Lodestride::OreTable buyerTable;
  buyerTable.definitionsDictionary["Ore01"].price = 5;
  MakeLevel();
  // The buyer prices from its own table, which here lacks Ore02. The stack still empties, and the
  // total is 2 x 5 + 3 x 0 = 10.
  buyer->oreTable = &buyerTable;
  Carry("Ore01", 2);
  Carry("Ore02", 3);
  Settle();
  EnterRange();
  EXPECT_EQ(miner->BlocksCollected(), 0);
  Seconds(kFlight + 0.1f);
  EXPECT_EQ(CurrencyManager::Currency(), 10);
}

TEST_F(OreBuyer, AnEmptyStackSellsNothing) {
  MakeLevel();
  EnterRange();
  Seconds(kFlight + 0.1f);
  EXPECT_TRUE(events.empty()) << "no sale sound, no coins, no exchange";
  EXPECT_EQ(buyerSales, 0);
  EXPECT_FALSE(InteractTriggered());
  EXPECT_THAT(punches, testing::IsEmpty());
  EXPECT_EQ(MonetizationManager::InterstitialRequests(), 0);
}

class OreBuyerAds : public OreBuyer, public testing::WithParamInterface<bool> {};

TEST_P(OreBuyerAds, AnInterstitialIsAskedForAfterEachCreditOnlyWhileAdsOnSellingAreOn) {
  const bool show = GetParam();
  MakeLevel();
  // The switch is static and set after the load, so a buyer that had copied its value at load
  // would fail one of the two cases.
  Building_OreBuyer::SetShowAdsOnOreSelling(show);
  Carry("Ore01", 1);
  EnterRange();
  Seconds(kFlight - 0.1f);
  EXPECT_EQ(MonetizationManager::InterstitialRequests(), 0) << "not before the credit";
  Seconds(0.2f);
  EXPECT_EQ(CurrencyManager::Currency(), 5);
  EXPECT_EQ(MonetizationManager::InterstitialRequests(), show ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(AdsOnSelling, OreBuyerAds, testing::Bool());

TEST_F(OreBuyer, TwoSalesInFlightEachCreditTheirOwnTotal) {
  MakeLevel();
  Carry("Ore01", 3);
  EnterRange();
  Seconds(0.2f);
  Carry("Ore02", 2);
  EnterRange();
  EnterRange();  // nothing new to sell
  // The first sale lands at 0.5 s and the second, started at 0.2 s, at 0.7 s. The first check is
  // at 0.6 s, when 15 is in and 24 is still on its way; the next is at 0.9 s.
  Seconds(kFlight - 0.1f);
  EXPECT_THAT(credits, ElementsAre(15));
  Seconds(0.3f);
  EXPECT_THAT(credits, ElementsAre(15, 24));
  EXPECT_EQ(CurrencyManager::Currency(), 39);
  EXPECT_EQ(buyerSales, 2);
}

// ---- The selling step of the tutorial --------------------------------------------------------

TEST_F(OreBuyer, BeforeTheSellingStepTheBuyerStaysHiddenButStillBuys) {
  MakeLevel(1, false);
  EXPECT_FALSE(sign->ActiveSelf());
  buyer->SetActive(true);
  EXPECT_FALSE(sign->ActiveSelf()) << "the zone switching it on does not show it yet";

  Carry("Ore02", 2);
  EnterRange();
  Seconds(kFlight + 0.1f);
  EXPECT_EQ(CurrencyManager::Currency(), 24);
  EXPECT_FALSE(sign->ActiveSelf());

  // The sale alone did not reveal the sign; the tutorial's event does, with no frame needed.
  Lodestride::TutorialManager::OnSellOresTutorialActivated.Invoke();
  EXPECT_TRUE(sign->ActiveSelf());
}

TEST_F(OreBuyer, OnceTheSellingStepWasShownTheBuyerShowsFromTheStart) {
  MakeLevel();
  EXPECT_TRUE(sign->ActiveSelf());
  buyer->SetActive(false);
  EXPECT_FALSE(sign->ActiveSelf());
  buyer->SetActive(true);
  EXPECT_TRUE(sign->ActiveSelf());
}

TEST_F(OreBuyer, TheTutorialShowsTheBuyerWhenTheMineStepEndsAndTheFirstSaleEndsTheSellStep) {
  scene.BeginLoad();
  // The tutorial is loaded before the miner exists, so it is in place when the first ores are
  // collected. With upgradePrice 3, two ores leave the buyer hidden and the third shows it.
  scene.CreateObject("Tutorial").AddComponent<Lodestride::TutorialManager>().upgradePrice = 3;
  scene.FinishLoad();
  MakeLevel(1, false);
  Carry("Ore01", 2);
  EXPECT_FALSE(sign->ActiveSelf());
  Carry("Ore01", 1);
  EXPECT_TRUE(sign->ActiveSelf());
  EnterRange();
  // The step is stored when the sale starts, half a second before the coins arrive.
  EXPECT_EQ(SaveSystem::GetInt(SaveKeys::Tutorial4Shown), 1);
  Seconds(kFlight + 0.1f);
  EXPECT_EQ(CurrencyManager::Currency(), 15);
}

// ---- Coins in flight -------------------------------------------------------------------------

enum class Interruption { BuyerDestroyed, BuyerSwitchedOff, GamePausedAndResumed, CoinsSaved, GameQuits };

class OreBuyerInFlight : public OreBuyer, public testing::WithParamInterface<Interruption> {
 protected:
  // The caller checks the result without running a frame, so the credit has to happen inside these
  // calls and cannot wait for the next update.
  void Interrupt(Interruption interruption) {
    switch (interruption) {
      case Interruption::BuyerDestroyed: Engine::Destroy(buyer->Owner()); break;
      case Interruption::BuyerSwitchedOff: buyer->Owner().SetActive(false); break;
      case Interruption::GamePausedAndResumed:
        Engine::Application::Pause(scene, true);
        Engine::Application::Pause(scene, false);
        break;
      // Nothing happens to the buyer here. Saving has to bring in what is still on its way, or the
      // stored balance would miss the 39 coins.
      case Interruption::CoinsSaved: coins->SaveCoins(); break;
      case Interruption::GameQuits: Engine::Application::Quit(scene); break;
    }
  }
};

TEST_P(OreBuyerInFlight, CoinsOfASaleInFlightAreCreditedAtOnceAndSavedWhenTheWaitIsCutShort) {
  MakeLevel();
  Carry("Ore01", 3);
  Carry("Ore02", 2);
  EnterRange();
  Seconds(0.1f);
  Interrupt(GetParam());
  EXPECT_EQ(StoredCoins(), 39);
  EXPECT_THAT(credits, ElementsAre(39));
  if (GetParam() == Interruption::GameQuits) return;
  EXPECT_EQ(CurrencyManager::Currency(), 39);
  // The wait runs past the original landing time: a delayed credit left behind would raise the
  // balance to 78.
  Seconds(kFlight + 0.5f);
  EXPECT_EQ(CurrencyManager::Currency(), 39) << "credited once";
  EXPECT_THAT(credits, ElementsAre(39));
}

// One spelling for failure messages and for the names of the test cases. GoogleTest wants those
// names unique and made of letters, digits or underscores, so a new enumerator needs its own case
// here.
const char* NameOf(Interruption interruption) {
  switch (interruption) {
    case Interruption::BuyerDestroyed: return "BuyerDestroyed";
    case Interruption::BuyerSwitchedOff: return "BuyerSwitchedOff";
    case Interruption::GamePausedAndResumed: return "GamePausedAndResumed";
    case Interruption::CoinsSaved: return "CoinsSaved";
    case Interruption::GameQuits: return "GameQuits";
  }
  return "Unknown";
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Interruption.
void PrintTo(Interruption interruption, std::ostream* out) { *out << NameOf(interruption); }

INSTANTIATE_TEST_SUITE_P(Interruptions, OreBuyerInFlight,
                         testing::Values(Interruption::BuyerDestroyed, Interruption::BuyerSwitchedOff,
                                         Interruption::GamePausedAndResumed, Interruption::CoinsSaved,
                                         Interruption::GameQuits),
                         [](const testing::TestParamInfo<Interruption>& info) { return std::string(NameOf(info.param)); });

TEST_F(OreBuyer, ABuyerThatCannotWaitForTheFlightPaysAtOnce) {
  MakeLevel();
  buyer->SetEnabled(false);  // its range circle still reports the miner
  Carry("Ore01", 2);
  // No time passes after the entry, so the 2 x 5 coins have to be credited inside the trigger
  // call.
  EnterRange();
  EXPECT_EQ(CurrencyManager::Currency(), 10);
  EXPECT_THAT(credits, ElementsAre(10));
}

TEST_F(OreBuyer, AnEarlyCreditLeavesALaterSaleToItsOwnTime) {
  MakeLevel();
  Carry("Ore01", 3);
  EnterRange();
  Seconds(0.1f);
  // Saving pays the first sale's 15 coins early, at 0.1 s. The second sale starts afterwards and
  // keeps its full flight of 0.5 s; its 12 coins then make 27.
  coins->SaveCoins();
  EXPECT_EQ(CurrencyManager::Currency(), 15);
  Carry("Ore02", 1);
  EnterRange();
  Seconds(kFlight - 0.1f);
  EXPECT_EQ(CurrencyManager::Currency(), 15);
  Seconds(0.2f);
  EXPECT_EQ(CurrencyManager::Currency(), 27);
}

}  // namespace
