// The bot's thumb: it presses, pushes straight toward the point, lets go on arrival, and
// side-steps only when pushed without making way while not busy swinging.
#include <gtest/gtest.h>

#include <cmath>

#include "autoplay/steering.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/platform/joystick.h"

namespace {

using Engine::Vector3;
using Lodestride::Steering;

class SteeringTest : public testing::Test {
 protected:
  // The stick already exists here, since member initializers run before this body. Resetting the
  // shared random state to one seed for each test makes anything drawn from it repeat.
  SteeringTest() {
    Engine::Random::InitState(Engine::Random::kDefaultSeed);
    stick->onPointerDown.Subscribe([this] { ++presses; });
    stick->onPointerUp.Subscribe([this] { ++releases; });
  }

  static Engine::Joystick* MakeStick(Engine::Scene& scene) {
    scene.MakeActive();
    return &scene.CreateObject("Stick").AddComponent<Engine::Joystick>();
  }

  // Declaration order matters: the stick is created inside the scene, and the steering binds to
  // the stick, so each must be built after the one above it.
  Engine::Scene scene{"Mine"};
  Engine::Joystick* stick = MakeStick(scene);
  Steering steering{*stick};
  int presses = 0;
  int releases = 0;
};

// The point (3, 0, 4) is 5 away, so the stick reads (0.6, 0.8): world x goes to stick x, world z
// to stick y. The second position lies on the same line and must not cause a second press.
TEST_F(SteeringTest, PushesStraightTowardThePointWithOnePress) {
  EXPECT_EQ(steering.Push({0, 0, 0}, {3, 0, 4}, 0.3f, 0.0, false), Steering::Progress::OnTheWay);
  EXPECT_EQ(steering.Push({0.3f, 0, 0.4f}, {3, 0, 4}, 0.3f, 0.1, false), Steering::Progress::OnTheWay);
  EXPECT_NEAR(stick->Direction().x, 0.6f, 1e-5f);
  EXPECT_NEAR(stick->Direction().y, 0.8f, 1e-5f);
  EXPECT_TRUE(stick->IsPressed());
  EXPECT_EQ(presses, 1);
  EXPECT_EQ(releases, 0);
}

// On the ground the miss is 0.1 by 0.1, about 0.14 and within the 0.3 radius. Counting the height
// of 1.0 would make it about 1.01, and the stick would stay pressed.
TEST_F(SteeringTest, LetsGoOnArrivalIgnoringHeight) {
  steering.Push({0, 0, 0}, {3, 0, 4}, 0.3f, 0.0, false);
  EXPECT_EQ(steering.Push({2.9f, 1.0f, 3.9f}, {3, 0, 4}, 0.3f, 0.5, false), Steering::Progress::Arrived);
  EXPECT_FALSE(stick->IsPressed());
  EXPECT_EQ(stick->Direction(), Engine::Vector2::Zero());
  EXPECT_EQ(releases, 1);
}

TEST_F(SteeringTest, SideStepsWhenPushedWithoutMakingWay) {
  const Vector3 at{0, 0, 0};
  const Vector3 target{0, 0, 10};
  steering.Push(at, target, 0.3f, 0.0, false);
  Steering::Progress progress = Steering::Progress::OnTheWay;
  double now = 0.0;
  // The position stays about 0.07 from the start, too little to count as making way. The
  // two-second cap ends the loop if Blocked never comes.
  while (progress == Steering::Progress::OnTheWay && now < 2.0) {
    now += 1.0 / 60.0;
    progress = steering.Push({0.05f, 0, 0.05f}, target, 0.3f, now, false);
  }
  ASSERT_EQ(progress, Steering::Progress::Blocked);
  EXPECT_NEAR(now, Steering::kStuckWindow, 0.05);
  // Across the way and a little back, not toward the block again.
  EXPECT_GT(std::abs(stick->Direction().x), 0.8f);
  // The target lies toward positive z, so a negative stick y points away from it.
  EXPECT_LT(stick->Direction().y, 0.0f);
  const Engine::Vector2 sideStep = stick->Direction();
  // Halfway through the side-step the direction must hold; just past its end the push goes
  // straight for the target again.
  steering.Push({0.05f, 0, 0.05f}, target, 0.3f, now + Steering::kSideStepTime / 2, false);
  EXPECT_EQ(stick->Direction(), sideStep);
  steering.Push({0.05f, 0, 0.05f}, target, 0.3f, now + Steering::kSideStepTime + 0.01, false);
  EXPECT_NEAR(stick->Direction().y, 1.0f, 1e-3f);
}

TEST_F(SteeringTest, StandingStillWhileBusyIsNotBeingStuck) {
  const Vector3 target{0, 0, 10};
  for (double now = 0.0; now < 3.0; now += 1.0 / 60.0) {
    ASSERT_EQ(steering.Push({0, 0, 0}, target, 0.3f, now, true), Steering::Progress::OnTheWay) << now;
  }
}

TEST_F(SteeringTest, MakingWaySlowlyButSteadilyIsNotBeingStuck) {
  const Vector3 target{0, 0, 100};
  double now = 0.0;
  // 0.01 a frame is 0.6 a second, so five seconds cover about 3 of the 100 units and arrival
  // cannot end the run early.
  for (float z = 0.0f; now < 5.0; now += 1.0 / 60.0, z += 0.01f) {
    ASSERT_EQ(steering.Push({0, 0, z}, target, 0.3f, now, false), Steering::Progress::OnTheWay) << now;
  }
}

}  // namespace
