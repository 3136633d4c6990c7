// Delayed actions and motion routines: exact end points, callbacks once, and no callback once
// the host or the moved object is gone.
#include <gtest/gtest.h>

#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "foundation/generic_coroutines.h"

namespace {

using Engine::Vector3;
using QuilResources::QuilUtils::GenericCoroutines;

// A power of two, so adding up frames gives exact floats: 16 frames are precisely 0.25 s. With
// 1/60 the sums would carry rounding errors, and the frame on which a delay ends could shift.
constexpr float kFrame = 1.0f / 64.0f;

class Host : public Engine::Behaviour {};

class GenericCoroutinesTest : public testing::Test {
 protected:
  // Must stay the first member: host and mover are created from it by their initialisers, which
  // run in declaration order.
  Engine::Scene scene{"Mine"};
  Host& host = scene.CreateObject("Host").AddComponent<Host>();
  Engine::SceneObject& mover = scene.CreateObject("Piece");
  int callbacks = 0;

  GenericCoroutines::Callback Count() {
    return [this] { ++callbacks; };
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) scene.Frame(kFrame);
  }
};

// 0.25 s is 16 frames. After 15 frames, or 0.234 s, nothing may have run; the next 5 pass the mark
// with some slack and would also show a second call.
TEST_F(GenericCoroutinesTest, DoAfterTimeRunsTheEffectOnceAfterTheDelay) {
  GenericCoroutines::DoAfterTime(0.25f, Count(), &host);
  Frames(15);
  EXPECT_EQ(callbacks, 0);
  Frames(5);
  EXPECT_EQ(callbacks, 1);
}

// The returned handle is false, and even a zero delay does not run the effect when there is no
// host to run it on.
TEST_F(GenericCoroutinesTest, DoAfterTimeOnAMissingHostDoesNothing) {
  EXPECT_FALSE(GenericCoroutines::DoAfterTime(0.0f, Count(), nullptr));
  Frames(5);
  EXPECT_EQ(callbacks, 0);
}

// The mover starts at the origin and 0.5 s is 32 frames, so 16 frames are half the way. One frame
// moves x by 3.3 / 32, about 0.103, so the tolerance of 0.15 allows for being one frame off but
// not two.
TEST_F(GenericCoroutinesTest, InterpolateWithOnePointIsAStraightLineEndingExactlyOnIt) {
  const Vector3 end{3.3f, 1.7f, -2.9f};
  GenericCoroutines::Interpolate(&mover.GetTransform(), 0.5f, Count(), &host, {end});
  Frames(16);  // halfway
  const Vector3 halfway = mover.GetTransform().Position();
  EXPECT_NEAR(halfway.x, end.x * 0.5f, 0.15f);
  // The cross product of parallel vectors is zero. This works as a line test only because the path
  // starts at the origin.
  EXPECT_NEAR(Vector3::Cross(halfway, end).Magnitude(), 0.0f, 1e-4f) << "on the straight line";
  Frames(20);
  // Compared without tolerance: the last step has to set the end point itself, as a blended value
  // could miss it by a rounding error.
  EXPECT_EQ(mover.GetTransform().Position(), end) << "exactly the last point";
  EXPECT_EQ(callbacks, 1);
}

// At 0.5 a three-point curve weighs its points 0.25, 0.5 and 0.25: x is 0.5 * 1 + 0.25 * 2 = 1 and
// y is 0.5 * 2 = 1. Interpolate gets only two points, because the mover's own position is the
// first one.
TEST_F(GenericCoroutinesTest, InterpolateFollowsTheBezierCurveOfItsPoints) {
  std::vector<Vector3> levels;
  const std::vector<Vector3> control{{0, 0, 0}, {1, 2, 0}, {2, 0, 0}};
  const Vector3 middle = GenericCoroutines::BezierPoint(control, 0.5f, levels);
  EXPECT_FLOAT_EQ(middle.x, 1.0f);
  EXPECT_FLOAT_EQ(middle.y, 1.0f);
  GenericCoroutines::Interpolate(&mover.GetTransform(), 0.25f, Count(), &host,
                                 std::vector<Vector3>{{1, 2, 0}, {2, 0, 0}});
  Frames(30);
  EXPECT_EQ(mover.GetTransform().Position(), (Vector3{2, 0, 0}));
  EXPECT_EQ(callbacks, 1);
}

TEST_F(GenericCoroutinesTest, InterpolateWithNoDurationLandsAndCallsBackAtOnce) {
  GenericCoroutines::Interpolate(&mover.GetTransform(), 0.0f, Count(), &host, {Vector3{5, 0, 0}});
  EXPECT_EQ(mover.GetTransform().Position(), (Vector3{5, 0, 0}));
  EXPECT_EQ(callbacks, 1);
}

// With no points or no transform the callback is dropped, not called early, so callers cannot
// count on it for work that must happen.
TEST_F(GenericCoroutinesTest, InterpolateWithNothingToMoveNeverCallsBack) {
  GenericCoroutines::Interpolate(&mover.GetTransform(), 0.5f, Count(), &host, std::vector<Vector3>{});
  GenericCoroutines::Interpolate(nullptr, 0.5f, Count(), &host, {Vector3{1, 0, 0}});
  Frames(40);
  EXPECT_EQ(callbacks, 0);
}

// The waypoint moves away after the call, yet the motion ends at its old place, so positions are
// copied at the start. MoveTo differs: it follows its target. The destroyed point leaves an empty
// Ref in the list, which is skipped.
TEST_F(GenericCoroutinesTest, TransformPointsAreReadOnceAndMissingOnesSkipped) {
  Engine::SceneObject& waypoint = scene.CreateObject("Waypoint");
  waypoint.GetTransform().SetPosition({4, 0, 0});
  Engine::SceneObject& gone = scene.CreateObject("Gone");
  std::vector<Engine::Ref<Engine::Transform>> points{&gone.GetTransform(), &waypoint.GetTransform()};
  Engine::Destroy(gone);
  GenericCoroutines::Interpolate(&mover.GetTransform(), 0.25f, Count(), &host, points);
  waypoint.GetTransform().SetPosition({9, 9, 9});
  Frames(30);
  EXPECT_EQ(mover.GetTransform().Position(), (Vector3{4, 0, 0}));
}

// One motion loses its target and the other the object it moves. Both are in flight at that time,
// 4 frames into 32, and the 60 frames after that would bring out any late callback.
TEST_F(GenericCoroutinesTest, MotionEndsSilentlyWhenTheObjectOrTargetIsDestroyed) {
  Engine::SceneObject& target = scene.CreateObject("Backpack");
  GenericCoroutines::MoveTo(&mover.GetTransform(), 0.5f, &target.GetTransform(), Count(), &host);
  Engine::SceneObject& other = scene.CreateObject("Coin");
  GenericCoroutines::Interpolate(&other.GetTransform(), 0.5f, Count(), &host, {Vector3{1, 1, 1}});
  Frames(4);
  Engine::Destroy(target);
  Engine::Destroy(other);
  Frames(60);
  EXPECT_EQ(callbacks, 0);
}

// This overload only returns the routine, and the host has to start it. The target moves for 10 of
// the 16 frames and the end must match where it is now, with the offset of 1 in y gone.
TEST_F(GenericCoroutinesTest, MoveToEndsOnTheMovingTargetWithoutTheOffset) {
  Engine::SceneObject& target = scene.CreateObject("Backpack");
  host.StartRoutine(GenericCoroutines::MoveTo(&mover.GetTransform(), 0.25f, &target.GetTransform(),
                                              Vector3{0, 1, 0}, Count()));
  for (int i = 0; i < 10; ++i) {
    target.GetTransform().SetPosition({i * 0.1f, 0, 0});
    scene.Frame(kFrame);
  }
  Frames(20);
  EXPECT_EQ(mover.GetTransform().Position(), target.GetTransform().Position());
  EXPECT_EQ(callbacks, 1);
}

// The host goes inactive after 3 of 16 frames. The callback is lost for good, not merely delayed,
// although the moved object is still alive.
TEST_F(GenericCoroutinesTest, HostDeactivatedMidFlightNeverCallsBack) {
  GenericCoroutines::Interpolate(&mover.GetTransform(), 0.25f, Count(), &host, {Vector3{1, 0, 0}});
  Frames(3);
  host.Owner().SetActive(false);
  Frames(30);
  EXPECT_EQ(callbacks, 0);
}

}  // namespace
