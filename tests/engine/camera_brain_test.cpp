// The virtual cameras and the brain that moves the real camera: which camera is live (priority,
// then the newest switched on), the blend from the old view to the new one, the follow with its
// easing and confiner, and the shake, replayed by the run's seed and apart from the game's own
// random numbers.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/physics/box_collider.h"
#include "engine/platform/camera_brain.h"
#include "engine/platform/virtual_camera.h"
#include "engine/view/camera.h"

namespace {

using Engine::CameraBrain;
using Engine::CameraPose;
using Engine::SceneObject;
using Engine::Vector3;
using Engine::VirtualCamera;

/// Exact in binary, so frames add up to a blend's end without rounding.
constexpr float kFrame = 0.125f;

// A scene with one real camera, the eye, that carries the brain, and one target to follow. Tests
// add virtual cameras, step the scene by hand and read the result from the eye's transform.
class CameraBrainTest : public testing::Test {
 protected:
  CameraBrainTest() {
    eye.AddComponent<Engine::Camera>();
    // At kFrame a blend lasts 0.5 / 0.125 = 4 frames; the blend test counts on exactly that.
    brain.defaultBlend = 0.5f;
  }

  /// A camera standing still at `at`, looking north, neither following nor easing.
  VirtualCamera& Fixed(const std::string& name, Vector3 at, int priority, bool on = true) {
    SceneObject& object = scene.CreateObject(name);
    object.GetTransform().SetPosition(at);
    auto& camera = object.AddComponent<VirtualCamera>();
    camera.priority = priority;
    // Without damping the eye lands on the camera's place at once, so tests can compare positions
    // exactly.
    camera.damping = 0.0f;
    camera.SetEnabled(on);
    return camera;
  }

  // A camera whose mark is the target's position plus `offset`, aimed at the target itself because
  // the look offset is zero. Damping keeps its default, so it eases unless a test sets it to 0.
  VirtualCamera& Following(Vector3 offset) {
    auto& camera = scene.CreateObject("Follow").AddComponent<VirtualCamera>();
    camera.follow = &target.GetTransform();
    camera.followOffset = offset;
    camera.lookOffset = {0, 0, 0};
    return camera;
  }

  Vector3 EyeAt() const { return eye.GetTransform().Position(); }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) scene.Frame(kFrame);
  }

  // The order of these members matters: the eye and target are made from the scene and the brain
  // from the eye, all before the constructor's body runs.
  Engine::Scene scene{"Cameras"};
  SceneObject& eye = scene.CreateObject("Main Camera");
  CameraBrain& brain = eye.AddComponent<CameraBrain>();
  SceneObject& target = scene.CreateObject("Miner");
};

struct LiveCase {
  const char* name;
  std::vector<int> priorities;
  /// Cameras switched off and on again after creation, in this order.
  std::vector<int> switchedAgain;
  // Index into `priorities` of the camera expected to be live, as are the entries of
  // `switchedAgain`.
  int live;
};

TEST_F(CameraBrainTest, TheLiveCameraIsTheHighestPriorityThenTheLastSwitchedOn) {
  const std::vector<LiveCase> cases = {
      {"the higher priority wins", {10, 20, 15}, {}, 1},
      {"of equals the one switched on last", {10, 10}, {}, 1},
      {"switching the older on again makes it the newer", {10, 10}, {0}, 0},
      {"a newer lower camera does not take over", {20, 10}, {1}, 0},
  };
  for (const LiveCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<VirtualCamera*> cameras;
    for (size_t i = 0; i < c.priorities.size(); ++i) {
      cameras.push_back(&Fixed("Camera" + std::to_string(i), {float(i), 5, 0}, c.priorities[i]));
    }
    for (int again : c.switchedAgain) {
      // Off and on makes this camera the newest, which only breaks ties: with {10, 10} camera 0
      // then wins, with {20, 10} camera 1 still loses.
      cameras[again]->SetEnabled(false);
      cameras[again]->SetEnabled(true);
    }
    scene.Frame(kFrame);
    EXPECT_EQ(brain.LiveCamera(), cameras[c.live]);
    // The cases share one scene. Left in place, the first case's camera of priority 20 would
    // outrank both tens of the second.
    for (VirtualCamera* camera : cameras) Engine::Destroy(camera->Owner());
    scene.Frame(kFrame);
  }
}

TEST_F(CameraBrainTest, TheFirstViewCutsAndAChangeBlendsStrictlyBetweenUntilItsEnd) {
  VirtualCamera& far = Fixed("Far", {0, 10, 0}, 10);
  scene.Frame(kFrame);
  EXPECT_EQ(EyeAt(), (Vector3{0, 10, 0})) << "nothing to blend from at the start";
  VirtualCamera& close = Fixed("Close", {8, 4, 0}, 20);
  scene.Frame(kFrame);
  EXPECT_EQ(brain.LiveCamera(), &close);
  EXPECT_EQ(EyeAt(), (Vector3{0, 10, 0})) << "the blend starts where the view was";
  float lastX = 0.0f;
  // These frames fall at 0.125, 0.25 and 0.375 of the 0.5 second blend. Only steady progress
  // within the ends is checked, so the easing curve may change freely.
  for (int frame = 1; frame < 4; ++frame) {
    scene.Frame(kFrame);
    SCOPED_TRACE(frame);
    EXPECT_TRUE(brain.IsBlending());
    EXPECT_GT(EyeAt().x, lastX);
    EXPECT_LT(EyeAt().x, 8.0f);
    EXPECT_TRUE(EyeAt().y > 4.0f && EyeAt().y < 10.0f);
    lastX = EyeAt().x;
  }
  // The fourth step makes exactly 0.5, which ends the blend.
  scene.Frame(kFrame);
  EXPECT_FALSE(brain.IsBlending());
  EXPECT_EQ(EyeAt(), (Vector3{8, 4, 0})) << "exactly on the live camera at the blend's end";
  (void)far;
}

TEST_F(CameraBrainTest, ABlendOfZeroCutsAndNoCameraOnKeepsTheLastView) {
  brain.defaultBlend = 0.0f;
  VirtualCamera& far = Fixed("Far", {0, 10, 0}, 10);
  scene.Frame(kFrame);
  Fixed("Close", {8, 4, 0}, 20);
  scene.Frame(kFrame);
  EXPECT_EQ(EyeAt(), (Vector3{8, 4, 0}));
  // With every camera off the brain has no pose to take, and the eye must stay put rather than
  // return to a default.
  for (VirtualCamera* camera : scene.FindObjectsOfType<VirtualCamera>()) camera->SetEnabled(false);
  Frames(3);
  EXPECT_EQ(EyeAt(), (Vector3{8, 4, 0}));
  (void)far;
}

TEST_F(CameraBrainTest, AFollowingCameraEasesAfterItsTargetAndLooksAlongItsBearing) {
  VirtualCamera& camera = Following({0, 8, -6});
  scene.Frame(kFrame);
  EXPECT_EQ(EyeAt(), (Vector3{0, 8, -6})) << "on its mark from the first frame";
  // From (0, 8, -6) to the target at the origin the direction is (0, -8, 6) / 10, so forward z is
  // 0.6.
  EXPECT_GT(eye.GetTransform().Forward().z, 0.5f) << "looking north at the target";
  target.GetTransform().SetPosition({0, 0, 10});
  scene.Frame(kFrame);
  EXPECT_GT(EyeAt().z, -6.0f);
  EXPECT_LT(EyeAt().z, 4.0f) << "eased, not jumped";
  // Taken while the eye still lags behind. Aiming at the target's actual place from here would
  // give another pitch than after catching up; a bearing fixed by the offsets gives the same one.
  const Vector3 facing = eye.GetTransform().Forward();
  Frames(100);
  // Easing only approaches the mark at z = 10 - 6 = 4, hence the tolerance even after 12.5
  // seconds.
  EXPECT_NEAR(EyeAt().z, 4.0f, 1e-3);
  EXPECT_NEAR(Vector3::Distance(eye.GetTransform().Forward(), facing), 0.0f, 1e-5) << "no swing while catching up";
  camera.damping = 0.0f;
  target.GetTransform().SetPosition({3, 0, 0});
  scene.Frame(kFrame);
  EXPECT_EQ(EyeAt(), (Vector3{3, 8, -6})) << "no damping snaps";
}

TEST_F(CameraBrainTest, TheConfinerKeepsTheCameraWithinItsWorldBounds) {
  VirtualCamera& camera = Following({0, 8, -6});
  camera.damping = 0.0f;
  SceneObject& zone = scene.CreateObject("Bounds");
  // Centred at y 10 with this size, the box spans x -5 to 5, y 0 to 20 and z -20 to 20.
  zone.GetTransform().SetPosition({0, 10, 0});
  auto& box = zone.AddComponent<Engine::BoxCollider>();
  box.size = {10, 20, 40};
  // The confiner needs only the box's shape, so it must work with the collider switched off.
  box.SetEnabled(false);
  camera.confiner = &box;
  struct Case {
    Vector3 target;
    Vector3 seen;
  };
  // The camera's mark is clamped, not the target, each axis by itself: target (-9, 0, -30) gives
  // the mark (-9, 8, -36), held to (-5, 8, -20).
  for (const Case& c : std::vector<Case>{{{1, 0, 0}, {1, 8, -6}}, {{20, 0, 0}, {5, 8, -6}},
                                         {{-9, 0, -30}, {-5, 8, -20}}, {{0, 15, 0}, {0, 20, -6}}}) {
    target.GetTransform().SetPosition(c.target);
    scene.Frame(kFrame);
    EXPECT_EQ(EyeAt(), c.seen) << "target at " << c.target.x << ", " << c.target.y << ", " << c.target.z;
  }
  camera.confiner = nullptr;
  // The target still stands at y 15 from the last case, so the free mark is 15 + 8 = 23.
  scene.Frame(kFrame);
  EXPECT_EQ(EyeAt(), (Vector3{0, 23, -6})) << "free again without a confiner";
}

/// The eye's places over `frames` frames of a shaking camera made after seeding the run with `seed`.
std::vector<Vector3> ShakeOf(uint64_t seed, int frames) {
  Engine::Random::InitState(seed);
  Engine::Scene scene{"Shake"};
  SceneObject& eye = scene.CreateObject("Main Camera");
  eye.AddComponent<CameraBrain>();
  auto& camera = scene.CreateObject("Far").AddComponent<VirtualCamera>();
  // Nothing is followed and no other camera exists, so any movement of the eye comes from the
  // shake.
  camera.noise.amplitudeGain = 1.0f;
  std::vector<Vector3> places;
  for (int i = 0; i < frames; ++i) {
    scene.Frame(1.0f / 60.0f);
    places.push_back(eye.GetTransform().Position());
  }
  return places;
}

TEST(CameraShake, TheSameSeedShakesTheSameAndAnotherSeedOtherwiseWithoutTouchingTheGameNumbers) {
  const std::vector<Vector3> first = ShakeOf(7, 30);
  EXPECT_EQ(ShakeOf(7, 30), first);
  EXPECT_NE(ShakeOf(8, 30), first);
  bool moved = false;
  for (const Vector3& place : first) moved = moved || Vector3::Distance(place, first.front()) > 0.01f;
  EXPECT_TRUE(moved) << "a gain of 1 shakes the view";

  Engine::Random::InitState(7);
  const uint32_t untouched = Engine::Random::NextBits();
  // This seeds with 7 again inside, then runs 30 shaking frames. Had the shake drawn from the
  // game's generator, the next number would no longer be the first of the sequence.
  ShakeOf(7, 30);
  EXPECT_EQ(Engine::Random::NextBits(), untouched) << "after seeding with 7 again, the game's first number is its own";
}

TEST_F(CameraBrainTest, AStillNoiseLeavesThePoseAndItsGainsScaleTheShake) {
  VirtualCamera& camera = Fixed("Far", {0, 10, 0}, 10);
  Frames(5);
  EXPECT_EQ(EyeAt(), (Vector3{0, 10, 0})) << "gain 0 does not shake";
  camera.noise.amplitudeGain = 1.0f;
  float largest = 0.0f;
  for (int i = 0; i < 20; ++i) {
    scene.Frame(1.0f / 60.0f);
    // A single frame may pass close to the rest position, so the largest of 20 offsets is judged.
    largest = std::fmax(largest, Vector3::Distance(EyeAt(), {0, 10, 0}));
  }
  EXPECT_GT(largest, 0.02f);
  EXPECT_LE(largest, camera.noise.amplitude.Magnitude() + 1e-4f) << "never more than the amplitude";
  // The exact return shows that the shake is laid over the pose each frame and does not build up
  // in it.
  camera.noise.amplitudeGain = 0.0f;
  scene.Frame(kFrame);
  EXPECT_EQ(EyeAt(), (Vector3{0, 10, 0}));
}

}  // namespace
