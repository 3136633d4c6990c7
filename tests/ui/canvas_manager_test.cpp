// The HUD controller: the texts and looks it gives the zone, pickaxe and backpack widgets as the
// game announces them, the new-zone banner and the key indicator, the museum button with its
// reward dot, the one-time joystick hint, the canvas camera, and a second HUD that removes
// itself. The HUD is built in code with every widget it drives.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "data/special_effect_type.h"
#include "data/upgrade_data.h"
#include "economy/building_stack_capacity.h"
#include "economy/building_tool_upgrade.h"
#include "economy/building_upgradable.h"
#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/store/memory_prefs_backend.h"
#include "engine/store/prefs.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_image.h"
#include "engine/view/camera.h"
#include "engine/view/canvas.h"
#include "foundation/save_keys.h"
#include "foundation/save_system.h"
#include "level/level_manager.h"
#include "level/zone.h"
#include "miner/joystick_input_manager.h"
#include "miner/miner.h"
#include "museum/fossil_collected_ui.h"
#include "museum/ground_fossil.h"
#include "museum/museum_ui.h"
#include "ui/canvas_manager.h"

namespace {

using Engine::SceneObject;
using Lodestride::CanvasManager;
using Lodestride::JoystickInputManager;
using Lodestride::Miner;
using Lodestride::SaveSystem;
using Lodestride::SpecialEffectType;
using Lodestride::Zone;
namespace SaveKeys = Lodestride::SaveKeys;

// Stands a HUD up in a small scene, then plays the rest of the game by raising its static events
// and reads the answer from the widgets' public fields. A test writes any saved values first and
// calls MakeHud after that, because the HUD reads them while it is set up. Time passes only
// through scene frames of this fixed length. A fresh start is played by destroying the scene's
// objects and calling MakeHud again, with the preferences kept or cleared as the case needs.
// Subscriber counts of the static events show whether a HUD has begun or stopped listening.
constexpr float kFrame = 0.05f;

class Hud : public testing::Test {
 protected:
  // The new in-memory backend goes in before any HUD exists, so what one test saves cannot reach
  // the next one or the disk.
  Hud() {
    Engine::Prefs::UseBackend(std::make_unique<Engine::MemoryPrefsBackend>());
    // Both parameters are declared before MakeHud hands the controller to an animator, because
    // CapacityLook reads them back by name.
    capacityLooks.AddBool(CanvasManager::kStackFullBool);
    capacityLooks.AddBool(CanvasManager::kMagnetBool);
    // The two events are counted instead of flagged, so an announcement made twice fails a test
    // that expects 1.
    CanvasManager::OnTutorial2Finished.Subscribe([this] { ++hintsFinished; });
    CanvasManager::OnMuseumOpened.Subscribe([this] { ++museumsOpened; });
    scene.MakeActive();
  }

  /// The canvas (with its camera unless `withCanvasCamera` is false), the HUD and every widget
  /// it drives, and the museum, made as a loaded scene makes them; the first frame runs.
  void MakeHud(bool withCanvasCamera = true) {
    // Components are added first and their fields filled in afterwards. The HUD's creation step
    // uses those fields, so it has to wait for FinishLoad; run from AddComponent it would find
    // them null.
    scene.BeginLoad();
    if (withCanvasCamera) {
      SceneObject& eye = scene.CreateObject("Canvas Camera");
      // No field of the HUD is given this camera. The tag is the only link, and leaving the object
      // out is how the missing-camera case is made.
      eye.SetTag(CanvasManager::kCanvasCameraTag);
      canvasCamera = &eye.AddComponent<Engine::Camera>();
    }
    SceneObject& root = scene.CreateObject("Canvas");
    canvas = &root.AddComponent<Engine::Canvas>();
    // Left on, as a designer might: the HUD decides whether it shows.
    hint = &scene.CreateObject("JoystickHint", &root.GetTransform());
    museum = &scene.CreateObject("Museum", &root.GetTransform()).AddComponent<Lodestride::MuseumUI>();
    // The HUD's object is a sibling of the hint and the museum. A test can therefore destroy it,
    // together with the widgets below it, and still read the hint.
    SceneObject& hudObject = scene.CreateObject("Hud", &root.GetTransform());
    hud = &hudObject.AddComponent<CanvasManager>();
    const auto part = [&](const std::string& name) -> SceneObject& {
      return scene.CreateObject(name, &hudObject.GetTransform());
    };
    hud->gameScreenObj = &part("GameScreen");
    // Set to the opposite of what creation must leave, so that finding it on proves the HUD acted.
    // The banner and the key stay on, as created, for the same reason.
    hud->gameScreenObj->SetActive(false);
    hud->tutorial2Obj = hint;
    hud->newZoneObj = &part("NewZoneBanner");
    hud->keyCollectedUIObj = &part("KeyIndicator");
    hud->zoneCompletionText = &part("ZoneName").AddComponent<Engine::Label>();
    hud->zoneCompletionPct = &part("ZonePct").AddComponent<Engine::Label>();
    hud->zoneCompletionFillImg = &part("ZoneGauge").AddComponent<Engine::UIImage>();
    // The banner test looks just before and just after this time, at 2.4 and 2.6 seconds. Change
    // them together.
    hud->zoneTextShowTime = 2.5f;
    hud->museum = museum;
    SceneObject& button = part("MuseumButton");
    hud->museumButton = &button.AddComponent<Engine::Button>();
    // The dot is a child of the button, so hiding the button hides the dot as well. DotShown
    // relies on this by asking for the state in the hierarchy.
    hud->museumNotification = &scene.CreateObject("Dot", &button.GetTransform());
    hud->pickaxeLevelTxt = &part("PickaxeLevel").AddComponent<Engine::Label>();
    hud->capacityTxt = &part("CapacityText").AddComponent<Engine::Label>();
    auto& animator = part("Capacity").AddComponent<Engine::Animator>();
    animator.SetController(&capacityLooks);
    hud->capacityAnimator = &animator;
    scene.FinishLoad();
    // One frame runs so that set-up done on the first frame is also finished before a test looks.
    Frames(1);
  }

  void Frames(int count) {
    for (int i = 0; i < count; ++i) scene.Frame(kFrame);
  }
  // Rounds to the nearest whole frame, because a float quotient can land just under the whole
  // number and a plain cast would then drop a frame. With 0.05 per frame, 2.4 seconds is 48 frames
  // and 0.2 seconds is 4.
  void Seconds(float seconds) { Frames(static_cast<int>(std::lround(seconds / kFrame))); }

  // Reads the button's own switch, so the state of its parents does not matter.
  bool ButtonShown() const { return hud->museumButton->Owner().ActiveSelf(); }
  /// Drawn: on, on a button that is on.
  bool DotShown() const { return hud->museumNotification->ActiveInHierarchy(); }
  bool CapacityLook(const char* name) const { return hud->capacityAnimator->GetBool(name); }

  Engine::Scene scene{"Mine"};
  Engine::AnimatorController capacityLooks{"CapacityWidget"};
  // The pointers below are filled by MakeHud. After scene.DestroyAllObjects they refer to
  // destroyed objects until MakeHud runs again.
  Engine::Camera* canvasCamera = nullptr;
  Engine::Canvas* canvas = nullptr;
  SceneObject* hint = nullptr;
  Lodestride::MuseumUI* museum = nullptr;
  CanvasManager* hud = nullptr;
  int hintsFinished = 0;
  int museumsOpened = 0;
};

// ---- Texts -----------------------------------------------------------------------------------

TEST_F(Hud, TheWidgetsShowWhatTheGameAnnounces) {
  MakeHud();
  // The upgrade data live as long as the test, because the functions in the table hold them by
  // reference and fill them only when their case runs.
  Lodestride::PickaxeUpgradeData pickaxe;
  Lodestride::StackUpgradeData backpack;
  Lodestride::IdleMinerUpgradeData idleMiner;
  struct Case {
    const char* what;
    std::function<void()> announce;
    std::function<std::string()> shown;
    const char* expected;
  };
  // These readers fetch the text when they are called, which is after the announcement of the
  // case.
  const auto pct = [this] { return hud->zoneCompletionPct->text; };
  // The zone text is the name with "Zone " taken out, space included: "Zone 3" gives "3", while
  // "Zone" alone does not match and stays whole.
  const auto zone = [this] { return hud->zoneCompletionText->text; };
  // Levels count from 0 in the game and from 1 on screen, so level 0 reads "LVL 1" and level 3
  // reads "LVL 4".
  const auto level = [this] { return hud->pickaxeLevelTxt->text; };
  // Returns a function instead of raising the event, so nothing is announced while the table is
  // being built. The shares 0.125 and 0.375 are exact in binary, which makes 12.5 and 37.5 true
  // ties; rounding halves up would give 13 for the first.
  const auto mined = [](float share) { return [share] { Zone::OnPctOfBlocksChanged.Invoke(share); }; };
  // The zone number is 3 whatever the name, so "10" for "Zone 10" can only have come from the
  // name.
  const auto entered = [](const char* name) { return [name] { Zone::OnPlayerEnteredZone.Invoke(3, name); }; };
  // The cases run in order on one HUD and some lean on earlier ones. The backpack and idle-miner
  // upgrades expect the "LVL 4" left by the pickaxe upgrade, so they must stay after it.
  const std::vector<Case> cases = {
      {"one eighth mined: 12.5 goes to the even 12", mined(0.125f), pct, "12 %"},
      {"three eighths mined: 37.5 goes to the even 38", mined(0.375f), pct, "38 %"},
      {"nothing mined", mined(0.0f), pct, "0 %"},
      {"all mined", mined(1.0f), pct, "100 %"},
      {"a share that is not a number", mined(std::numeric_limits<float>::quiet_NaN()), pct, "0 %"},
      {"a share beyond any number", mined(std::numeric_limits<float>::infinity()), pct, "0 %"},
      {"Zone 3", entered("Zone 3"), zone, "3"},
      {"Zone 10", entered("Zone 10"), zone, "10"},
      {"a name without the word", entered("Mine"), zone, "Mine"},
      {"the word without its space", entered("Zone"), zone, "Zone"},
      {"every occurrence goes", entered("Zone Zone 2"), zone, "2"},
      {"pickaxe level 0 loaded", [] { Lodestride::Building_ToolUpgrade::OnLevelSet.Invoke(0); }, level, "LVL 1"},
      {"a pickaxe upgrade to level 3",
       [&] {
         pickaxe.Set(3, 14.0);
         Lodestride::Building_Upgradable::OnUpgrade.Invoke(pickaxe);
       },
       level, "LVL 4"},
      {"a backpack upgrade",
       [&] {
         // The same event carries upgrades of different kinds, so the HUD has to tell them apart
         // by their data. Taken for a pickaxe, this level 7 would show "LVL 8".
         backpack.Set(7, 30);
         Lodestride::Building_Upgradable::OnUpgrade.Invoke(backpack);
       },
       level, "LVL 4"},
      {"an idle-miner upgrade",
       [&] {
         // Level 9 would show "LVL 10" if it reached the pickaxe text.
         idleMiner.Set(9, "12/min", "Ore02");
         Lodestride::Building_Upgradable::OnUpgrade.Invoke(idleMiner);
       },
       level, "LVL 4"},
      {"a backpack of 25", [] { Lodestride::Building_StackCapacity::OnStackCapacityChanged.Invoke(25); },
       [this] { return hud->capacityTxt->text; }, "/ 25"},
  };
  for (const Case& c : cases) {
    c.announce();
    EXPECT_EQ(c.shown(), c.expected) << c.what;
  }
}

TEST_F(Hud, TheGaugeFillsWithTheMinedShareAndEmptiesForOneThatIsNoNumber) {
  MakeHud();
  // Filled first, so that the 0 expected later has to come from the bad share and not from a gauge
  // that was empty from the start.
  Zone::OnPctOfBlocksChanged.Invoke(0.375f);
  EXPECT_FLOAT_EQ(hud->zoneCompletionFillImg->FillAmount(), 0.375f);
  Zone::OnPctOfBlocksChanged.Invoke(std::numeric_limits<float>::quiet_NaN());
  EXPECT_FLOAT_EQ(hud->zoneCompletionFillImg->FillAmount(), 0.0f);
}

TEST_F(Hud, TheCapacityLooksFollowAFullBackpackAndOnlyTheMagnetsEnd) {
  MakeHud();
  struct Step {
    const char* what;
    std::function<void()> announce;
    bool stackFull;
    bool magnet;
  };
  // The steps build on one another. The magnet is running when the speed and double-ore boosts end
  // through the same event, so a handler that ignored the kind of boost would switch the look off
  // two steps early.
  const std::vector<Step> steps = {
      {"the backpack fills", [] { Miner::OnMaxCapacityReached.Invoke(); }, true, false},
      {"the magnet starts", [] { Miner::OnMagnetBoostStarted.Invoke(30); }, true, true},
      {"the speed boost ends", [] { Miner::OnBuffEnded.Invoke(SpecialEffectType::Speed); }, true, true},
      {"the double-ore boost ends", [] { Miner::OnBuffEnded.Invoke(SpecialEffectType::DoubleOres); }, true, true},
      {"ores are sold", [] { Miner::OnMaxCapacityLiberated.Invoke(); }, false, true},
      {"the magnet ends", [] { Miner::OnBuffEnded.Invoke(SpecialEffectType::Magnet); }, false, false},
  };
  for (const Step& step : steps) {
    step.announce();
    // Both looks are read after each step, which also catches a step that changes the wrong one.
    EXPECT_EQ(CapacityLook(CanvasManager::kStackFullBool), step.stackFull) << step.what;
    EXPECT_EQ(CapacityLook(CanvasManager::kMagnetBool), step.magnet) << step.what;
  }
}

// ---- Banner, key, widgets at creation --------------------------------------------------------

TEST_F(Hud, CreationSwitchesTheGameScreenOnAndTheBannerAndKeyOff) {
  MakeHud();
  EXPECT_TRUE(hud->gameScreenObj->ActiveSelf());
  EXPECT_FALSE(hud->newZoneObj->ActiveSelf());
  EXPECT_FALSE(hud->keyCollectedUIObj->ActiveSelf());
}

TEST_F(Hud, TheNewZoneBannerStaysForItsTimeOfGameSeconds) {
  MakeHud();
  Lodestride::LevelManager::OnNewZoneDiscovered.Invoke();
  EXPECT_TRUE(hud->newZoneObj->ActiveSelf());
  // 48 frames reach 2.4 seconds and the 4 below reach 2.6. Keeping two frames on either side of
  // 2.5 stops small float errors in the summed time from deciding the result.
  Seconds(2.4f);
  EXPECT_TRUE(hud->newZoneObj->ActiveSelf());
  Seconds(0.2f);
  EXPECT_FALSE(hud->newZoneObj->ActiveSelf());
}

TEST_F(Hud, TheKeyIndicatorShowsWhileTheZoneHasDroppedAKey) {
  MakeHud();
  // The first number is the keys dropped so far. The zero comes last, when the indicator is
  // already on, so it tests the switching off.
  const std::vector<std::pair<int, bool>> counts = {{1, true}, {3, true}, {0, false}};
  for (const auto& [dropped, shown] : counts) {
    Zone::OnZoneKeyCountChanged.Invoke(dropped, 3);
    EXPECT_EQ(hud->keyCollectedUIObj->ActiveSelf(), shown) << dropped << " of 3 keys";
  }
}

TEST_F(Hud, TheCanvasIsRenderedByTheCameraTaggedForIt) {
  MakeHud();
  // The fixture does not set worldCamera, so the value must come from the HUD's search by tag.
  EXPECT_EQ(canvas->worldCamera.Get(), canvasCamera);
}

TEST_F(Hud, WithoutACanvasCameraOneLineSaysSoAndTheRestIsSetUp) {
  MakeHud(false);
  EXPECT_EQ(canvas->worldCamera.Get(), nullptr);
  // An exact count works because the log is cleared at the start of each test.
  EXPECT_EQ(Engine::Log::Count(Engine::LogLevel::Warning), 1);
  EXPECT_TRUE(Engine::Log::Contains("[CanvasManager] No camera tagged \"CanvasCamera\""));
  EXPECT_TRUE(hud->gameScreenObj->ActiveSelf());
  EXPECT_FALSE(ButtonShown()) << "the steps after the camera still run: no fossil yet, no museum button";
}

TEST_F(Hud, ASecondHudRemovesItselfWithoutFollowingAnything) {
  MakeHud();
  // The first HUD is already subscribed, so the counts are taken now and must come out unchanged.
  const size_t entered = Zone::OnPlayerEnteredZone.Count();
  const size_t pressed = JoystickInputManager::onPointerDown.Count();
  // Added outside a load and checked with no frame in between, so the removal must be complete
  // when AddComponent returns. The reference serves only to build the Ref, which reads as empty
  // once its component is gone.
  auto& second = scene.CreateObject("Hud 2").AddComponent<CanvasManager>();
  Engine::Ref<CanvasManager> ref(&second);
  EXPECT_FALSE(ref) << "the newcomer's component is gone";
  EXPECT_EQ(CanvasManager::Instance(), hud);
  EXPECT_EQ(Zone::OnPlayerEnteredZone.Count(), entered);
  EXPECT_EQ(JoystickInputManager::onPointerDown.Count(), pressed);
}

TEST_F(Hud, ADestroyedHudFollowsNothing) {
  MakeHud();
  // Each entry reads the live number of subscribers, so the same function serves before and after
  // the HUD is destroyed.
  const std::vector<std::pair<const char*, std::function<size_t()>>> events = {
      {"zone entered", [] { return Zone::OnPlayerEnteredZone.Count(); }},
      {"upgrade", [] { return Lodestride::Building_Upgradable::OnUpgrade.Count(); }},
      {"backpack full", [] { return Miner::OnMaxCapacityReached.Count(); }},
      {"fossil collected", [] { return Lodestride::FossilCollectedUI::OnFossilCollected.Count(); }},
      {"museum closed", [] { return Lodestride::MuseumUI::OnHide.Count(); }},
      {"joystick pressed", [] { return JoystickInputManager::onPointerDown.Count(); }},
  };
  std::vector<size_t> before;
  for (const auto& event : events) before.push_back(event.second());
  // Destroys the component alone and runs no frame, so a subscription dropped only at the next
  // frame would fail.
  Engine::Destroy(*hud);
  for (size_t i = 0; i < events.size(); ++i) {
    // One less means the HUD held exactly one subscription to the event. Had it held none, the
    // count would be unchanged and the check would fail.
    EXPECT_EQ(events[i].second(), before[i] - 1) << events[i].first << ": unsubscribed at once, not left to be skipped";
  }
}

// ---- Museum button and rewards ---------------------------------------------------------------

TEST_F(Hud, TheMuseumButtonWaitsForTheFirstFossil) {
  struct Case {
    const char* what;
    bool firstFossil;
    int rewards;
    bool button;
    bool dot;
  };
  const Case cases[] = {{"no fossil yet", false, 0, false, false},
                        {"a fossil found, its reward claimed", true, 0, true, false},
                        {"a fossil found, two rewards waiting", true, 2, true, true}};
  for (const Case& c : cases) {
    // The order matters: old objects go first, then the preferences are cleared, then the case's
    // values are written, and only then is the HUD made to read them. Writing before DeleteAll
    // would lose the values.
    scene.DestroyAllObjects();
    Engine::Prefs::DeleteAll();
    Lodestride::GroundFossil::SetFirstFossilCollected(c.firstFossil);
    SaveSystem::SetInt(SaveKeys::FossilRewards, c.rewards);
    MakeHud();
    EXPECT_EQ(ButtonShown(), c.button) << c.what;
    EXPECT_EQ(DotShown(), c.dot) << c.what;
  }
}

TEST_F(Hud, CollectingTheFirstFossilShowsTheButtonAndLightsTheDot) {
  MakeHud();
  // Without this, a button that was on from the start would pass the checks below.
  ASSERT_FALSE(ButtonShown());
  // The event alone is raised; the first-fossil flag is not set by the test. The stored count goes
  // from nothing to 1 because the HUD counts the fossil itself.
  Lodestride::FossilCollectedUI::OnFossilCollected.Invoke();
  EXPECT_EQ(CanvasManager::FossilRewards(), 1);
  EXPECT_TRUE(ButtonShown());
  EXPECT_TRUE(DotShown());
}

TEST_F(Hud, FossilRewardsAreNeverStoredBelowZero) {
  struct Case {
    const char* what;
    int before;
    int set;
    int stored;
    bool dot;
  };
  // The limit applies to the new value, not to the change: -5 to -4 is a step up but still below
  // zero, so 0 is stored.
  const Case cases[] = {{"the last reward claimed", 1, 0, 0, false},
                        {"more claimed than waited", 1, -2, 0, false},
                        {"a damaged count set again", -5, -4, 0, false},
                        {"one left of three", 3, 1, 1, true}};
  for (const Case& c : cases) {
    scene.DestroyAllObjects();
    Engine::Prefs::DeleteAll();
    Lodestride::GroundFossil::SetFirstFossilCollected(true);
    SaveSystem::SetInt(SaveKeys::FossilRewards, c.before);
    MakeHud();
    CanvasManager::SetFossilRewards(c.set);
    // Read straight from the save, because a getter that limits the value could hide a negative
    // number in storage.
    EXPECT_EQ(SaveSystem::GetInt(SaveKeys::FossilRewards), c.stored) << c.what;
    EXPECT_EQ(DotShown(), c.dot) << c.what;
    EXPECT_TRUE(ButtonShown()) << c.what << ": claiming never hides the button";
  }
}

TEST_F(Hud, WithNoLiveHudFossilRewardsAreStoredAndNoWidgetIsTouched) {
  // SetFossilRewards is static and must store the value even when there is no HUD to redraw.
  CanvasManager::SetFossilRewards(2);
  EXPECT_EQ(CanvasManager::FossilRewards(), 2) << "before any HUD";
  MakeHud();
  // The references are taken while the HUD still exists. Destroying the component leaves the
  // widgets' objects alive, so they can be checked afterwards.
  SceneObject& dot = *hud->museumNotification;
  SceneObject& button = hud->museumButton->Owner();
  // Both are switched off by hand, so that a late refresh from the destroyed HUD would show by
  // turning them on again.
  button.SetActive(false);
  dot.SetActive(false);
  Engine::Destroy(*hud);
  Lodestride::FossilCollectedUI::OnFossilCollected.Invoke();
  EXPECT_EQ(CanvasManager::FossilRewards(), 2) << "a destroyed HUD counts no fossil";
  CanvasManager::SetFossilRewards(5);
  EXPECT_EQ(CanvasManager::FossilRewards(), 5);
  EXPECT_FALSE(button.ActiveSelf());
  EXPECT_FALSE(dot.ActiveSelf());
}

TEST_F(Hud, TheMuseumButtonOpensTheMuseumAndComesBackWhenItCloses) {
  Lodestride::GroundFossil::SetFirstFossilCollected(true);
  SaveSystem::SetInt(SaveKeys::FossilRewards, 1);
  MakeHud();
  // Asserted, because the checks that follow mean nothing unless the click was taken.
  ASSERT_TRUE(hud->museumButton->Click());
  EXPECT_EQ(museumsOpened, 1);
  EXPECT_TRUE(museum->isOpen);
  EXPECT_FALSE(ButtonShown()) << "hidden while the museum is open";
  // The closing event is raised directly, so this covers only how the HUD answers it, not how the
  // museum closes.
  Lodestride::MuseumUI::OnHide.Invoke();
  EXPECT_TRUE(ButtonShown());
  EXPECT_TRUE(DotShown()) << "the reward still waits";
}

// ---- The joystick hint -----------------------------------------------------------------------

TEST_F(Hud, TheHintGoesTwoSecondsAfterTheFirstPressAndNeverComesBack) {
  MakeHud();
  ASSERT_TRUE(hint->ActiveSelf());
  JoystickInputManager::onPointerDown.Invoke();
  EXPECT_EQ(JoystickInputManager::onPointerDown.Count(), 0u) << "the first press is the only one heard";
  // 38 frames make 1.9 seconds and the 4 below make 2.1, one check on each side of the two-second
  // delay.
  Seconds(1.9f);
  EXPECT_TRUE(hint->ActiveSelf());
  // The hint counts as shown only once it has gone. Saving at the press would lose it for a player
  // who leaves during the delay.
  EXPECT_EQ(SaveSystem::GetInt(SaveKeys::Tutorial2Shown), 0);
  Seconds(0.2f);
  EXPECT_FALSE(hint->ActiveSelf());
  EXPECT_EQ(SaveSystem::GetInt(SaveKeys::Tutorial2Shown), 1);
  EXPECT_EQ(hintsFinished, 1);

  // The objects go but the preferences stay, as when the game is started again. The new hint is
  // created switched on, so finding it off shows that the saved flag was read.
  scene.DestroyAllObjects();
  MakeHud();
  EXPECT_FALSE(hint->ActiveSelf()) << "the next start";
  EXPECT_EQ(JoystickInputManager::onPointerDown.Count(), 0u) << "no press is listened for";
  EXPECT_EQ(hintsFinished, 1);
}

TEST_F(Hud, LeavingTheSceneDuringTheHintsDelayKeepsItForNextTime) {
  MakeHud();
  JoystickInputManager::onPointerDown.Invoke();
  Seconds(1.0f);
  Engine::Destroy(hud->Owner());
  // This brings the time since the press to 3 seconds, well past the delay, so a timer that
  // outlived the HUD would have fired.
  Seconds(2.0f);
  EXPECT_EQ(SaveSystem::GetInt(SaveKeys::Tutorial2Shown), 0);
  EXPECT_EQ(hintsFinished, 0) << "nothing runs for the destroyed HUD";
  EXPECT_TRUE(hint->ActiveSelf());
}

TEST_F(Hud, AHudDestroyedBeforeAnyPressStopsListeningForIt) {
  MakeHud();
  // The HUD is the only listener, which makes the 0 below exact.
  ASSERT_EQ(JoystickInputManager::onPointerDown.Count(), 1u);
  Engine::Destroy(*hud);
  EXPECT_EQ(JoystickInputManager::onPointerDown.Count(), 0u);
}

}  // namespace
