// Ray casts, sphere casts and overlap queries: what they hit, where, in which order, and which
// colliders they see (layers, triggers, enabling, when a collider's place is read).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "tests/engine/physics_test_scene.h"

namespace {

using Engine::Collider;
using Engine::LayerMask;
using Engine::Physics;
using Engine::Quaternion;
using Engine::QueryTriggerInteraction;
using Engine::RaycastHit;
using Engine::Vector3;
using testing::ElementsAre;
using testing::IsEmpty;

// An absolute bound, used alike for distances, points and the parts of a normal.
constexpr float kTolerance = 1e-4f;
// The mask is spelled out because a filter without one falls back to each query's usual layers,
// which for casts leave out Ignore Raycast.
constexpr Engine::QueryFilter kSolidsOnAnyLayer{.layerMask = LayerMask::kAllLayers,
                                                .triggers = QueryTriggerInteraction::Ignore};

// Uses EXPECT for each axis, so one wrong axis does not hide the others; `what` tells in the
// message which vector was compared.
void ExpectNear(Vector3 actual, Vector3 expected, const std::string& what) {
  EXPECT_NEAR(actual.x, expected.x, kTolerance) << what;
  EXPECT_NEAR(actual.y, expected.y, kTolerance) << what;
  EXPECT_NEAR(actual.z, expected.z, kTolerance) << what;
}

// Keeps the order of the hits, so a comparison with ElementsAre checks the order of the answer as
// well as its content.
std::vector<std::string> Names(const std::vector<RaycastHit>& hits) {
  std::vector<std::string> names;
  for (const RaycastHit& hit : hits) names.push_back(hit.collider->Name());
  return names;
}

std::vector<std::string> Names(const std::vector<Collider*>& colliders) {
  std::vector<std::string> names;
  for (const Collider* c : colliders) names.push_back(c->Name());
  return names;
}

enum class Kind { Box, Sphere, Capsule };

/// One collider "Target" and one cast; a negative distance means "no hit".
struct CastCase {
  const char* name;
  Kind kind;
  Vector3 position;
  // Scales the shape too. The table expects a sphere to grow by its largest axis: radius 1 at
  // scale (1, 3, 1) is hit at y = 3.
  Vector3 scale;
  Quaternion rotation;
  Vector3 size;  // box size, or (radius, height, 0)
  // Offset from the object's position: a capsule of height 2 with centre (0, 1, 0) has its top at
  // y = 2 instead of 1.
  Vector3 center;
  Vector3 origin;
  // Need not be a unit vector; distances are still world units, as the case with direction (7, 0,
  // 0) and distance 4 shows.
  Vector3 direction;
  float radius;  // 0: a ray
  // Inclusive: a face 4 away is hit with a limit of 4 and missed with 3.9.
  float maxDistance;
  float distance;
  // Points away from the surface that was hit. For a sphere that overlaps at the start it is the
  // reverse of the cast direction instead.
  Vector3 normal;
  // The contact on the collider's surface, or the sphere's starting centre when it overlaps at the
  // start.
  Vector3 point;
};

class CastTest : public TestSupport::PhysicsScene {
 protected:
  // Builds the target as the only collider a case needs; the caller destroys its owner before the
  // next case.
  Collider& Build(const CastCase& c) {
    Engine::SceneObject& object = Place("Target", c.position);
    object.GetTransform().SetLocalScale(c.scale);
    object.GetTransform().SetRotation(c.rotation);
    Collider* collider = nullptr;
    if (c.kind == Kind::Box) {
      auto& box = object.AddComponent<Engine::BoxCollider>();
      box.size = c.size;
      collider = &box;
    } else if (c.kind == Kind::Sphere) {
      auto& sphere = object.AddComponent<Engine::SphereCollider>();
      sphere.radius = c.size.x;
      collider = &sphere;
    } else {
      auto& capsule = object.AddComponent<Engine::CapsuleCollider>();
      capsule.radius = c.size.x;
      capsule.height = c.size.y;
      collider = &capsule;
    }
    collider->center = c.center;
    // Adding the component already registered it with its default shape. Size and centre were set
    // afterwards, so without this sync the world would go on testing the default shape.
    collider->SyncTransform();
    return *collider;
  }
};

// These constants must stay above the case tables: objects at namespace scope in one file are
// initialised in the order they are defined, and the tables copy these values.
const Quaternion kNone = Quaternion::Identity();
const Vector3 kOne = Vector3::One();
const Vector3 kRight{1, 0, 0};
const Vector3 kDown{0, -1, 0};
const Vector3 kLeft{-1, 0, 0};

// clang-format off
// Columns: name, shape, position, scale, rotation, size (box) or (radius, height), centre,
//          origin, direction, sphere radius (0: ray), max distance, distance (-1: none), normal, point.
const CastCase kRayCases[] = {
    {"box face", Kind::Box, {0, 0, 0}, kOne, kNone, {2, 2, 2}, {},
     {-5, 0, 0}, kRight, 0, 100, 4, kLeft, {-1, 0, 0}},
    {"box from above", Kind::Box, {3, 1, 0}, kOne, kNone, {1, 1, 1}, {},
     {3.2f, 10, 0.1f}, kDown, 0, 100, 8.5f, {0, 1, 0}, {3.2f, 1.5f, 0.1f}},
    {"box scaled per axis", Kind::Box, {0, 0, 0}, {2, 1, 1}, kNone, {1, 1, 1}, {},
     {-5, 0, 0}, kRight, 0, 100, 4, kLeft, {-1, 0, 0}},
    {"box centre offset", Kind::Box, {0, 0, 0}, kOne, kNone, {1, 1, 1}, {0, 2, 0},
     {0, 10, 0}, kDown, 0, 100, 7.5f, {0, 1, 0}, {0, 2.5f, 0}},
    {"box turned 45 degrees", Kind::Box, {0, 0, 0}, kOne, Quaternion::Euler(0, 45, 0), {2, 2, 2}, {},
     {-5, 0, -5}, Vector3{1, 0, 1}.Normalized(), 0, 100, 7.0710678f - 1.0f,
     {-0.7071068f, 0, -0.7071068f}, {-0.7071068f, 0, -0.7071068f}},
    {"sphere top", Kind::Sphere, {0, 0, 0}, {1, 3, 1}, kNone, {1, 0, 0}, {},
     {0, 10, 0}, kDown, 0, 100, 7, {0, 1, 0}, {0, 3, 0}},
    {"sphere off centre", Kind::Sphere, {0, 0, 0}, kOne, kNone, {1, 0, 0}, {},
     {-5, 0.5f, 0}, kRight, 0, 100, 5 - 0.8660254f, {-0.8660254f, 0.5f, 0}, {-0.8660254f, 0.5f, 0}},
    {"capsule top cap", Kind::Capsule, {0, 0, 0}, kOne, kNone, {0.5f, 2, 0}, {},
     {0, 5, 0}, kDown, 0, 100, 4, {0, 1, 0}, {0, 1, 0}},
    {"capsule side", Kind::Capsule, {0, 0, 0}, kOne, kNone, {0.5f, 2, 0}, {},
     {-5, 0.3f, 0}, kRight, 0, 100, 4.5f, kLeft, {-0.5f, 0.3f, 0}},
    {"capsule stays upright when turned", Kind::Capsule, {0, 0, 0}, kOne, Quaternion::Euler(90, 0, 0),
     {0.5f, 2, 0}, {}, {0, 5, 0}, kDown, 0, 100, 4, {0, 1, 0}, {0, 1, 0}},
    {"capsule centre offset", Kind::Capsule, {0, 0, 0}, kOne, kNone, {0.5f, 2, 0}, {0, 1, 0},
     {0, 5, 0}, kDown, 0, 100, 3, {0, 1, 0}, {0, 2, 0}},
    {"capsule scaled", Kind::Capsule, {0, 0, 0}, {2, 2, 1}, kNone, {0.5f, 2, 0}, {},
     {-5, 0, 0}, kRight, 0, 100, 4, kLeft, {-1, 0, 0}},
    {"miss beside", Kind::Box, {0, 0, 0}, kOne, kNone, {1, 1, 1}, {},
     {-5, 0.6f, 0}, kRight, 0, 100, -1, {}, {}},
    {"behind the origin", Kind::Box, {0, 0, 0}, kOne, kNone, {1, 1, 1}, {},
     {5, 0, 0}, kRight, 0, 100, -1, {}, {}},
    {"too short", Kind::Box, {0, 0, 0}, kOne, kNone, {2, 2, 2}, {},
     {-5, 0, 0}, kRight, 0, 3.9f, -1, {}, {}},
    {"exactly long enough", Kind::Box, {0, 0, 0}, kOne, kNone, {2, 2, 2}, {},
     {-5, 0, 0}, kRight, 0, 4, 4, kLeft, {-1, 0, 0}},
    {"origin inside a box", Kind::Box, {0, 0, 0}, kOne, kNone, {2, 2, 2}, {},
     {0.5f, 0, 0}, kRight, 0, 100, -1, {}, {}},
    {"origin inside a capsule", Kind::Capsule, {0, 0, 0}, kOne, kNone, {0.5f, 2, 0}, {},
     {0, 0.8f, 0}, kDown, 0, 100, -1, {}, {}},
    {"direction not unit", Kind::Box, {0, 0, 0}, kOne, kNone, {2, 2, 2}, {},
     {-5, 0, 0}, {7, 0, 0}, 0, 100, 4, kLeft, {-1, 0, 0}},
};
// clang-format on

TEST_F(CastTest, RayHitsEachShapeAtItsDistanceWithItsNormal) {
  for (const CastCase& c : kRayCases) {
    SCOPED_TRACE(c.name);
    Collider& target = Build(c);
    const auto hit = world.Raycast(c.origin, c.direction, c.maxDistance);
    const auto all = world.RaycastAll(c.origin, c.direction, c.maxDistance);
    // The target goes before any check, so neither the `continue` nor a failing check can leave it
    // in the way of the next case. From here on `target` serves only for its address; its members
    // must not be read.
    Engine::Destroy(target.Owner());
    // Rows with distance -1 include rays that start inside a box or capsule: a ray does not report
    // the shape it starts in, unlike a sphere cast.
    if (c.distance < 0) {
      EXPECT_FALSE(hit.has_value());
      EXPECT_THAT(all, IsEmpty());
      continue;
    }
    // An ASSERT, because the lines below read through `hit`; it ends the whole test, so later rows
    // are not tried after a miss.
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider, &target);
    EXPECT_NEAR(hit->distance, c.distance, kTolerance);
    ExpectNear(hit->normal, c.normal, "normal");
    ExpectNear(hit->point, c.point, "point");
    // With a single collider in the world, RaycastAll must list it once, even if its bounds cover
    // several cells.
    ASSERT_EQ(all.size(), 1u);
    EXPECT_NEAR(all[0].distance, c.distance, kTolerance);
  }
}

// clang-format off
const CastCase kSweepCases[] = {
    {"box face", Kind::Box, {0, 0, 0}, kOne, kNone, {2, 2, 2}, {},
     {-5, 0, 0}, kRight, 0.5f, 100, 3.5f, kLeft, {-1, 0, 0}},
    {"box edge", Kind::Box, {0, 0, 0}, kOne, kNone, {2, 2, 2}, {},
     {-5, 1.25f, 0}, kRight, 0.5f, 100, 5 - 1.4330127f, {-0.8660254f, 0.5f, 0}, {-1, 1, 0}},
    {"box corner", Kind::Box, {0, 0, 0}, kOne, kNone, {2, 2, 2}, {},
     {1.2f, 1.2f, 10}, {0, 0, -1}, 0.5f, 100, 10 - 1 - 0.4123106f, {0.4f, 0.4f, 0.8246211f}, {1, 1, 1}},
    {"box turned 45 degrees, edge first", Kind::Box, {0, 0, 0}, kOne, Quaternion::Euler(0, 45, 0),
     {2, 2, 2}, {}, {-5, 0, 0}, kRight, 0.5f, 100, 5 - 1.4142136f - 0.5f, kLeft, {-1.4142136f, 0, 0}},
    {"sphere", Kind::Sphere, {0, 0, 0}, kOne, kNone, {1, 0, 0}, {},
     {0, 5, 0}, kDown, 0.5f, 100, 3.5f, {0, 1, 0}, {0, 1, 0}},
    {"capsule side", Kind::Capsule, {0, 0, 0}, kOne, kNone, {0.5f, 2, 0}, {},
     {-5, 0, 0}, kRight, 0.25f, 100, 4.25f, kLeft, {-0.5f, 0, 0}},
    {"capsule cap", Kind::Capsule, {0, 0, 0}, kOne, kNone, {0.5f, 2, 0}, {},
     {0, -6, 0}, {0, 1, 0}, 0.5f, 100, 4.5f, {0, -1, 0}, {0, -1, 0}},
    {"sweep passes beside", Kind::Box, {0, 0, 0}, kOne, kNone, {1, 1, 1}, {},
     {-5, 1.1f, 0}, kRight, 0.5f, 100, -1, {}, {}},
    {"sweep too short", Kind::Sphere, {0, 0, 0}, kOne, kNone, {1, 0, 0}, {},
     {0, 5, 0}, kDown, 0.5f, 3.4f, -1, {}, {}},
    {"overlap at the start", Kind::Box, {0, 0, 0}, kOne, kNone, {1, 1, 1}, {},
     {0.9f, 0, 0}, kRight, 0.5f, 100, 0, kLeft, {0.9f, 0, 0}},
    {"overlap at the start, no motion", Kind::Sphere, {0, 0, 0}, kOne, kNone, {1, 0, 0}, {},
     {0, 1.2f, 0}, kDown, 0.5f, 0, 0, {0, 1, 0}, {0, 1.2f, 0}},
    {"touching at the start counts", Kind::Box, {0, 0, 0}, kOne, kNone, {1, 1, 1}, {},
     {0, 1, 0}, kRight, 0.5f, 1, 0, kLeft, {0, 1, 0}},
};
// clang-format on

TEST_F(CastTest, SphereCastAllHitsEachShapeAtItsDistanceWithItsNormal) {
  for (const CastCase& c : kSweepCases) {
    SCOPED_TRACE(c.name);
    Collider& target = Build(c);
    // For "box edge" the centre runs 0.25 above the top edge with radius 0.5, so contact comes
    // sqrt(0.25 - 0.0625) = 0.4330127 before the face at x = -1. That is 5 - 1.4330127 from the
    // start, and the normal is (-0.4330127, 0.25) / 0.5 = (-0.866, 0.5).
    const auto hits = world.SphereCastAll(c.origin, c.radius, c.direction, c.maxDistance);
    Engine::Destroy(target.Owner());
    if (c.distance < 0) {
      EXPECT_THAT(hits, IsEmpty());
      continue;
    }
    // Start overlaps count as hits too, at distance 0, even with a maximum distance of 0 or when
    // the sphere merely touches: a centre at y = 1 with radius 0.5 just reaches the box top at
    // 0.5.
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].collider, &target);
    EXPECT_NEAR(hits[0].distance, c.distance, kTolerance);
    ExpectNear(hits[0].normal, c.normal, "normal");
    ExpectNear(hits[0].point, c.point, "point");
  }
}

// Adds nothing to the scene fixture; it only gives these tests their own suite. GoogleTest makes a
// new fixture for each test, so no colliders carry over.
class QueryTest : public TestSupport::PhysicsScene {};

TEST_F(QueryTest, SphereCastAllListsStartOverlapsFirstThenHitsByDistance) {
  AddBox("Far", {6, 0, 0});
  AddBox("Near", {2, 0, 0});
  AddBox("Start", {-3, 0, 0.8f});
  AddBox("Behind", {-6, 0, 0});
  AddBox("Beside", {2, 0, 3});
  // The centre stops 0.5 + 0.5 before a box's middle: at x = 1 for "Near", 4 from the start, and
  // at x = 5 for "Far", 8 from the start. "Start" begins at z = 0.3, inside the radius, while
  // "Beside" begins at z = 2.5, out of reach.
  const auto hits = world.SphereCastAll({-3, 0, 0}, 0.5f, {1, 0, 0}, 20);
  EXPECT_THAT(Names(hits), ElementsAre("Start", "Near", "Far"));
  ASSERT_EQ(hits.size(), 3u);
  EXPECT_EQ(hits[0].distance, 0.0f);
  EXPECT_NEAR(hits[1].distance, 4.0f, kTolerance);
  EXPECT_NEAR(hits[2].distance, 8.0f, kTolerance);
}

TEST_F(QueryTest, TheMinersReachTestFindsEveryBlockTheSphereTouches) {
  // Blocks around the miner: a sphere of radius 1.5 swept 0.11 up from the mining position.
  std::vector<std::string> expected;
  for (int x = -3; x <= 3; ++x) {
    for (int z = -3; z <= 3; ++z) {
      const std::string name = "Block " + std::to_string(x) + "," + std::to_string(z);
      // Blocks are registered in the same loop that fills `expected`, so both have the same order
      // and can be compared as lists.
      AddBox(name, {static_cast<float>(x), 0.5f, static_cast<float>(z)});
      // Nearest point of a unit block to (0, 0.5, 0) is horizontal: |x| - 0.5 and |z| - 0.5.
      const float dx = std::max(0.0f, std::abs(static_cast<float>(x)) - 0.5f);
      const float dz = std::max(0.0f, std::abs(static_cast<float>(z)) - 0.5f);
      // The <= matters: the block at (2, 0) gives 1.5 * 1.5 = 2.25, just touching, and counts. The
      // one at (2, 1) gives 2.25 + 0.25 = 2.5 and does not. In all 13 blocks are expected: the
      // inner nine and four at distance 2 along the axes.
      if (dx * dx + dz * dz <= 1.5f * 1.5f) expected.push_back(name);
    }
  }
  // The rise of 0.11 adds no block: the centre goes from y = 0.5 to 0.61, still between the
  // blocks' bottom at 0 and top at 1, so the horizontal gaps stay the same.
  const auto hits = Physics::SphereCastAll({0, 0.5f, 0}, 1.5f, {0, 1, 0}, 0.11f);
  std::vector<std::string> found = Names(hits);
  EXPECT_EQ(found, expected) << "all at distance 0, so in registration order";
  for (const RaycastHit& hit : hits) EXPECT_EQ(hit.distance, 0.0f);
}

TEST_F(QueryTest, EqualDistancesComeInRegistrationOrder) {
  auto& left = AddBox("Left", {0, 0, -1});
  AddBox("Right", {0, 0, 1});
  const Vector3 origin{-5, 0, 0};
  // The boxes lie mirrored at z = -1 and z = 1, each with a gap of 0.5 to the path, so a radius of
  // 0.6 touches both at the same distance and only the tie rule decides.
  EXPECT_THAT(Names(world.SphereCastAll(origin, 0.6f, {1, 0, 0}, 10)),
              ElementsAre("Left", "Right"));
  // Enabled again: now registered after "Right".
  left.SetEnabled(false);
  left.SetEnabled(true);
  EXPECT_THAT(Names(world.SphereCastAll(origin, 0.6f, {1, 0, 0}, 10)),
              ElementsAre("Right", "Left"));
  // An overlap query follows the same registration order, though it has no distances to tie; both
  // boxes are 0.5 away.
  EXPECT_THAT(Names(world.OverlapSphere({0, 0, 0}, 1)), ElementsAre("Right", "Left"));
}

TEST_F(QueryTest, RaycastAnswersTheNearestOfSeveral) {
  AddBox("Third", {9, 0, 0});
  AddBox("First", {3, 0, 0});
  AddSphere("Second", {6, 0, 0}, 0.5f);
  // Registered out of order on purpose of the check below: the nearest must win by distance, not
  // by being added first.
  const auto hit = world.Raycast({0, 0, 0}, {1, 0, 0});
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->collider->Name(), "First");
  EXPECT_THAT(Names(world.RaycastAll({0, 0, 0}, {1, 0, 0})),
              ElementsAre("First", "Second", "Third"));
  // "Second" begins at 6 - 0.5 = 5.5, within the limit of 5.6, while "Third" begins at 8.5.
  EXPECT_THAT(Names(world.RaycastAll({0, 0, 0}, {1, 0, 0}, 5.6f)), ElementsAre("First", "Second"));
}

TEST_F(QueryTest, RaycastStopsLookingOnlyWhenNothingNearerCanFollow) {
  // The big ball's bounds begin in an earlier cell than the small box, but the ray meets the
  // ball's surface (x = 8.29) only after the box (x = 8).
  AddSphere("Ball", {15, 6, 0}, 9);
  AddBox("Small", {8.1f, 0, 0}, {0.2f, 1, 1});
  // The ball's bounds begin at x = 15 - 9 = 6. A search that took the first hit it found would
  // answer "Ball" at 8.29, so a hit may end the search only once no cell still ahead can hold a
  // nearer one.
  const auto hit = world.Raycast({0, 0, 0}, {1, 0, 0});
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->collider->Name(), "Small");
  EXPECT_NEAR(hit->distance, 8.0f, kTolerance);
}

TEST_F(QueryTest, LayerMasksPickWhatCastsAndOverlapsSee) {
  // The names must be set before the table of cases is built, because GetMask looks them up there.
  ASSERT_TRUE(LayerMask::SetLayerName(8, "Block"));
  ASSERT_TRUE(LayerMask::SetLayerName(9, "Ground"));
  AddBox("OnDefault", {2, 0, 0}, Vector3::One(), 0);
  AddBox("OnIgnoreRaycast", {4, 0, 0}, Vector3::One(), 2);
  AddBox("OnBlock", {6, 0, 0}, Vector3::One(), 8);
  AddBox("OnGround", {8, 0, 0}, Vector3::One(), 9);
  const struct {
    const char* name;
    int mask;
    // One list serves all the queries below, because the boxes are registered in order of their
    // distance: casts sort by distance, overlaps by registration.
    std::vector<std::string> expected;
  } cases[] = {
      {"default raycast layers",
       LayerMask::kDefaultRaycastLayers,
       {"OnDefault", "OnBlock", "OnGround"}},
      {"all layers",
       LayerMask::kAllLayers,
       {"OnDefault", "OnIgnoreRaycast", "OnBlock", "OnGround"}},
      {"block only", LayerMask::GetMask({"Block"}), {"OnBlock"}},
      {"ground and block", LayerMask::GetMask({"Ground", "Block"}), {"OnBlock", "OnGround"}},
      {"ignore raycast named", LayerMask::GetMask({"Ignore Raycast"}), {"OnIgnoreRaycast"}},
      {"nothing", 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A mask of 0 is still a given mask, so it sees nothing; it does not fall back to the usual
    // layers.
    const Engine::QueryFilter filter{.layerMask = c.mask};
    EXPECT_EQ(Names(world.RaycastAll({0, 0, 0}, {1, 0, 0}, 20, filter)), c.expected);
    EXPECT_EQ(Names(world.SphereCastAll({0, 0, 0}, 0.2f, {1, 0, 0}, 20, filter)), c.expected);
    // The second argument holds half extents, so this box spans x = 0 to 10 and covers all four
    // colliders.
    EXPECT_EQ(Names(world.OverlapBox({5, 0, 0}, {5, 1, 1}, Quaternion::Identity(), filter)),
              c.expected);
    const auto first = world.Raycast({0, 0, 0}, {1, 0, 0}, 20, filter);
    // Puts "none" on both sides when nothing is expected, so `first` is never read without a hit.
    EXPECT_EQ(first ? first->collider->Name() : std::string("none"),
              c.expected.empty() ? std::string("none") : c.expected.front());
  }
  // The sphere spans x = 3.4 to 4.6; the neighbours end at 2.5 and begin at 5.5, so only the layer
  // decides here.
  EXPECT_THAT(Names(world.OverlapSphere({4, 0, 0}, 0.6f)), ElementsAre("OnIgnoreRaycast"))
      << "overlaps take every layer by default";
  EXPECT_FALSE(world.CheckSphere({4, 0, 0}, 0.6f)) << "CheckSphere skips Ignore Raycast by default";
}

TEST_F(QueryTest, AColliderMovedToAnotherLayerIsSeenOnItsNewLayerOnly) {
  // No SyncTransform: the layer is the object's, and the world follows it.
  auto& block = AddBox("Block", {3, 0, 0}, Vector3::One(), 8);
  auto& ore = AddSphere("Ore", {6, 0, 0}, 0.3f, 8);
  // Dynamic but without gravity, so the steps below do not pull it out of the ray's path. It
  // covers colliders with a body, while "Block" covers those without.
  AddBody(ore, false, false);
  block.Owner().SetLayer(9);
  ore.Owner().SetLayer(9);
  const struct {
    const char* what;
    int mask;
    std::vector<std::string> expected;
  } cases[] = {
      {"the old layer", 1 << 8, {}},
      {"the new layer", 1 << 9, {"Block", "Ore"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Engine::QueryFilter filter{.layerMask = c.mask};
    EXPECT_EQ(Names(world.RaycastAll({0, 0, 0}, {1, 0, 0}, 20, filter)), c.expected);
    EXPECT_EQ(Names(world.OverlapBox({5, 0, 0}, {5, 1, 1}, Quaternion::Identity(), filter)),
              c.expected);
    // A step reads colliders with a body again, which must not bring the old layer back.
    Step();
    EXPECT_EQ(Names(world.OverlapBox({5, 0, 0}, {5, 1, 1}, Quaternion::Identity(), filter)),
              c.expected)
        << "and so after a step that read the body again";
  }
}

TEST_F(QueryTest, TriggersAreHitUnlessTheQuerySaysIgnore) {
  auto& zone = AddBox("Zone", {3, 0, 0}, {2, 2, 2});
  // Set without a sync, so the world still takes the zone for solid in the next query; only the
  // SyncTransform further down makes it a trigger there.
  zone.isTrigger = true;
  EXPECT_EQ(
      world.Raycast({0, 0, 0}, {1, 0, 0}, 20, kSolidsOnAnyLayer)->collider->Name(),
      "Zone")
      << "without a body, a collider's trigger flag is read with its place";
  zone.SyncTransform();
  AddBox("Wall", {6, 0, 0});
  EXPECT_EQ(world.Raycast({0, 0, 0}, {1, 0, 0})->collider->Name(), "Zone");
  // The same ray passes through the zone from x = 2 to 4 and goes on to the wall, so an ignored
  // trigger does not block what lies behind it.
  EXPECT_EQ(
      world.Raycast({0, 0, 0}, {1, 0, 0}, 20, kSolidsOnAnyLayer)->collider->Name(),
      "Wall");
  EXPECT_THAT(Names(world.OverlapSphere({3, 0, 0}, 0.5f, kSolidsOnAnyLayer)), IsEmpty());
  EXPECT_THAT(Names(world.SphereCastAll({0, 0, 0}, 0.3f, {1, 0, 0}, 20, kSolidsOnAnyLayer)),
              ElementsAre("Wall"));
  EXPECT_TRUE(world.CheckSphere({3, 0, 0}, 0.1f));
  EXPECT_FALSE(world.CheckSphere({3, 0, 0}, 0.1f, kSolidsOnAnyLayer));
}

TEST_F(QueryTest, AFilterThatNamesNoMaskKeepsEachQuerysUsualLayers) {
  AddBox("OnIgnoreRaycast", {4, 0, 0}, Vector3::One(), 2);
  // Only `triggers` is set. The mask stays empty, which is not the same as 0: each query then
  // picks its own default, all layers for overlaps and the raycast layers for casts and
  // CheckSphere.
  const Engine::QueryFilter solidsOnly{.triggers = QueryTriggerInteraction::Ignore};
  EXPECT_THAT(Names(world.OverlapSphere({4, 0, 0}, 0.6f, solidsOnly)),
              ElementsAre("OnIgnoreRaycast"))
      << "overlaps still take every layer";
  EXPECT_THAT(Names(world.OverlapBox({4, 0, 0}, {1, 1, 1}, Quaternion::Identity(), solidsOnly)),
              ElementsAre("OnIgnoreRaycast"));
  EXPECT_FALSE(world.Raycast({0, 0, 0}, {1, 0, 0}, 20, solidsOnly).has_value())
      << "casts still skip Ignore Raycast";
  EXPECT_THAT(world.SphereCastAll({0, 0, 0}, 0.3f, {1, 0, 0}, 20, solidsOnly), IsEmpty());
  EXPECT_FALSE(world.CheckSphere({4, 0, 0}, 0.6f, solidsOnly));
}

TEST_F(QueryTest, TheColliderAFilterIgnoresIsPassedOverByEveryQuery) {
  auto& own = AddBox("Own", {3, 0, 0});
  AddBox("Other", {6, 0, 0});
  const Engine::QueryFilter notOwn{.ignore = &own};
  EXPECT_EQ(world.Raycast({0, 0, 0}, {1, 0, 0}, 20, notOwn)->collider->Name(), "Other");
  EXPECT_THAT(Names(world.RaycastAll({0, 0, 0}, {1, 0, 0}, 20, notOwn)), ElementsAre("Other"));
  // Starts at the middle of "Own", which would otherwise come first at distance 0.
  EXPECT_THAT(Names(world.SphereCastAll({3, 0, 0}, 0.3f, {1, 0, 0}, 20, notOwn)),
              ElementsAre("Other"))
      << "not even as an overlap at the start";
  // The sphere spans x = 2.5 to 6.5 and so reaches both boxes, "Own" up to 3.5 and "Other" from
  // 5.5; only the filter leaves one out.
  EXPECT_THAT(Names(world.OverlapSphere({4.5f, 0, 0}, 2, notOwn)), ElementsAre("Other"));
  EXPECT_THAT(Names(world.OverlapBox({4.5f, 0, 0}, {2, 1, 1}, Quaternion::Identity(), notOwn)),
              ElementsAre("Other"));
  EXPECT_FALSE(world.CheckSphere({3, 0, 0}, 0.1f, notOwn));
  EXPECT_TRUE(world.CheckSphere({3, 0, 0}, 0.1f)) << "unfiltered, it is there";
}

TEST_F(QueryTest, DisabledAndDeactivatedCollidersAreNotSeen) {
  auto& block = AddBox("Block", {3, 0, 0});
  block.SetEnabled(false);
  EXPECT_FALSE(world.Raycast({0, 0, 0}, {1, 0, 0}).has_value());
  block.SetEnabled(true);
  EXPECT_TRUE(world.Raycast({0, 0, 0}, {1, 0, 0}).has_value());
  // Deactivating the object hides its collider although the collider's own enabled flag stays on;
  // activating the object brings it back with no further call.
  block.Owner().SetActive(false);
  EXPECT_THAT(world.OverlapSphere({3, 0, 0}, 1), IsEmpty());
  block.Owner().SetActive(true);
  EXPECT_THAT(Names(world.OverlapSphere({3, 0, 0}, 1)), ElementsAre("Block"));
  // Takes effect at once, with no step needed: the next lines find neither the box nor a
  // registered collider. `block` must not be used after this.
  Engine::Destroy(block.Owner());
  EXPECT_FALSE(world.CheckSphere({3, 0, 0}, 1));
  EXPECT_EQ(world.ColliderCount(), 0u);
}

TEST_F(QueryTest, ABlockWithoutBodyIsReadWhenEnabledAndWhenSynced) {
  auto& block = AddBox("Block", {3, 0, 0});
  // Moves the object only. The world keeps its own copy of the place, which for a collider without
  // a body changes on enabling and on sync.
  block.GetTransform().SetPosition({0, 0, 3});
  EXPECT_TRUE(world.CheckSphere({3, 0, 0}, 0.1f))
      << "moved without SyncTransform: still where it was read";
  Step();
  EXPECT_TRUE(world.CheckSphere({3, 0, 0}, 0.1f))
      << "a step does not read colliders without a body";
  block.SyncTransform();
  EXPECT_FALSE(world.CheckSphere({3, 0, 0}, 0.1f));
  EXPECT_TRUE(world.CheckSphere({0, 0, 3}, 0.1f));
  block.size = {3, 3, 3};
  block.SyncTransform();
  // The box now reaches y = 1.5, so a point at 1.4 lies inside; the old size would have ended at
  // 0.5.
  EXPECT_TRUE(world.CheckSphere({0, 1.4f, 3}, 0.01f)) << "resizing is read on sync too";
}

TEST_F(QueryTest, APooledBlockPlacedWhileInactiveIsFoundWhereItWasPlaced) {
  auto& block = AddBox("Block", {3, 0, 0});
  block.Owner().SetActive(false);
  block.GetTransform().SetPosition({-7, 0, 2});
  // Activation registers the collider again and reads its transform then, so a move made while
  // inactive needs no SyncTransform.
  block.Owner().SetActive(true);
  EXPECT_THAT(Names(world.OverlapSphere({-7, 0, 2}, 0.1f)), ElementsAre("Block"));
  EXPECT_THAT(world.OverlapSphere({3, 0, 0}, 0.1f), IsEmpty());
}

TEST_F(QueryTest, AColliderWithABodyIsReadEveryStep) {
  auto& piece = AddSphere("Piece", {0, 0, 0}, 0.2f);
  AddBody(piece, /*kinematic=*/true);
  // With a body no sync is needed, but the new place counts only from the next step; until then
  // queries answer from the old one.
  piece.GetTransform().SetPosition({5, 0, 0});
  EXPECT_TRUE(world.CheckSphere({0, 0, 0}, 0.1f)) << "queries see the last step's place";
  Step();
  EXPECT_FALSE(world.CheckSphere({0, 0, 0}, 0.1f));
  EXPECT_TRUE(world.CheckSphere({5, 0, 0}, 0.1f));
}

TEST_F(QueryTest, OverlapBoxTurnsWithItsRotation) {
  AddSphere("Ball", {1.2f, 0, 1.2f}, 0.3f);
  // The box reaches 0.5 along x and the ball begins at 1.2 - 0.3 = 0.9, so they stay apart.
  EXPECT_THAT(world.OverlapBox({0, 0, 0}, {0.5f, 0.5f, 2}), IsEmpty());
  // Turned 45 degrees about y, the long axis points along (1, 0, 1). The ball's centre lies on it
  // at 1.2 * sqrt(2) = 1.7, within the half length of 2.
  EXPECT_THAT(Names(world.OverlapBox({0, 0, 0}, {0.5f, 0.5f, 2}, Quaternion::Euler(0, 45, 0))),
              ElementsAre("Ball"));
}

TEST_F(QueryTest, StaticQueriesUseTheActiveScene) {
  AddBox("Block", {3, 0, 0});
  EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}).has_value());
  EXPECT_THAT(Names(Physics::OverlapSphere({3, 0, 0}, 1)), ElementsAre("Block"));
  // Starts with five default entries: were they kept, the list would be too long and Names would
  // read through colliders that no query filled in.
  std::vector<RaycastHit> hits(5);
  Physics::RaycastAll(hits, {0, 0, 0}, {1, 0, 0});
  EXPECT_THAT(Names(hits), ElementsAre("Block")) << "the caller's vector is refilled";
  Engine::Scene other{"Other"};
  // The block stays in the fixture's scene; the static query misses it because it now looks in the
  // new, empty scene.
  other.MakeActive();
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {1, 0, 0}).has_value());
}

// A plain TEST, so no fixture makes a scene active. The static queries then answer as if nothing
// were there and log the reason instead of failing.
TEST(PhysicsWithoutSceneTest, StaticQueriesWithoutActiveSceneSayWhy) {
  EXPECT_FALSE(Physics::CheckSphere({0, 0, 0}, 1));
  EXPECT_TRUE(Engine::Log::Contains("Physics.CheckSphere has no active scene to look in"));
  EXPECT_THAT(Physics::SphereCastAll({0, 0, 0}, 1, {0, 1, 0}), IsEmpty());
}

TEST_F(QueryTest, BadQueryInputFindsNothing) {
  // Reaches from -2 to 2 on each axis, so with proper input the queries below would find it; an
  // empty answer comes from the bad value.
  AddBox("Block", {0, 0, 0}, {4, 4, 4});
  const float nan = std::nanf("");
  EXPECT_FALSE(world.Raycast({nan, 0, 0}, {1, 0, 0}).has_value());
  EXPECT_FALSE(world.Raycast({-5, 0, 0}, {0, 0, 0}).has_value());
  EXPECT_FALSE(world.Raycast({-5, 0, 0}, {1, 0, 0}, nan).has_value());
  EXPECT_THAT(world.RaycastAll({-5, 0, 0}, {0, 0, 0}), IsEmpty());
  EXPECT_THAT(world.SphereCastAll({-5, 0, 0}, nan, {1, 0, 0}), IsEmpty());
  EXPECT_THAT(world.OverlapSphere({0, nan, 0}, 1), IsEmpty());
  EXPECT_THAT(world.OverlapBox({0, 0, 0}, {nan, 1, 1}), IsEmpty());
  // A zero direction gives a ray nothing to follow, but the start overlap needs no direction: the
  // sphere reaches x = 1.5, past the box face at 2.
  EXPECT_THAT(Names(world.SphereCastAll({3, 0, 0}, 1.5f, {0, 0, 0})), ElementsAre("Block"))
      << "a sphere going nowhere still reports what it overlaps";
}

TEST_F(QueryTest, CellSizeIsSettableAndRefusesNonsense) {
  AddBox("Block", {3, 0, 0});
  world.SetCellSize(0.25f);
  EXPECT_EQ(world.CellSize(), 0.25f);
  EXPECT_TRUE(world.CheckSphere({3, 0, 0}, 0.1f)) << "colliders are listed again in the new grid";
  // Refused with a log line and no other effect; the size set before stays in force.
  world.SetCellSize(0);
  EXPECT_TRUE(Engine::Log::Contains("Physics cell size must be a positive number"));
  EXPECT_EQ(world.CellSize(), 0.25f);
}

TEST_F(QueryTest, LongRaysAndBigCollidersAreFound) {
  AddBox("Ground", {0, -0.5f, 0}, {400, 1, 400});
  AddBox("FarBlock", {150, 0.5f, 150});
  // The ground's top is at -0.5 + 0.5 = 0, so a ray from y = 50 meets it at 50, far from the
  // collider's centre.
  const auto down = world.Raycast({120, 50, -130}, {0, -1, 0});
  ASSERT_TRUE(down.has_value());
  EXPECT_EQ(down->collider->Name(), "Ground");
  EXPECT_NEAR(down->distance, 50, kTolerance);
  const Vector3 toFar = Vector3{150, 0.5f, 150} - Vector3{-150, 0.5f, -150};
  // `toFar` is (300, 0, 300), not a unit vector. The ray runs level at y = 0.5, above the ground's
  // top at 0, so the block is the first thing it meets.
  const auto across = world.Raycast({-150, 0.5f, -150}, toFar);
  ASSERT_TRUE(across.has_value());
  EXPECT_EQ(across->collider->Name(), "FarBlock");
  // The sphere's lowest point is 1.2 - 0.4 = 0.8: below the block's top at 1, so it hits, and
  // above the ground at 0, so the ground is not listed.
  EXPECT_THAT(Names(world.SphereCastAll({-150, 1.2f, -150}, 0.4f, toFar, 1000)),
              ElementsAre("FarBlock"));
}

}  // namespace
