// Transforms: world placement through parents, re-parenting, and activation following parents.
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/log.h"
#include "engine/core/scene.h"

namespace {

using Engine::Quaternion;
using Engine::Vector3;

// The tolerance is for each axis on its own and covers the rounding that rotations leave in
// floats.
void ExpectNear(Vector3 a, Vector3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

class TransformTest : public testing::Test {
 protected:
  Engine::Scene scene{"Mine"};
  Engine::SceneObject& parent = scene.CreateObject("Parent");
  Engine::SceneObject& child = scene.CreateObject("Child", &parent.GetTransform());
};

TEST_F(TransformTest, WorldPlacementComposesThroughTheParent) {
  // The child's local (0, 0, 1) is doubled to (0, 0, 2), turned by 90 degrees about y to (2, 0,
  // 0), then moved by the parent's 10 to (12, 0, 0).
  parent.GetTransform().SetPosition({10, 0, 0});
  parent.GetTransform().SetRotation(Quaternion::Euler(0, 90, 0));
  parent.GetTransform().SetLocalScale({2, 2, 2});
  child.GetTransform().SetLocalPosition({0, 0, 1});
  ExpectNear(child.GetTransform().Position(), {12, 0, 0});
  // The way back undoes those steps in reverse: (10, 4, 0) less the parent's position is (0, 4,
  // 0), the turn about y leaves it alone, and the scale halves it to (0, 2, 0).
  child.GetTransform().SetPosition({10, 4, 0});
  ExpectNear(child.GetTransform().LocalPosition(), {0, 2, 0});
  ExpectNear(parent.GetTransform().InverseTransformPoint({12, 0, 0}), {0, 0, 1});
}

TEST_F(TransformTest, ReparentingKeepsTheWorldPlacementWhenAsked) {
  parent.GetTransform().SetPosition({5, 0, 0});
  Engine::SceneObject& other = scene.CreateObject("Other");
  other.GetTransform().SetPosition({0, 0, 3});
  child.GetTransform().SetLocalPosition({1, 0, 0});
  // The child stands at 5 + 1 = 6 on x. Keeping that place under a parent at z = 3 rewrites its
  // local position to (6, 0, -3).
  child.GetTransform().SetParent(&other.GetTransform());
  ExpectNear(child.GetTransform().Position(), {6, 0, 0});
  // With false the local values are carried over untouched, so (6, 0, -3) stays and the child's
  // place in the world shifts instead.
  child.GetTransform().SetParent(&parent.GetTransform(), false);
  ExpectNear(child.GetTransform().LocalPosition(), {6, 0, -3});
  EXPECT_EQ(other.GetTransform().ChildCount(), 0);
}

TEST_F(TransformTest, WorldValuesFollowEveryChangeAboveAfterTheyWereAsked) {
  // A grandchild whose world values were asked, then something above it changes: what it
  // answers next must be that change, however deep and however it came.
  Engine::SceneObject& other = scene.CreateObject("Other");
  other.GetTransform().SetPosition({0, 0, 100});
  Engine::SceneObject& grandchild = scene.CreateObject("Grandchild", &child.GetTransform());
  grandchild.GetTransform().SetLocalPosition({0, 0, 1});
  const struct {
    const char* what;
    std::function<void()> change;
    Vector3 position;
  } cases[] = {
      {"the parent moved", [&] { parent.GetTransform().SetLocalPosition({5, 0, 0}); }, {5, 0, 1}},
      {"the parent turned",
       [&] { parent.GetTransform().SetLocalRotation(Quaternion::Euler(0, 90, 0)); },
       {6, 0, 0}},
      {"the parent grew", [&] { parent.GetTransform().SetLocalScale({3, 3, 3}); }, {8, 0, 0}},
      {"the child moved in world space", [&] { child.GetTransform().SetPosition({0, 1, 0}); },
       {3, 1, 0}},
      {"the child went under another parent, staying put",
       [&] { child.GetTransform().SetParent(&other.GetTransform()); }, {3, 1, 0}},
      {"the new parent moved", [&] { other.GetTransform().SetPosition({0, 0, 50}); }, {3, 1, -50}},
      {"the child left every parent, its local values kept",
       [&] { child.GetTransform().SetParent(nullptr, false); }, {3, 1, -100}},
  };
  // The changes pile up on one hierarchy, so each expected position builds on the cases before it
  // and their order matters. For example, the turn takes the grandchild from (5, 0, 1) to (6, 0,
  // 0), and the scale of 3 then pushes it to (8, 0, 0).
  for (const auto& c : cases) {
    // The stamp must be read before the change. It has to differ afterwards even when the child
    // only switches parents and the grandchild's position stays at (3, 1, 0).
    const uint64_t stamp = grandchild.GetTransform().WorldStamp();
    c.change();
    EXPECT_NE(grandchild.GetTransform().WorldStamp(), stamp) << "its stamp kept";
    ExpectNear(grandchild.GetTransform().Position(), c.position);
    // The first failure ends the test, because every later case starts from the placement this one
    // should have left.
    if (HasFailure()) FAIL() << c.what;
  }
}

TEST_F(TransformTest, WorldStampKeepsWhileNothingAboveChanges) {
  Engine::SceneObject& sibling = scene.CreateObject("Sibling", &parent.GetTransform());
  Engine::SceneObject& below = scene.CreateObject("Below", &child.GetTransform());
  const uint64_t stamp = child.GetTransform().WorldStamp();
  // Neither a sibling nor a child takes part in this transform's world placement, so neither may
  // touch its stamp. A stamp that moved here would make readers redo work for nothing.
  sibling.GetTransform().SetLocalPosition({1, 2, 3});
  below.GetTransform().SetLocalRotation(Quaternion::Euler(0, 45, 0));
  (void)child.GetTransform().Position();
  EXPECT_EQ(child.GetTransform().WorldStamp(), stamp) << "a sibling or a child moved";

  // Two changes with no read between them: a reader that kept the stamp still sees a change.
  parent.GetTransform().SetLocalPosition({1, 0, 0});
  parent.GetTransform().SetLocalPosition({2, 0, 0});
  const uint64_t moved = child.GetTransform().WorldStamp();
  EXPECT_NE(moved, stamp);
  EXPECT_EQ(child.GetTransform().WorldStamp(), moved) << "reading it again is no change";
}

TEST_F(TransformTest, ParentingIntoItsOwnSubtreeIsRefused) {
  // Accepting this would close a loop in which parent and child are each above the other. The call
  // leaves the old parent, here none, and logs the reason.
  parent.GetTransform().SetParent(&child.GetTransform());
  EXPECT_EQ(parent.GetTransform().Parent(), nullptr);
  EXPECT_TRUE(Engine::Log::Contains("its own descendant"));
}

TEST_F(TransformTest, ActivityFollowsTheParent) {
  Engine::SceneObject& sleeping = scene.CreateObject("Sleeping");
  sleeping.SetActive(false);
  child.GetTransform().SetParent(&sleeping.GetTransform());
  // The child's own flag is kept apart from the state it gets from above. That is why it becomes
  // active again by itself once it leaves the sleeping parent.
  EXPECT_TRUE(child.ActiveSelf());
  EXPECT_FALSE(child.ActiveInHierarchy());
  child.GetTransform().SetParent(nullptr);
  EXPECT_TRUE(child.ActiveInHierarchy());
}

TEST(Quaternion, LookRotationFacesTheDirectionAndEulerRoundTrips) {
  const Quaternion look = Quaternion::LookRotation({1, 0, 1});
  ExpectNear(look * Vector3::Forward(), Vector3{1, 0, 1}.Normalized());
  // The angles come back between 0 and 360, so 200 is not answered as -160.
  ExpectNear(Quaternion::Euler(10, 200, 30).EulerAngles(), {10, 200, 30});
  EXPECT_NEAR(Quaternion::Angle(Quaternion::Identity(), Quaternion::Euler(0, 90, 0)), 90.0f, 1e-3f);
  // The third argument is the largest turn in degrees: 45 of the 90 between the two rotations,
  // which is half the way.
  const Quaternion half = Quaternion::RotateTowards(Quaternion::Identity(), Quaternion::Euler(0, 90, 0), 45.0f);
  EXPECT_NEAR(half.EulerAngles().y, 45.0f, 1e-3f);
}

}  // namespace
