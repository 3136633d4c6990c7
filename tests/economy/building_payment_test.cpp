// Paying into an upgrade building: the coins a frame takes at each frame rate, the level rising
// at its full price, never more than the balance or the remaining price, the free-upgrade offer,
// leaving and coming back, saving on deactivation, pause and destruction, the coin pieces that
// fly from the miner and return to the pool, and the streaming of pieces into any building.
// The building under test is a small upgrade kind of its own that keeps its remaining price in
// the store, as the real ones do.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "economy/building.h"
#include "economy/building_upgradable.h"
#include "economy/currency_manager.h"
#include "economy/interactable.h"
#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/physics/sphere_collider.h"
#include "engine/platform/application.h"
#include "engine/store/memory_prefs_backend.h"
#include "engine/store/prefs.h"
#include "feedback/quil_haptics_vibrator.h"
#include "feedback/vibration_data_asset.h"
#include "feedback/vibration_data_db.h"
#include "foundation/save_keys.h"
#include "foundation/save_system.h"
#include "miner/miner.h"
#include "monetization/free_upgrade_screen.h"
#include "monetization/monetization_manager.h"
#include "tests/world/world_fixture.h"

namespace {

using Engine::SceneObject;
using Engine::Transform;
using Engine::Vector3;
using Lodestride::Building_Upgradable;
using Lodestride::BuildingType;
using Lodestride::CurrencyManager;
using Lodestride::Interactable;
using Lodestride::InteractableType;
using Lodestride::MonetizationManager;
using Lodestride::SaveSystem;
using testing::ElementsAre;
namespace SaveKeys = Lodestride::SaveKeys;

// Drives a building through whole frames of a small scene and checks what it takes, stores and
// shows. A test usually calls StartLevel to build coins, miner and building, enters the range
// through its trigger handler, then runs frames; coins are taken in the frames, not on entry. The
// building loads from an in-memory store in its first frame, so a price it should find is stored
// before that. The fixture records offers, screens and paid shares from the buildings' shared
// events. Pool and vibrator are made once per fixture, so tests that build several levels destroy
// only the other roots in between.
constexpr Vector3 kBuildingAt{0.0f, 0.0f, 10.0f};
constexpr int kPooledCoins = 8;

/// An upgrade kind of its own: every level costs `levelPrice`; level and remaining price are
/// stored under keys of its own.
class PaidBuilding : public Building_Upgradable {
 public:
  static constexpr std::string_view kPriceKey = "TestBuildingPrice";
  static constexpr std::string_view kLevelKey = "TestBuildingLevel";

  double levelPrice = 300;
  int loads = 0;
  int texts = 0;
  Lodestride::UpgradeData data;

  void Upgrade() override {
    ++currentLevel;
    // Full and remaining price are set together, so a new level starts with a paid share of 0.
    // Nothing is written to the store here; that is left to SaveGame.
    currentPrice = currentPriceFull = levelPrice;
  }
  void UpdateText() override { ++texts; }
  void LoadGame() override {
    ++loads;
    // Raised here and checked in SaveGame: until a load has run, the fields hold defaults, and
    // saving them would overwrite the stored level and price.
    loaded_ = true;
    currentLevel = SaveSystem::GetInt(kLevelKey);
    currentPriceFull = levelPrice;
    // A store without this key must not read as a price of 0, which would be a level already paid,
    // so the status decides: a stored 93 comes back as 93, an absent entry as the full levelPrice.
    const Lodestride::DoubleRead read = SaveSystem::ReadDouble(kPriceKey);
    currentPrice = read.status == Lodestride::DoubleRead::Status::Value ? read.value : levelPrice;
  }
  void SaveGame() override {
    if (!loaded_ || !SaveAllowed()) return;
    SaveSystem::SetInt(kLevelKey, currentLevel);
    SaveSystem::SetDouble(kPriceKey, currentPrice);
  }
  Lodestride::UpgradeData& GetUpgradeData() override {
    // Refreshes and returns the same member on each call, so a reference kept from an earlier call
    // shows the newer level; the fixture copies the level out at once.
    data.Set(currentLevel);
    return data;
  }

 private:
  bool loaded_ = false;
};

/// Marks the pooled coin pieces.
class CoinPiece : public Engine::Behaviour {};

class Payment : public TestSupport::WorldFixture {
 protected:
  Payment() {
    // The in-memory store must be in place before the SetInt below, or that write would go to the
    // store used before. Each test gets a new fixture and so a new, empty store.
    Engine::Prefs::UseBackend(std::make_unique<Engine::MemoryPrefsBackend>());
    SaveSystem::SetInt(SaveKeys::Tutorial5Shown, 1);
    controller.AddBool(Building_Upgradable::kInteractingBool);
    MakeCoinPool();
    MakeVibrator();
    // These events belong to the class, so the lists record every building in the scene, not just
    // `building`. The handlers read the fixture's members when they run, which lets them be
    // subscribed before MakeLevel has set `building`.
    Building_Upgradable::OnMustShowFreeUpgradeScreen.Subscribe([this](BuildingType kind) { offers.push_back(kind); });
    Building_Upgradable::OnMustHideFreeUpgradeScreen.Subscribe([this] { ++offersHidden; });
    Building_Upgradable::OnUpgradePctChange.Subscribe([this](float paid) { paidShares.push_back(paid); });
    Building_Upgradable::OnMustShowScreen.Subscribe(
        [this](Lodestride::UpgradeData& shown, Building_Upgradable& by) {
          screens.push_back(shown.level);
          EXPECT_EQ(&by, building);
        });
  }

  /// The coins, the miner and the building, made as a loaded scene makes them; `setup` runs
  /// before their creation. No frame has run yet.
  void MakeLevel(double coins, const std::function<void(PaidBuilding&)>& setup = {}) {
    // What is made between BeginLoad and FinishLoad has not gone through its creation step while
    // `setup` runs, so fields set there, such as isActive or levelPrice, are the ones that step
    // sees. The fixture's pointers are set afresh here and stop being valid once the roots are
    // destroyed.
    scene.BeginLoad();
    scene.CreateObject("Coins").AddComponent<CurrencyManager>().startingCurrency = coins;
    MakeMiner();
    MakeBuilding();
    if (setup) setup(*building);
    scene.FinishLoad();
  }

  /// MakeLevel and the first frame.
  void StartLevel(double coins, const std::function<void(PaidBuilding&)>& setup = {}) {
    MakeLevel(coins, setup);
    Run(1);
  }

  void Run(int frames, float fps = 60.0f) {
    for (int i = 0; i < frames; ++i) scene.Frame(1.0f / fps);
  }

  // Calls the handler directly with the tagged collider, without physics: positions play no part,
  // so the miner can stand anywhere and still be in range.
  void EnterRange() { interactable->OnTriggerEnter(*playerCollider); }
  void LeaveRange() { interactable->OnTriggerExit(*playerCollider); }

  bool Interacting() const { return animator->GetBool(Building_Upgradable::kInteractingBool); }
  double StoredPrice() const { return SaveSystem::ReadDouble(PaidBuilding::kPriceKey).value; }
  /// Stores a remaining price the next load finds.
  static void StorePrice(double remaining) { SaveSystem::SetDouble(PaidBuilding::kPriceKey, remaining); }
  // Counts pieces out of the pool: idle ones are inactive and the search leaves them out, and the
  // template coin lives in a scene of its own.
  int FlyingCoins() const { return static_cast<int>(scene.FindObjectsOfType<CoinPiece>().size()); }
  static int Vibrations(const std::string& preset) {
    int count = 0;
    // The whole line must match, and lines add up over a test, so a loop that counts per case has
    // to clear the log first.
    for (const auto& line : Engine::Log::Lines()) count += line.text == "Haptics: " + preset ? 1 : 0;
    return count;
  }

  Engine::AnimatorController controller{"BuildingAnimator"};
  Lodestride::Miner* miner = nullptr;
  Engine::SphereCollider* playerCollider = nullptr;
  PaidBuilding* building = nullptr;
  Interactable* interactable = nullptr;
  Engine::Animator* animator = nullptr;
  SceneObject* model = nullptr;
  Transform* door = nullptr;
  std::vector<BuildingType> offers;
  int offersHidden = 0;
  std::vector<float> paidShares;
  std::vector<int> screens;

 private:
  // The world's pool has no coins: this one takes its place.
  void MakeCoinPool() {
    SceneObject& coin = templates.CreateObject("Coin");
    coin.AddComponent<CoinPiece>();
    Engine::Destroy(pool->Owner());
    scene.BeginLoad();
    // `pool` is pointed at the new pool so that the idle counts in the tests refer to it. Its
    // entry is filled in before FinishLoad, so it is there when the pool starts.
    pool = &scene.CreateObject("Coin pool").AddComponent<QuilResources::QuilUtils::ObjectPool>();
    pool->objects = {{Lodestride::Building::kCoinPool, &coin, kPooledCoins, 0}};
    scene.FinishLoad();
  }

  void MakeVibrator() {
    auto db = std::make_unique<QuilHaptics::VibrationDataDB>("Vibrations");
    for (const char* preset : {"GoldStreamed", "OreStreamed"}) {
      auto asset = std::make_unique<QuilHaptics::VibrationDataAsset>(preset);
      db->VibrationDataAssets.emplace_back(asset.get());
      assets.push_back(std::move(asset));
    }
    scene.BeginLoad();
    // The component gets a plain pointer, so the database must outlive it; `assets` keeps it, and
    // the presets it points to, alive. The pointer has to be taken before the move below, which
    // leaves `db` null but does not move the database itself.
    scene.CreateObject("Vibrator").AddComponent<QuilHaptics::QuilHapticsVibrator>().vibrationDataDB = db.get();
    scene.FinishLoad();
    assets.push_back(std::move(db));
  }

  void MakeMiner() {
    SceneObject& root = scene.CreateObject("Miner");
    miner = &AddStackMiner(root);
    SceneObject& body = scene.CreateObject("PlayerBody", &root.GetTransform());
    body.SetTag(Interactable::kPlayerTag);
    playerCollider = &body.AddComponent<Engine::SphereCollider>();
  }

  void MakeBuilding() {
    SceneObject& root = scene.CreateObject("Building");
    root.GetTransform().SetPosition(kBuildingAt);
    SceneObject& range = scene.CreateObject("Range", &root.GetTransform());
    // The range sits on a child of the building. The building has found it, and the miner too, by
    // the end of its first frame, so neither is assigned here.
    interactable = &range.AddComponent<Interactable>();
    interactable->type = InteractableType::PickaxeUpgrader;
    model = &scene.CreateObject("Model", &root.GetTransform());
    door = &scene.CreateObject("Door", &root.GetTransform()).GetTransform();
    door->SetLocalPosition({0.0f, 1.0f, 0.0f});
    building = &root.AddComponent<PaidBuilding>();
    building->type = BuildingType::PickaxeUpgrader;
    building->movePositions = {door};
    building->activeOnlyObjects = {model};
    animator = &root.AddComponent<Engine::Animator>();
    animator->SetController(&controller);
    building->animator = animator;
  }
};

// ---- The range -------------------------------------------------------------------------------

TEST_F(Payment, TheRangeAnnouncesOnlyThePlayerTheKindFirstThenItsBuilding) {
  MakeLevel(0);
  std::vector<std::string> heard;
  Interactable::OnPlayerEnterRange.Subscribe(
      [&heard](InteractableType kind) { heard.push_back("enter kind " + std::to_string(static_cast<int>(kind))); });
  Interactable::OnPlayerExitRange.Subscribe(
      [&heard](InteractableType kind) { heard.push_back("exit kind " + std::to_string(static_cast<int>(kind))); });
  interactable->OnPlayerEnterRangeInstance.Subscribe([&heard] { heard.push_back("enter building"); });
  interactable->OnPlayerExitRangeInstance.Subscribe([&heard] { heard.push_back("exit building"); });
  auto& stranger = scene.CreateObject("Ore piece").AddComponent<Engine::SphereCollider>();
  interactable->OnTriggerEnter(stranger);
  interactable->OnTriggerExit(stranger);
  EXPECT_TRUE(heard.empty()) << "an untagged collider is ignored";
  EnterRange();
  LeaveRange();
  // The class-wide event comes before the range's own, so a listener for the kind has acted by the
  // time the building reacts. PickaxeUpgrader prints as 1.
  EXPECT_THAT(heard, ElementsAre("enter kind 1", "enter building", "exit kind 1", "exit building"));
}

// ---- Creation --------------------------------------------------------------------------------

TEST_F(Payment, CreationOnlyShowsOrHidesAndTheFirstActiveStepLoads) {
  struct Case {
    const char* what;
    bool isActive;
    int tutorialStep;
    bool modelShownBefore;
    bool modelShownAfter;
  };
  const std::vector<Case> cases = {
      {"active, after the tool-upgrade step", true, 1, false, true},
      {"active, before the tool-upgrade step: a hidden model stays hidden", true, 0, false, false},
      {"active, before the tool-upgrade step: a shown model stays shown", true, 0, true, true},
      {"switched off", false, 1, true, false},
  };
  for (const Case& c : cases) {
    SaveSystem::SetInt(SaveKeys::Tutorial5Shown, c.tutorialStep);
    MakeLevel(0, [&c, this](PaidBuilding& b) {
      b.isActive = c.isActive;
      model->SetActive(c.modelShownBefore);
    });
    EXPECT_EQ(model->ActiveSelf(), c.modelShownAfter) << c.what;
    EXPECT_EQ(building->loads, 0) << c.what << ": nothing loads at creation";
    Run(1);
    // Even the switched-off building loads in its first frame; isActive only decides about the
    // model. Creation itself loads nothing, so the count must go from 0 to exactly 1.
    EXPECT_EQ(building->loads, 1) << c.what;
    EXPECT_EQ(building->texts, 1) << c.what;
    EXPECT_EQ(building->playerMiner.Get(), miner) << c.what;
    EXPECT_EQ(building->interactable.Get(), interactable) << c.what;
    // The pool and the vibrator come from the fixture's constructor and would not be made again,
    // so they stay. The frame after the loop lets the destroyed roots go before the next level is
    // built.
    for (SceneObject* root : scene.Roots()) {
      if (root->Name() != "Coin pool" && root->Name() != "Vibrator") Engine::Destroy(*root);
    }
    Run(1);
  }
}

// ---- Coins a frame ---------------------------------------------------------------------------

struct RateCase {
  // `perFrame` divides `price` exactly in each case, so `frames` is one over the other and the
  // last frame takes a full share. The shares come from a level of 3 seconds: 672 over 3 x 64
  // frames is 3.5 a frame, rounded to 4, and 672 / 4 = 168.
  const char* what;
  float fps;
  double price;
  double perFrame;
  int frames;
};

// GoogleTest finds this by argument-dependent lookup and shows the case by its text; without it
// the struct would be printed as raw bytes.
void PrintTo(const RateCase& c, std::ostream* os) { *os << c.what; }

class PaymentRate : public Payment, public testing::WithParamInterface<RateCase> {};

TEST_P(PaymentRate, ALevelCostsItsFullPriceAndTakesAsManyFramesAsTheRoundedShareGives) {
  const RateCase& c = GetParam();
  const double coins = 10000;
  StartLevel(coins, [&c](PaidBuilding& b) { b.levelPrice = c.price; });
  EnterRange();
  // Entering only starts the payment; the first share is taken in the next frame, at that frame's
  // rate, even though StartLevel's frame ran at 60.
  Run(1, c.fps);
  EXPECT_EQ(building->currencyPerFrame, c.perFrame);
  // One frame has been paid and the last is held back, so exactly one share is left afterwards:
  // for 300 at 60 fps, 149 frames have paid 298 and 2 remain.
  Run(c.frames - 2, c.fps);
  EXPECT_EQ(building->currentLevel, 0);
  EXPECT_EQ(building->currentPrice, c.perFrame);
  Run(1, c.fps);
  EXPECT_EQ(building->currentLevel, 1);
  EXPECT_EQ(CurrencyManager::Currency(), coins - c.price);
  EXPECT_EQ(building->currentPrice, c.price) << "the next level at its full price";
  EXPECT_EQ(paidShares.back(), 0.0f);
  EXPECT_EQ(StoredPrice(), c.price);
  EXPECT_TRUE(building->isPaying) << "a level rise does not end the payment";
  Run(1, c.fps);
  EXPECT_EQ(building->currentPrice, c.price - c.perFrame);
}

INSTANTIATE_TEST_SUITE_P(
    FrameRates, PaymentRate,
    testing::Values(RateCase{"300 at 60 fps: 1.67 a frame taken to 2", 60, 300, 2, 150},
                    RateCase{"300 at 30 fps: 3.33 taken to 3", 30, 300, 3, 100},
                    RateCase{"50 at 60 fps: 0.28 a frame, at least 1", 60, 50, 1, 50},
                    RateCase{"480 at 64 fps: 2.5 goes to the even 2", 64, 480, 2, 240},
                    RateCase{"672 at 64 fps: 3.5 goes to the even 4", 64, 672, 4, 168}));

TEST_F(Payment, TheCurveShortensTheSecondsPerLevelAsTheStayGoesOn) {
  StartLevel(10000, [](PaidBuilding& b) {
    b.levelPrice = 3600;
    b.timePerLevelDecRate = Engine::AnimationCurve({{0.0f, 1.0f}, {1.0f, 0.5f}});
  });
  EnterRange();
  Run(1);
  EXPECT_EQ(building->currencyPerFrame, 20);
  // 71 frames, about 1.18 s, carry the stay past the curve's last key at 1, where the factor stays
  // 0.5 and the level takes 3 x 0.5 = 1.5 s. At no more than 40 a frame, less than 3600 is paid by
  // then, so no level rise disturbs the reading.
  Run(70);
  EXPECT_FLOAT_EQ(building->currentTimePerLevel, 1.5f);
  EXPECT_EQ(building->currencyPerFrame, 40) << "3600 over 1.5 s at 60 fps";
  LeaveRange();
  EnterRange();
  // The share is taken from the full price, not from what is left: part of the 3600 is already
  // paid, yet the new visit starts at 3600 / 180 = 20.
  Run(1);
  EXPECT_EQ(building->currencyPerFrame, 20) << "a new visit starts at timePerLevel again";
}

// ---- Never more than the balance or the remaining price --------------------------------------

TEST_F(Payment, OnlyTheRemainingPriceIsTakenAndTheLevelRisesInThatFrame) {
  struct Case {
    const char* what;
    double remaining;
    double levelPrice;
  };
  const std::vector<Case> cases = {
      {"3 left while a frame's share is 5", 3, 900},
      {"half a coin left", 0.5, 300},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Destroying the previous case's building saves its price, so the store is emptied here, after
    // that. The tutorial step goes with it and is written again.
    Engine::Prefs::DeleteAll();
    SaveSystem::SetInt(SaveKeys::Tutorial5Shown, 1);
    StorePrice(c.remaining);
    StartLevel(100, [&c](PaidBuilding& b) { b.levelPrice = c.levelPrice; });
    EnterRange();
    Run(1);
    // Prices may be fractions: with 0.5 left the share of 2 is cut to 0.5 and the balance ends at
    // 99.5.
    EXPECT_EQ(CurrencyManager::Currency(), 100 - c.remaining);
    EXPECT_EQ(building->currentLevel, 1);
    EXPECT_EQ(building->currentPrice, c.levelPrice);
    for (SceneObject* root : scene.Roots()) {
      if (root->Name() != "Coin pool" && root->Name() != "Vibrator") Engine::Destroy(*root);
    }
    Run(1);
  }
}

TEST_F(Payment, RunningOutOfCoinsPaysTheLastOnesThenEndsAtExactlyZero) {
  MonetizationManager::SetUseMonetization(true);
  // Stored before StartLevel, whose frame loads it. The share still follows the full price: 3000 /
  // 180 is 16.7, rounded to 17, though only 100 is left.
  StorePrice(100);
  StartLevel(7, [](PaidBuilding& b) { b.levelPrice = 3000; });
  EnterRange();
  Run(1);
  EXPECT_EQ(building->currencyPerFrame, 7) << "the share of 17 is cut to the balance";
  EXPECT_EQ(CurrencyManager::Currency(), 0);
  EXPECT_EQ(building->currentPrice, 93);
  // The frame that spends the last coin still counts as paying; the empty balance is noticed in
  // the next one, which ends the payment and makes the offer.
  EXPECT_TRUE(building->isPaying);
  EXPECT_TRUE(offers.empty());
  Run(1);
  EXPECT_FALSE(building->isPaying);
  EXPECT_FALSE(Interacting());
  EXPECT_THAT(offers, ElementsAre(BuildingType::PickaxeUpgrader));
  EXPECT_EQ(CurrencyManager::Currency(), 0);
  EXPECT_EQ(StoredPrice(), 93);
  // The player is still in range, and an ended payment must not start again or repeat the offer
  // each frame.
  Run(30);
  EXPECT_EQ(building->currentPrice, 93);
  EXPECT_EQ(offers.size(), 1u);
}

TEST_F(Payment, TheFreeUpgradeOfferNeedsTheTutorialDoneAndMonetizationOn) {
  struct Case {
    const char* what;
    int tutorialStep;
    bool monetization;
    bool offered;
  };
  const std::vector<Case> cases = {
      {"tutorial done, monetization on", 1, true, true},
      {"tutorial done, monetization off", 1, false, false},
      {"tutorial not done, monetization on", 0, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Engine::Prefs::DeleteAll();
    MonetizationManager::SetUseMonetization(c.monetization);
    offers.clear();
    screens.clear();
    StartLevel(0);
    // Written after the level has started, so the step must be read when the offer is decided and
    // not remembered from the load.
    SaveSystem::SetInt(SaveKeys::Tutorial5Shown, c.tutorialStep);
    EnterRange();
    EXPECT_FALSE(building->isPaying) << "no coins: nothing starts";
    EXPECT_FALSE(Interacting());
    EXPECT_THAT(screens, ElementsAre(0)) << "the building's screen shows anyway";
    EXPECT_EQ(offers.size(), c.offered ? 1u : 0u) << "entering with no coins";
    Run(10);
    EXPECT_EQ(building->currentPrice, 300);
    LeaveRange();
    // One coin, given while outside: the share of 2 is cut to 1 in the first frame, and the second
    // frame finds nothing left, which is the other way to an offer.
    CurrencyManager::SetCurrency(1);
    EnterRange();
    Run(2);
    EXPECT_EQ(offers.size(), c.offered ? 2u : 0u) << "running out";
    for (SceneObject* root : scene.Roots()) {
      if (root->Name() != "Coin pool" && root->Name() != "Vibrator") Engine::Destroy(*root);
    }
    Run(1);
  }
}

// ---- Leaving and coming back -----------------------------------------------------------------

TEST_F(Payment, LeavingHidesTheOfferClearsInteractingAndKeepsThePartialPayment) {
  StartLevel(1000);
  EnterRange();
  EXPECT_TRUE(Interacting());
  Run(10);
  EXPECT_EQ(building->currentPrice, 280);
  LeaveRange();
  EXPECT_EQ(offersHidden, 1);
  EXPECT_FALSE(Interacting());
  EXPECT_FALSE(building->isPaying);
  Run(30);
  EXPECT_EQ(CurrencyManager::Currency(), 980);
  EXPECT_EQ(StoredPrice(), 280);
  building->currentPrice = 300;  // the next entry reads the store, as another building would
  EnterRange();
  EXPECT_EQ(building->currentPrice, 280);
  Run(1);
  EXPECT_EQ(building->currentPrice, 278);
  // The paid share counts from the full price over both visits: 20 from the first and 2 from this
  // frame.
  EXPECT_FLOAT_EQ(paidShares.back(), 22.0f / 300.0f);
}

TEST_F(Payment, AnInactiveBuildingTakesNoCoins) {
  StartLevel(1000, [](PaidBuilding& b) { b.isActive = false; });
  EnterRange();
  Run(30);
  EXPECT_EQ(CurrencyManager::Currency(), 1000);
  EXPECT_EQ(building->currentPrice, 300);
  EXPECT_EQ(FlyingCoins(), 0);
}

// ---- Switching and saving --------------------------------------------------------------------

TEST_F(Payment, SwitchingOffStillSavesWhileAPauseOfASwitchedOffBuildingDoesNot) {
  StartLevel(0);
  building->currentPrice = 123;
  building->SetActive(false);
  EXPECT_FALSE(model->ActiveSelf());
  EXPECT_EQ(StoredPrice(), 123);
  building->currentPrice = 50;
  Engine::Application::Pause(scene, true);
  EXPECT_EQ(StoredPrice(), 123) << "only an active building writes its price";

  const int loads = building->loads;
  SaveSystem::SetInt(SaveKeys::Tutorial5Shown, 0);
  // Turning on before the step neither shows the model nor loads. Once the step is set it does
  // both, and the load replaces the unsaved 50 with the stored 123.
  building->SetActive(true);
  EXPECT_FALSE(model->ActiveSelf()) << "before the tool-upgrade step it stays hidden";
  EXPECT_EQ(building->loads, loads);
  SaveSystem::SetInt(SaveKeys::Tutorial5Shown, 1);
  building->SetActive(true);
  EXPECT_TRUE(model->ActiveSelf());
  EXPECT_EQ(building->loads, loads + 1);
  EXPECT_EQ(building->currentPrice, 123);
}

TEST_F(Payment, ThePauseSavesAndDestructionLetsGoOfTheRangeAndSaves) {
  StartLevel(0);
  building->currentPrice = 77;
  Engine::Application::Pause(scene, true);
  EXPECT_EQ(StoredPrice(), 77);
  building->currentPrice = 66;
  EXPECT_EQ(interactable->OnPlayerEnterRangeInstance.Count(), 1u);
  // Only the component is destroyed: destroying its object would take the child range along, and
  // the listener counts below could not be read.
  Engine::Destroy(*building);
  EXPECT_EQ(StoredPrice(), 66);
  EXPECT_EQ(interactable->OnPlayerEnterRangeInstance.Count(), 0u);
  EXPECT_EQ(interactable->OnPlayerExitRangeInstance.Count(), 0u);
  EXPECT_EQ(Lodestride::FreeUpgradeScreen::OnMustGetFreeUpgrade.Count(), 0u);
}

TEST_F(Payment, AFreeLevelComesOnlyForThisBuildingAndWithMonetizationOn) {
  StartLevel(0);
  PaidBuilding& other = scene.CreateObject("Other building").AddComponent<PaidBuilding>();
  Lodestride::FreeUpgradeScreen::OnMustGetFreeUpgrade.Invoke(building);
  EXPECT_EQ(building->currentLevel, 0) << "monetization off";
  MonetizationManager::SetUseMonetization(true);
  // The event reaches both buildings and carries the one the level is meant for, so each must
  // compare it with itself. No frame has run since `other` was made, so it listens from creation
  // on.
  Lodestride::FreeUpgradeScreen::OnMustGetFreeUpgrade.Invoke(&other);
  EXPECT_EQ(building->currentLevel, 0) << "another building";
  EXPECT_EQ(other.currentLevel, 1);
  Lodestride::FreeUpgradeScreen::OnMustGetFreeUpgrade.Invoke(building);
  EXPECT_EQ(building->currentLevel, 1);
}

// ---- Coin pieces -----------------------------------------------------------------------------

// At 64 fps a coin leaves every 8 frames and lands 17 frames later (16 in the air, hidden at
// the next step).
TEST_F(Payment, CoinsFlyFromAboveTheMinerAtTheirIntervalAndGoBackToThePool) {
  StartLevel(1e7, [](PaidBuilding& b) {
    // A share is 1e6 / 192, about 5208, so 64 frames pay about a third of the level and neither a
    // level rise nor an empty balance gets in the way. Both times below are whole numbers of 1/64
    // s frames and exact in binary, which keeps the counts exact.
    b.levelPrice = 1e6;
    b.timeBetweenCoins = 0.125f;
    b.coinMoveTime = 0.25f;
  });
  miner->GetTransform().SetPosition({2.0f, 0.0f, 3.0f});
  EnterRange();
  Run(1, 64);
  std::vector<CoinPiece*> flying = scene.FindObjectsOfType<CoinPiece>();
  ASSERT_EQ(flying.size(), 1u) << "the first paid frame sends a coin";
  const Transform& coin = flying.front()->GetTransform();
  EXPECT_EQ(coin.Position(), (Vector3{2.0f, 1.0f, 3.0f})) << "one unit above the miner";
  const Vector3 turn = coin.Rotation().EulerAngles();
  for (float angle : {turn.x, turn.y, turn.z}) EXPECT_NEAR(angle, std::round(angle), 0.01f) << "whole degrees";

  Run(63, 64);
  // Coins leave in frames 1, 9, 17 and so on to 57, and the first six land in frames 18 to 58. The
  // last two land in frames 66 and 74, after the player has left, so a flight goes on without the
  // payment.
  EXPECT_EQ(Vibrations("GoldStreamed"), 6) << "six of the eight coins sent in a second have landed";
  EXPECT_EQ(FlyingCoins(), 2);
  LeaveRange();
  Run(32, 64);
  EXPECT_EQ(FlyingCoins(), 0);
  EXPECT_EQ(Vibrations("GoldStreamed"), 8);
  EXPECT_EQ(pool->IdleCount(Lodestride::Building::kCoinPool), static_cast<size_t>(kPooledCoins));
  EXPECT_EQ(PoolInstantiations(Lodestride::Building::kCoinPool), 0) << "the pool was never short";
}

TEST_F(Payment, ACoinBurstRisesAboveItsStartAndStreamsInWithoutVibrating) {
  StartLevel(0);
  Transform& from = scene.CreateObject("Chest").GetTransform();
  from.SetPosition({-3.0f, 0.0f, 0.0f});
  building->CreateAndMoveCoins(from);
  std::vector<CoinPiece*> coins = scene.FindObjectsOfType<CoinPiece>();
  ASSERT_EQ(coins.size(), 10u);
  // Read before a frame runs, so this is the starting state: children of `from`, one unit above
  // it. Ten pieces are more than the eight pooled, so idle ones alone cannot serve the burst.
  for (CoinPiece* coin : coins) {
    EXPECT_EQ(coin->GetTransform().Parent(), &from);
    EXPECT_EQ(coin->GetTransform().Position(), (Vector3{-3.0f, 1.0f, 0.0f}));
  }
  Run(60);
  EXPECT_EQ(FlyingCoins(), 0);
  EXPECT_EQ(Vibrations("GoldStreamed"), 0);
}

// ---- Streaming pieces ------------------------------------------------------------------------

struct StreamCase {
  // `perFrame` is pieces over time x frame rate, times the multiplier, taken up and at least 1:
  // 300 / 32 = 9.375 gives 10. The multiplier comes before the rounding, so twice the rate is
  // 18.75, taken to 19, and not 20.
  const char* what;
  int pieces;
  float timeToCollectAll;
  float multiplier;
  int perFrame;
};

TEST_F(Payment, StreamedPiecesAreLaunchedOverAboutTimeToCollectAllAtLeastOneAFrame) {
  const std::vector<StreamCase> cases = {
      {"300 over 0.5 s at 64 fps: 9.4 taken up to 10", 300, 0.5f, 1.0f, 10},
      {"twice the rate", 300, 0.5f, 2.0f, 19},
      {"3 pieces: one a frame", 3, 0.5f, 1.0f, 1},
      {"no time to collect: all at once", 12, 0.0f, 1.0f, 12},
  };
  StartLevel(0);
  building->timeToMoveObjs = 0.0f;  // each piece arrives as it is launched
  for (const StreamCase& c : cases) {
    SCOPED_TRACE(c.what);
    building->timeToCollectAll = c.timeToCollectAll;
    building->piecesPerTickMultiplier = c.multiplier;
    std::vector<Engine::Ref<Transform>> pieces;
    for (int i = 0; i < c.pieces; ++i) pieces.emplace_back(&scene.CreateObject("Piece").GetTransform());
    const auto hidden = [&pieces] {
      int count = 0;
      for (const auto& piece : pieces) count += piece->Owner().ActiveSelf() ? 0 : 1;
      return count;
    };
    Engine::Log::Clear();
    // Sets the frame time to 1/64 s before the call, since the first batch is launched inside the
    // call and its size depends on the frame's length. StartLevel's frame was 1/60, which would
    // give the doubled case 20 pieces.
    scene.Frame(1.0f / 64.0f);
    building->MovePiecesCoroutine(pieces, "OreStreamed");
    EXPECT_EQ(hidden(), std::min(c.perFrame, c.pieces));
    // Pieces over perFrame, rounded up: 300 at 19 a frame is 16 frames, the last with 15.
    const int frames = (c.pieces + c.perFrame - 1) / c.perFrame;
    for (int frame = 1; frame < frames; ++frame) {
      scene.Frame(1.0f / 64.0f);
      EXPECT_EQ(hidden(), std::min(c.pieces, (frame + 1) * c.perFrame)) << "frame " << frame;
    }
    EXPECT_LE(frames / 64.0f, std::max(c.timeToCollectAll, 1.0f / 64.0f));
    EXPECT_EQ(Vibrations("OreStreamed"), frames) << "once a launching frame";
    scene.Frame(1.0f / 64.0f);
    EXPECT_EQ(Vibrations("OreStreamed"), frames);
  }
}

TEST_F(Payment, AStreamedPieceFliesThroughThePathAndIsHiddenOnArrival) {
  StartLevel(0);
  Transform& high = scene.CreateObject("High").GetTransform();
  high.SetPosition({0.0f, 8.0f, 5.0f});
  building->movePositions = {&high, nullptr, door};
  building->timeToMoveObjs = 0.25f;
  Transform& piece = scene.CreateObject("Piece").GetTransform();
  building->MovePiecesCoroutine({&piece}, "");
  Run(6);
  EXPECT_TRUE(piece.Owner().ActiveSelf());
  // The flight is 15 frames long and 6 have run. The piece started at height 0 and the door is at
  // 1, so only the high point can have lifted it above 1.
  EXPECT_GT(piece.Position().y, 1.0f) << "pulled up toward the high point";
  Run(12);
  EXPECT_FALSE(piece.Owner().ActiveSelf());
  EXPECT_EQ(piece.Position(), door->Position());
  EXPECT_EQ(Vibrations("OreStreamed"), 0) << "no pattern named";
}

TEST_F(Payment, PiecesArriveAtOnceWhenThereIsNoPathOrTheBuildingCannotHostTheirFlight) {
  struct Case {
    const char* what;
    std::function<void(PaidBuilding&)> prepare;
  };
  const std::vector<Case> cases = {
      {"no path", [](PaidBuilding& b) { b.movePositions.clear(); }},
      {"only absent points", [](PaidBuilding& b) { b.movePositions = {nullptr}; }},
      {"switched-off script", [](PaidBuilding& b) { b.SetEnabled(false); }},
  };
  StartLevel(0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Undoes what the previous case did, the switched-off script included, so each case differs
    // from a working path in one thing.
    building->movePositions = {door};
    building->SetEnabled(true);
    c.prepare(*building);
    Transform& piece = scene.CreateObject("Piece").GetTransform();
    // The null among the pieces must not keep the real one from being hidden.
    building->MovePiecesCoroutine({&piece, nullptr}, "");
    Run(1);
    EXPECT_FALSE(piece.Owner().ActiveSelf());
  }
}

}  // namespace
