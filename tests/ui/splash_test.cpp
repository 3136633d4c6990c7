// The start-up logos: each fades in, holds and fades out on game time, the sequence is announced
// at its start and its end, the loading screen follows the pause, and a fade of no length is
// skipped with a warning instead of never ending.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/ui/canvas_group.h"
#include "tests/support/log_capture.h"
#include "ui/splash_logo.h"

namespace {

using Quillon::SplashLogo;
using Quillon::SplashScreenController;

/// An eighth of a second: the fades' steps add up without rounding.
constexpr float kFrame = 0.125f;

class Splash : public testing::Test {
 protected:
  Splash() {
    scene.MakeActive();
    scene.BeginLoad();
    root = &scene.CreateObject("Splash");
    loader = &scene.CreateObject("Loader");
    loader->SetActive(false);
    SplashScreenController::OnSplashScreenStarted.Subscribe([this] { events.push_back("started " + Now()); });
    SplashScreenController::OnAllLogosShowed.Subscribe([this] { events.push_back("showed " + Now()); });
  }

  SplashLogo& AddLogo(float fadeDuration) {
    Engine::SceneObject& object = scene.CreateObject("Logo" + std::to_string(logos.size()), &root->GetTransform());
    SplashLogo& logo = object.AddComponent<SplashLogo>();
    logo.canvas = &object.AddComponent<Engine::CanvasGroup>();
    logo.fadeDuration = fadeDuration;
    logos.push_back(&logo);
    return logo;
  }

  /// Finishes loading the scene with the controller over the logos added so far, and plays the
  /// first frame.
  void Load(float secondsAfterLogos = 0.5f) {
    SplashScreenController& controller = root->AddComponent<SplashScreenController>();
    for (SplashLogo* logo : logos) controller.splashLogos.emplace_back(logo);
    controller.secondsAfterLogosToLoad = secondsAfterLogos;
    controller.screenLoader = loader;
    scene.FinishLoad();
    // The sequence starts with the first frame: game time counts from there.
    scene.Frame(kFrame);
  }

  /// Plays frames until `seconds` of game time have passed since the load.
  void PlayUntil(float seconds) {
    while (played + kFrame / 2 < seconds) {
      scene.Frame(kFrame);
      played += kFrame;
    }
  }
  float Alpha(int logo) const { return logos[logo]->canvas->Alpha(); }
  std::string Now() const { return std::to_string(played); }

  Engine::Scene scene{"Splash"};
  Engine::SceneObject* root = nullptr;
  Engine::SceneObject* loader = nullptr;
  std::vector<SplashLogo*> logos;
  std::vector<std::string> events;
  float played = 0.0f;
};

TEST_F(Splash, OneLogoFadesInForASecondHoldsTwoAndFadesOutForOne) {
  AddLogo(1.0f);
  Load();
  EXPECT_EQ(Alpha(0), 0.0f);
  PlayUntil(0.5f);
  EXPECT_FLOAT_EQ(Alpha(0), 0.5f);
  PlayUntil(1.0f);
  // The fade sets its alpha before it steps on, so it ends one step short of 1 and holds there.
  EXPECT_FLOAT_EQ(Alpha(0), 1.0f - kFrame);
  PlayUntil(3.0f - kFrame);
  EXPECT_FLOAT_EQ(Alpha(0), 1.0f - kFrame) << "held for two seconds";
  PlayUntil(3.5f);
  EXPECT_GT(Alpha(0), 0.0f);
  EXPECT_LT(Alpha(0), 1.0f - kFrame) << "fading out";
  PlayUntil(4.25f);
  EXPECT_EQ(Alpha(0), 0.0f);
  ASSERT_THAT(events, testing::SizeIs(2));
  EXPECT_EQ(events[0], "started " + std::to_string(0.0f));
  EXPECT_NEAR(std::stof(events[1].substr(7)), 4.0f, kFrame + 1e-4f);
}

TEST_F(Splash, LogosRunOneAfterAnotherThenTheLoaderFollowsThePause) {
  AddLogo(1.0f);
  AddLogo(1.0f);
  Load(0.5f);
  PlayUntil(2.0f);
  EXPECT_GT(Alpha(0), 0.5f);
  EXPECT_EQ(Alpha(1), 0.0f) << "the second waits for the first";
  PlayUntil(5.0f);
  EXPECT_EQ(Alpha(0), 0.0f);
  EXPECT_GT(Alpha(1), 0.0f);
  PlayUntil(8.25f);
  ASSERT_THAT(events, testing::SizeIs(2));
  EXPECT_FALSE(loader->ActiveSelf()) << "the pause after the logos has not passed";
  PlayUntil(9.0f);
  EXPECT_TRUE(loader->ActiveSelf());
}

TEST_F(Splash, AnEmptyListAnnouncesBothInTheSameFrame) {
  Load(0.0f);
  EXPECT_THAT(events, testing::ElementsAre("started " + Now(), "showed " + Now()));
  PlayUntil(0.25f);
  EXPECT_TRUE(loader->ActiveSelf());
}

TEST_F(Splash, AFadeOfNoLengthIsSkippedWithAWarningNeverAHang) {
  const float cases[] = {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(),
                         std::numeric_limits<float>::infinity()};
  for (const float fade : cases) {
    SplashLogo& logo = AddLogo(fade);
    EXPECT_THAT(logo.Problems(), testing::ElementsAre(testing::HasSubstr("SplashLogo.fadeDuration")))
        << "fadeDuration " << fade;
  }
  logos.erase(logos.begin() + 1, logos.end());
  logos.front()->fadeDuration = 0.0f;
  Load();
  EXPECT_EQ(Alpha(0), 1.0f) << "shown at once";
  PlayUntil(2.25f);
  EXPECT_EQ(Alpha(0), 0.0f) << "gone after its hold";
  EXPECT_THAT(events, testing::SizeIs(2));
  EXPECT_THAT(TestSupport::LogTexts(), testing::Contains(testing::HasSubstr("[SplashLogo] fadeDuration is 0")));
}

TEST(SplashLogoCheck, AFadeWithALengthHasNoProblem) {
  Engine::Scene scene{"Splash"};
  SplashLogo& logo = scene.CreateObject("Logo").AddComponent<SplashLogo>();
  EXPECT_THAT(logo.Problems(), testing::IsEmpty());
}

}  // namespace
