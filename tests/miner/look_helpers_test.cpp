// The small helpers of the miner's look: the layer a mask stands for and its application to a
// branch, an object kept at a fixed world offset from a turning parent, and one that jumps to
// what it follows each time it is switched on.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/math.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "miner/fixed_relative_position.h"
#include "miner/follow_on_enable.h"
#include "miner/layer_applier.h"

namespace {

using Engine::SceneObject;
using Engine::Vector3;
using Lodestride::LayerApplier;

// Compares axis by axis within 1e-4, since positions worked out through a parent's rotation carry
// rounding errors. The text names the step that failed.
void ExpectNear(Vector3 actual, Vector3 expected, const std::string& what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
  EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

class LookHelpers : public testing::Test {
 protected:
  // Makes this scene the active one before a test creates objects or runs frames.
  LookHelpers() { scene.MakeActive(); }

  /// An inactive object: components get their fields before their creation step runs.
  SceneObject& Dormant(const std::string& name, Engine::Transform* parent = nullptr) {
    SceneObject& object = scene.CreateObject(name, parent);
    object.SetActive(false);
    return object;
  }

  Engine::Scene scene{"Look"};
};

// ---- LayerApplier ----------------------------------------------------------------------------

struct MaskCase {
  // Also becomes the test's name through the generator below, so it may hold only letters, digits
  // and underscores and must be unique in the table.
  const char* name;
  int mask;
  int layer;
};

class LayerOfAMask : public testing::TestWithParam<MaskCase> {};

// The highest set bit gives the layer, and an empty mask gives 31. For bits 2, 5 and 9 the mask is
// 4 + 32 + 512 = 548 and the layer is 9.
TEST_P(LayerOfAMask, IsItsHighestBitBelowThirtyOne) {
  EXPECT_EQ(LayerApplier::ToLayer(GetParam().mask), GetParam().layer);
}

// Bit 31 is the sign bit of a 32-bit int, so the masks that contain it are negative. They are
// listed alone and with a lower bit, and give 31 both times.
INSTANTIATE_TEST_SUITE_P(
    LayerApplier, LayerOfAMask,
    testing::Values(MaskCase{"OnlyBitFour", 1 << 4, 4}, MaskCase{"OnlyBitZero", 1, 0},
                    MaskCase{"Empty", 0, 31}, MaskCase{"OnlyBitThirtyOne", 1 << 31, 31},
                    MaskCase{"BitThirtyOneAmongOthers", (1 << 31) | (1 << 3), 31},
                    MaskCase{"SeveralBitsGiveTheHighest", (1 << 2) | (1 << 9) | (1 << 5), 9},
                    MaskCase{"BitThirty", 1 << 30, 30}),
    [](const testing::TestParamInfo<MaskCase>& info) { return std::string(info.param.name); });

TEST_F(LookHelpers, TheLayerGoesToTheWholeBranchOrOnlyToItsObject) {
  for (const bool children : {true, false}) {
    SCOPED_TRACE(children ? "applied to children" : "only the object");
    SceneObject& root = Dormant("Root");
    SceneObject& child = scene.CreateObject("Child", &root.GetTransform());
    SceneObject& grandchild = scene.CreateObject("Grandchild", &child.GetTransform());
    LayerApplier& applier = root.AddComponent<LayerApplier>();
    // Bits 3 and 6 make the mask 72, from which the higher bit is taken: layer 6.
    applier.layer = (1 << 3) | (1 << 6);
    applier.applyToChildren = children;
    // The layer is applied as the object wakes, so the mask and the flag had to be set before
    // this.
    root.SetActive(true);
    EXPECT_EQ(root.Layer(), 6);
    // Without the flag the descendants stay on 0, the layer they were created with.
    EXPECT_EQ(child.Layer(), children ? 6 : 0);
    EXPECT_EQ(grandchild.Layer(), children ? 6 : 0);
  }
}

TEST_F(LookHelpers, TheStaticApplicationIsAlwaysRecursive) {
  SceneObject& root = scene.CreateObject("Root");
  SceneObject& grandchild = scene.CreateObject(
      "Grandchild", &scene.CreateObject("Child", &root.GetTransform()).GetTransform());
  // The second argument is a mask and not a layer number: 1 << 12 is 4096 and stands for layer 12.
  // The grandchild is checked because a step to direct children alone would miss it.
  LayerApplier::ApplyLayerStatic(root, 1 << 12);
  EXPECT_EQ(root.Layer(), 12);
  EXPECT_EQ(grandchild.Layer(), 12);
}

// ---- FixedRelativePosition -------------------------------------------------------------------

TEST_F(LookHelpers, AFixedOffsetFollowsTheParentsPositionButNotItsTurn) {
  SceneObject& parent = scene.CreateObject("Parent");
  parent.GetTransform().SetPosition({2.0f, 0.0f, -1.0f});
  // A quarter turn would swing the offset's 1 on z onto the x axis if the offset were taken in the
  // parent's space. In world axes the sum is (2, 0, -1) + (0, 0.5, 1) = (2, 0.5, 0).
  parent.GetTransform().SetRotation(Engine::Quaternion::Euler(0.0f, 90.0f, 0.0f));
  SceneObject& ring = Dormant("Ring", &parent.GetTransform());
  ring.AddComponent<Lodestride::FixedRelativePosition>().fixedDistance = {0.0f, 0.5f, 1.0f};
  ring.SetActive(true);
  scene.Frame(0.02f);
  ExpectNear(ring.GetTransform().Position(), {2.0f, 0.5f, 0.0f}, "world axes, not the parent's");
  parent.GetTransform().SetPosition({-3.0f, 1.0f, 4.0f});
  // This turn also tilts the parent about z, which would disturb the height of a local offset. The
  // expected place is still the plain sum (-3, 1, 4) + (0, 0.5, 1).
  parent.GetTransform().SetRotation(Engine::Quaternion::Euler(0.0f, 200.0f, 30.0f));
  scene.Frame(0.02f);
  ExpectNear(ring.GetTransform().Position(), {-3.0f, 1.5f, 5.0f},
             "after the parent moved and turned");
}

// ---- FollowOnEnable --------------------------------------------------------------------------

TEST_F(LookHelpers, AFollowerJumpsToWhatItFollowsEachTimeItIsSwitchedOn) {
  SceneObject& followed = scene.CreateObject("Followed");
  followed.GetTransform().SetPosition({1.0f, 2.0f, 3.0f});
  SceneObject& effect = Dormant("Effect");
  effect.AddComponent<Lodestride::FollowOnEnable>().followed = &followed.GetTransform();
  // No frame runs between this and the check, so the jump has to happen during the activation
  // itself.
  effect.SetActive(true);
  ExpectNear(effect.GetTransform().Position(), {1.0f, 2.0f, 3.0f}, "at the first activation");
  followed.GetTransform().SetPosition({-4.0f, 0.0f, 7.0f});
  // A frame passes with the target elsewhere, which would expose a follower that tracks
  // continuously.
  scene.Frame(0.02f);
  ExpectNear(effect.GetTransform().Position(), {1.0f, 2.0f, 3.0f},
             "while on, it stays where it jumped");
  // The jump belongs to being switched on, so the object must go off first to get a second one.
  effect.SetActive(false);
  effect.SetActive(true);
  ExpectNear(effect.GetTransform().Position(), {-4.0f, 0.0f, 7.0f}, "at the next activation");
}

}  // namespace
