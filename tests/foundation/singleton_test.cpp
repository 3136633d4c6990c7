// Scene services: the lazily made singleton, the found-not-made instance and self-claiming
// services, and their reset between runs.
#include <gtest/gtest.h>

#include "engine/core/scene.h"
#include "foundation/singleton.h"
#include "tests/support/probe.h"

namespace {

using Engine::Scene;

class AudioService : public QuilResources::QuilUtils::Singleton<AudioService> {
 public:
  // This text, not the C++ class name, becomes the name of the object made for the singleton,
  // followed by " (Singleton)".
  static const char* FullTypeName() { return "Lodestride.Audio.LodestrideAudios"; }
};

class CoinService : public Lodestride::BaseInstance<CoinService> {};

class LevelService : public Lodestride::SingletonClaim<LevelService> {
 public:
  bool setUpDone = false;
  void OnCreate() override {
    // A failed claim means another instance already holds the place, so OnCreate must leave before
    // any set-up; otherwise two services would both be set up.
    if (!ClaimSingleton()) return;
    setUpDone = true;
  }
};

class SingletonTest : public testing::Test {
 protected:
  // Instance() has no scene argument, so the test's scene has to be the active one before the
  // first lookup.
  void SetUp() override { scene.MakeActive(); }
  Scene scene{"Mine"};
};

TEST_F(SingletonTest, SingletonIsFoundInTheSceneWhenPresent) {
  auto& present = scene.CreateObject("Audio").AddComponent<AudioService>();
  EXPECT_EQ(AudioService::Instance(), &present);
}

TEST_F(SingletonTest, SingletonIsMadeOnAnObjectOfItsOwnThatSurvivesLoads) {
  AudioService* made = AudioService::Instance();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->Owner().Name(), "Lodestride.Audio.LodestrideAudios (Singleton)");
  EXPECT_TRUE(made->Owner().KeepAcrossLoads());
  EXPECT_EQ(AudioService::Instance(), made);
}

TEST_F(SingletonTest, SingletonAnswersNothingOnceTheApplicationQuits) {
  ASSERT_NE(AudioService::Instance(), nullptr);
  // After the quit call a null answer is normal, even though an instance was handed out just
  // before; callers during shutdown have to expect it.
  scene.SendApplicationQuit();
  EXPECT_EQ(AudioService::Instance(), nullptr);
}

TEST_F(SingletonTest, SingletonStartsFreshInTheNextTest) {
  // Relies on the statics being reset before each test. Without that, the quit in the test above
  // would still make Instance() answer null here.
  EXPECT_EQ(scene.FindObjectOfType<AudioService>(), nullptr);
  EXPECT_NE(AudioService::Instance(), nullptr) << "shuttingDown from the last test was reset";
}

TEST_F(SingletonTest, BaseInstanceFindsTheFirstAndNeverMakesOne) {
  EXPECT_EQ(CoinService::Instance(), nullptr);
  auto& first = scene.CreateObject("Coins").AddComponent<CoinService>();
  auto& second = scene.CreateObject("Coins2").AddComponent<CoinService>();
  EXPECT_EQ(CoinService::Instance(), &first);
  EXPECT_TRUE(first.IsTheInstance());
  EXPECT_FALSE(second.IsTheInstance());
  // Removes the holder, so the next lookup has to move on to the second service instead of
  // returning the dead one.
  Engine::Destroy(first.Owner());
  EXPECT_EQ(CoinService::Instance(), &second) << "a destroyed instance counts as absent";
}

TEST_F(SingletonTest, SecondClaimantLosesItsComponentAndSkipsItsSetUp) {
  scene.BeginLoad();
  auto& first = scene.CreateObject("Level").AddComponent<LevelService>();
  Engine::SceneObject& secondObject = scene.CreateObject("Level2");
  // Held through a Ref because the losing component is destroyed; the Ref then tests false, while
  // a plain reference would dangle.
  Engine::Ref<LevelService> second(&secondObject.AddComponent<LevelService>());
  scene.FinishLoad();
  EXPECT_TRUE(first.setUpDone);
  EXPECT_FALSE(second);
  EXPECT_TRUE(secondObject.IsAlive()) << "only the component goes";
  EXPECT_EQ(LevelService::Instance(), &first);
}

TEST_F(SingletonTest, ANewSceneClaimsAfterTheOldInstanceWasDestroyed) {
  auto& old = scene.CreateObject("Level").AddComponent<LevelService>();
  Engine::Destroy(old.Owner());
  // No load is open here, so OnCreate has run by the time AddComponent returns. Had the destroyed
  // holder kept its claim, the replacement would have been turned away as a second claimant.
  auto& replacement = scene.CreateObject("Level").AddComponent<LevelService>();
  EXPECT_TRUE(replacement.setUpDone);
  EXPECT_EQ(LevelService::Instance(), &replacement);
}

}  // namespace
