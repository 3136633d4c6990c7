// The bot and the screens over the level: it taps to play before it walks, closes any screen
// that opens later by the button the screen shows, once a frame, and leaves alone what a player
// could not press: a button greyed out, one under a locked panel, one on a closed screen.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/sim_runner.h"
#include "autoplay/autoplay_bot.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/platform/joystick.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "miner/joystick_input_manager.h"
#include "ui/screens/screen_ui.h"
#include "ui/screens/tap_to_play.h"

namespace {

using Engine::SceneObject;
using Lodestride::AutoplayBot;
using Lodestride::ScreenUI;
using Lodestride::TapToPlay;

const std::string kContent = LODESTRIDE_SOURCE_DIR "/content";

class OpenScreens : public testing::Test {
 protected:
  OpenScreens() { scene.MakeActive(); }

  /// A closed screen whose one part holds a button that closes it.
  ScreenUI& MakeClosableScreen(const std::string& name) {
    SceneObject& root = scene.CreateObject(name);
    ScreenUI& screen = root.AddComponent<ScreenUI>();
    SceneObject& close = scene.CreateObject("Close", &root.GetTransform());
    close.AddComponent<Engine::Button>().onClick.Subscribe([&screen] { screen.Hide(); }, &screen);
    screen.Hide();
    return screen;
  }
  TapToPlay& MakeTapToPlay() {
    SceneObject& root = scene.CreateObject("TapToPlay");
    SceneObject& target = scene.CreateObject("TapTarget", &root.GetTransform());
    TapToPlay& screen = root.AddComponent<TapToPlay>();
    screen.tapTarget = &target.AddComponent<Engine::Button>();
    return screen;
  }
  void MakeStick() { stick = &scene.CreateObject("Joystick").AddComponent<Engine::Joystick>(); }

  Engine::Scene scene{"Mine"};
  Engine::Joystick* stick = nullptr;
};

TEST_F(OpenScreens, TheBotTapsToPlayOnceAndClosesAScreenThatOpensLater) {
  scene.BeginLoad();
  MakeStick();
  TapToPlay& start = MakeTapToPlay();
  ScreenUI& fossil = MakeClosableScreen("FossilScreen");
  scene.FinishLoad();
  int tapped = 0;
  TapToPlay::OnTapped.Subscribe([&tapped] { ++tapped; });
  AutoplayBot bot(scene, *stick);

  bot.Step();
  EXPECT_EQ(tapped, 1);
  EXPECT_FALSE(start.isOpen);
  for (int i = 0; i < 5; ++i) bot.Step();
  EXPECT_EQ(bot.ScreenTaps(), 1) << "nothing open, nothing pressed";

  fossil.Show();
  bot.Step();
  EXPECT_FALSE(fossil.isOpen);
  EXPECT_EQ(bot.ScreenTaps(), 2);
  EXPECT_EQ(tapped, 1);
}

Engine::Button& CloseButton(const ScreenUI& screen) {
  return *screen.GetTransform().Children().front()->Owner().GetComponent<Engine::Button>();
}

TEST_F(OpenScreens, TheBotPressesOnlyWhatAPlayerCouldPress) {
  struct Case {
    const char* what;
    void (*lock)(ScreenUI& screen);
  };
  const Case cases[] = {
      {"a greyed-out button", [](ScreenUI& screen) { CloseButton(screen).interactable = false; }},
      {"a button under a locked panel",
       [](ScreenUI& screen) { CloseButton(screen).Owner().AddComponent<Engine::CanvasGroup>().interactable = false; }},
      {"a button on a closed screen's own object",
       [](ScreenUI& screen) {
         screen.Owner().AddComponent<Engine::Button>();
         screen.Hide();
       }},
  };
  for (const Case& c : cases) {
    scene.DestroyAllObjects();
    scene.BeginLoad();
    MakeStick();
    ScreenUI& screen = MakeClosableScreen("Letter");
    scene.FinishLoad();
    screen.Show();
    c.lock(screen);
    AutoplayBot bot(scene, *stick);
    bot.Step();
    EXPECT_EQ(bot.ScreenTaps(), 0) << c.what;
  }
}

// The shipped level opens on its tap-to-play screen: the bot's first touch is the tap.
TEST(OpenScreensOfTheShippedLevel, TheBotTapsToPlayBeforeItFirstTouchesTheStick) {
  Lodestride::SimOptions options;
  options.content = kContent;
  options.saveDir.clear();
  Lodestride::SimRunner runner(options);
  ASSERT_THAT(runner.Start(), testing::IsEmpty());
  // Heard from now on: a start begins as a new process would, with nobody listening.
  std::vector<std::string> touches;
  TapToPlay::OnTapped.Subscribe([&touches] { touches.push_back("tap to play"); });
  Lodestride::JoystickInputManager::onPointerDown.Subscribe([&touches] { touches.push_back("stick"); });
  runner.Play(60);
  ASSERT_GE(touches.size(), 2u);
  EXPECT_EQ(touches[0], "tap to play");
  EXPECT_EQ(touches[1], "stick");
  EXPECT_EQ(std::count(touches.begin(), touches.end(), "tap to play"), 1);
  EXPECT_EQ(runner.Bot().ScreenTaps(), 1);
  EXPECT_TRUE(runner.Finish());
}

}  // namespace
