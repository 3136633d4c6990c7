// The haptics button: its two looks and the mute switch it flips.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/ui/button.h"
#include "feedback/haptics_button.h"
#include "tests/feedback/vibration_fixture.h"

namespace {

using Engine::HapticFeedback;
using Engine::Haptics;
using FeedbackTests::VibrationFixture;
using QuilHaptics::HapticsButton;
using QuilHaptics::QuilHapticsVibrator;
using QuilHaptics::VibrationData;

// Clicks the haptics button and follows the effect in three places: its own hapticsOn flag, the
// active state of the two look objects, and the vibrator's mustVibrate. The looks are made once
// per test in the fixture's scene, and AddButton ties them to a new button. Clicks come either
// straight from the button's Click or through an Engine::Button on the same object.
class HapticsButtonTest : public VibrationFixture {
 protected:
  HapticsButton& AddButton() {
    auto& object = scene.CreateObject("Haptics Button");
    auto& button = object.AddComponent<HapticsButton>();
    button.buttonOn = &on;
    button.buttonOff = &off;
    // A new button starts with haptics on, so its off look is hidden to match before the first
    // click swaps the two.
    off.SetActive(false);
    return button;
  }

  Engine::SceneObject& on = scene.CreateObject("On");
  Engine::SceneObject& off = scene.CreateObject("Off");
};

TEST_F(HapticsButtonTest, ClickSwapsTheLooksAndMutesThenUnmutes) {
  auto& vibrator = AddVibrator();
  auto& button = AddButton();

  button.Click();
  EXPECT_FALSE(button.hapticsOn);
  EXPECT_FALSE(on.ActiveSelf());
  EXPECT_TRUE(off.ActiveSelf());
  EXPECT_FALSE(vibrator.mustVibrate);

  button.Click();
  EXPECT_TRUE(button.hapticsOn);
  EXPECT_TRUE(on.ActiveSelf());
  EXPECT_FALSE(off.ActiveSelf());
  EXPECT_TRUE(vibrator.mustVibrate);
}

TEST_F(HapticsButtonTest, AClickOnTheButtonOfItsObjectFlipsTheSwitch) {
  auto& vibrator = AddVibrator();
  auto& object = scene.CreateObject("Vibration");
  auto& press = object.AddComponent<Engine::Button>();
  auto& button = object.AddComponent<HapticsButton>();
  button.buttonOn = &on;
  button.buttonOff = &off;

  ASSERT_TRUE(press.Click());
  EXPECT_FALSE(vibrator.mustVibrate);
  EXPECT_TRUE(off.ActiveSelf());
  // The first press muted the vibrator. If the removed component still listened, the next press
  // would turn mustVibrate back to true.
  scene.Destroy(button);
  press.Click();
  EXPECT_FALSE(vibrator.mustVibrate) << "a removed switch no longer hears the button";
}

TEST_F(HapticsButtonTest, MutedGameStaysSilentUntilTheNextClick) {
  AddVibrator();
  AddPreset("ButtonClickUI", VibrationData{.haptic = HapticFeedback::Selection});
  auto& button = AddButton();

  button.Click();
  QuilHapticsVibrator::VibrateWithDB("ButtonClickUI", &caller, false);
  EXPECT_EQ(Haptics::PulseCount(), 0u);
  // A muted call is normal play and not a mistake, so it must leave no log line either.
  EXPECT_TRUE(Engine::Log::Lines().empty());

  button.Click();
  QuilHapticsVibrator::VibrateWithDB("ButtonClickUI", &caller, false);
  EXPECT_EQ(Haptics::PulseCount(), 1u);
}

TEST_F(HapticsButtonTest, ButtonWithoutLooksOrVibratorStillTracksItsState) {
  // Neither looks nor a vibrator are set up here, so a click has just the flag to flip and must
  // cope with the rest being absent.
  auto& button = scene.CreateObject("Bare Button").AddComponent<HapticsButton>();
  button.Click();
  EXPECT_FALSE(button.hapticsOn);
  button.Click();
  EXPECT_TRUE(button.hapticsOn);
}

}  // namespace
