// The screens' shared rule: a screen opens and closes through its children, opening any screen
// closes those that must not stay under another, and the tap-to-play screen is open from the
// first frame and takes exactly one tap.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/ui/button.h"
#include "ui/screens/screen_ui.h"
#include "ui/screens/tap_to_play.h"

namespace {

using Engine::SceneObject;
using Lodestride::ScreenUI;
using Lodestride::TapToPlay;

/// A screen that closes itself whenever another opens, as the fossil and reward screens do.
class GivingWayScreen : public ScreenUI {
 public:
  void OnCreate() override {
    OnMustHideOpenScreens.Subscribe([this] { Hide(); }, this);
  }
};

class Screens : public testing::Test {
 protected:
  Screens() { scene.MakeActive(); }

  /// A screen of type T with two parts, made as a loaded scene makes it.
  template <class T>
  T& MakeScreen(const std::string& name) {
    SceneObject& root = scene.CreateObject(name);
    scene.CreateObject("Panel", &root.GetTransform()).SetActive(false);
    scene.CreateObject("Close", &root.GetTransform()).SetActive(false);
    return root.AddComponent<T>();
  }
  static std::vector<bool> PartsShown(const ScreenUI& screen) {
    std::vector<bool> shown;
    for (const Engine::Transform* part : screen.GetTransform().Children()) shown.push_back(part->Owner().ActiveSelf());
    return shown;
  }

  Engine::Scene scene{"Mine"};
};

TEST_F(Screens, ShowingAScreenClosesEveryOtherOpenScreenThatGivesWay) {
  scene.BeginLoad();
  GivingWayScreen& fossil = MakeScreen<GivingWayScreen>("Fossil");
  GivingWayScreen& reward = MakeScreen<GivingWayScreen>("Reward");
  ScreenUI& letter = MakeScreen<ScreenUI>("Letter");
  scene.FinishLoad();
  letter.Show();
  fossil.Show();
  ASSERT_TRUE(letter.isOpen && fossil.isOpen);
  reward.Show();
  EXPECT_TRUE(reward.isOpen) << "the screen that opens stays open, though it gives way too";
  EXPECT_THAT(PartsShown(reward), testing::ElementsAre(true, true));
  EXPECT_FALSE(fossil.isOpen);
  EXPECT_THAT(PartsShown(fossil), testing::ElementsAre(false, false));
  EXPECT_TRUE(letter.isOpen) << "a screen that does not give way stays open under the new one";
  EXPECT_TRUE(fossil.Owner().ActiveSelf()) << "a closed screen's own object stays on, listening";
}

TEST_F(Screens, TapToPlayIsOpenFromTheStartAndTwoTapsRaiseOnTappedOnce) {
  scene.BeginLoad();
  TapToPlay& screen = MakeScreen<TapToPlay>("TapToPlay");
  SceneObject& target = scene.CreateObject("TapTarget", &screen.GetTransform());
  screen.tapTarget = &target.AddComponent<Engine::Button>();
  scene.FinishLoad();
  int tapped = 0;
  TapToPlay::OnTapped.Subscribe([&tapped] { ++tapped; });
  EXPECT_TRUE(screen.waitingForTap);
  EXPECT_THAT(PartsShown(screen), testing::ElementsAre(true, true, true));

  screen.tapTarget->Click();
  EXPECT_EQ(tapped, 1);
  EXPECT_FALSE(screen.isOpen);
  EXPECT_THAT(PartsShown(screen), testing::ElementsAre(false, false, false));
  screen.HandleTap();
  EXPECT_EQ(tapped, 1) << "a second tap raises nothing";
}

}  // namespace
