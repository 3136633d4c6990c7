// The sound button: its two looks follow the sound player's switch, a click flips it and turns
// every effect off or on, the page sets it for every button at once, and the buttons' click
// sound plays on the ring while sound is on.
#include <gtest/gtest.h>

#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "feedback/audio/button_click_sound.h"
#include "feedback/audio/lodestride_audios.h"
#include "feedback/audio/sound_button.h"
#include "tests/feedback/audio_fixture.h"

namespace {

using Lodestride::Audio::ButtonClickSound;
using Lodestride::Audio::LodestrideAudios;
using Lodestride::Audio::SoundButton;

class SoundButtonTest : public FeedbackTests::AudioFixture {
 protected:
  void SetUp() override {
    AudioFixture::SetUp();
    AddList("Mine", 1);
    manager.buttonSound = &AddClip("Click");
    scene.CreateObject("Audio").AddComponent<LodestrideAudios>().audioManager = &manager;
  }

  /// A "Sound" button as the canvas has it: a Button, the switch and the click, with its looks.
  SoundButton& AddButton(const std::string& name = "Sound") {
    Engine::SceneObject& object = scene.CreateObject(name);
    object.AddComponent<Engine::Button>();
    auto& button = object.AddComponent<SoundButton>();
    object.AddComponent<ButtonClickSound>();
    button.buttonOn = &scene.CreateObject(name + " On", &object.GetTransform());
    button.buttonOff = &scene.CreateObject(name + " Off", &object.GetTransform());
    return button;
  }

  static bool Shows(const SoundButton& button, bool on) {
    return button.buttonOn->ActiveSelf() == on && button.buttonOff->ActiveSelf() == !on;
  }

  static Engine::Button& Press(SoundButton& button) { return *button.GetComponent<Engine::Button>(); }
};

TEST_F(SoundButtonTest, ItShowsTheSwitchOnceItRuns) {
  manager.SetEnable(false);
  SoundButton& button = AddButton();
  scene.Frame(0.02f);
  EXPECT_TRUE(Shows(button, false));
}

TEST_F(SoundButtonTest, AClickSilencesEverySoundAndTheNextBringsThemBack) {
  SoundButton& button = AddButton();
  scene.Frame(0.02f);
  ASSERT_TRUE(Shows(button, true));

  ASSERT_TRUE(Press(button).Click());
  EXPECT_FALSE(manager.IsEnabled());
  EXPECT_TRUE(Shows(button, false));
  manager.Play("Mine");
  EXPECT_TRUE(Plays().empty()) << "no click either, on the way off";

  ASSERT_TRUE(Press(button).Click());
  EXPECT_TRUE(manager.IsEnabled());
  EXPECT_TRUE(Shows(button, true));
  manager.Play("Mine");
  const std::vector<Engine::OneShot> plays = Plays();
  ASSERT_EQ(plays.size(), 2u);
  EXPECT_EQ(plays[0].clip, "Click") << "the click of the button that turned sound on";
  EXPECT_EQ(plays[1].songKey, "Mine");
}

TEST_F(SoundButtonTest, SettingTheSwitchShowsItOnEveryButton) {
  SoundButton& first = AddButton("Sound");
  SoundButton& second = AddButton("Settings Sound");
  scene.Frame(0.02f);
  SoundButton::SetSoundOn(scene, false);
  EXPECT_FALSE(SoundButton::SoundOn());
  EXPECT_TRUE(Shows(first, false));
  EXPECT_TRUE(Shows(second, false));
  SoundButton::SetSoundOn(scene, true);
  EXPECT_TRUE(SoundButton::SoundOn());
  EXPECT_TRUE(Shows(first, true));
  EXPECT_TRUE(Shows(second, true));
}

TEST_F(SoundButtonTest, AButtonWithoutLooksStillFlipsTheSwitch) {
  auto& bare = scene.CreateObject("Bare").AddComponent<SoundButton>();
  bare.Click();
  EXPECT_FALSE(manager.IsEnabled());
  bare.Click();
  EXPECT_TRUE(manager.IsEnabled());
}

}  // namespace
