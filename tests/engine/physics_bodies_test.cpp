// Bodies: gravity, drag, kinematic bodies, constraints, and solid contacts that let ore pieces
// come to rest on the ground and on blocks and keep the miner's capsule out of walls.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "engine/physics/layer_mask.h"
#include "tests/engine/physics_test_scene.h"

namespace {

using Engine::Collider;
using Engine::LayerMask;
using Engine::Physics;
using Engine::Rigidbody;
using Engine::RigidbodyConstraints;
using Engine::Vector3;

class BodyTest : public TestSupport::PhysicsScene {
 protected:
  /// Ground whose top is at y = 0.
  Engine::BoxCollider& AddGround(int layer = 0) {
    // The box is 1 high and centred at -0.5, which puts its top at 0.
    return AddBox("Ground", {0, -0.5f, 0}, {80, 1, 80}, layer);
  }

  /// A floor of unit blocks whose top is at y = 0.
  void AddBlockFloor(int half) {
    // Counts from -half to half, so a half of 15 gives 31 x 31 blocks and a seam at every metre.
    for (int x = -half; x <= half; ++x) {
      for (int z = -half; z <= half; ++z) {
        AddBox("Floor", {static_cast<float>(x), -0.5f, static_cast<float>(z)});
      }
    }
  }

  /// The miner's capsule: radius 0.5, height 2, standing on y = 0 when at y = 1.
  Rigidbody& AddMiner(Vector3 at) {
    Rigidbody& body = AddBody(AddCapsule("Miner", at, 0.5f, 2.0f));
    // Only rotation is frozen. All three position axes stay free, so gravity, ground and walls
    // still act on the miner.
    body.constraints = RigidbodyConstraints::FreezeRotation;
    return body;
  }

  /// Steps while steering like the joystick does: horizontal velocity set, vertical kept.
  void Walk(Rigidbody& body, Vector3 horizontal, int steps, float* largestX = nullptr) {
    for (int i = 0; i < steps; ++i) {
      // Set anew before every step because a contact takes away the speed into a wall. The
      // vertical part is carried over, otherwise gravity could never build up.
      body.velocity = {horizontal.x, body.velocity.y, horizontal.z};
      Step();
      // The largest x is followed step by step, since a short dip into a wall would not show in
      // the final place. The caller has to start it at a low value, because it is only ever
      // raised.
      if (largestX != nullptr) *largestX = std::max(*largestX, PositionOf(body).x);
    }
  }
};

// One dropped piece with what is needed to judge it later: where its lowest point is, which height
// it should rest on and where it started.
struct Piece {
  std::string kind;
  Collider* collider;
  float below;  // from the piece's position down to its lowest point
  float surface;
  Vector3 drop;
};

TEST_F(BodyTest, PiecesFallAndComeToRestOnTheGroundAndOnAStackOfBlocks) {
  AddGround();
  std::vector<Piece> pieces;
  const char* kinds[] = {"sphere", "box", "capsule"};
  for (int i = 0; i < 3; ++i) {
    for (int onStack = 0; onStack < 2; ++onStack) {
      // The spots lie 8 apart in x and 12 in z, so the six pieces cannot touch each other.
      const Vector3 spot{-12.0f + 8.0f * static_cast<float>(i), 0,
                         -6.0f + 12.0f * static_cast<float>(onStack)};
      const float surface = onStack != 0 ? 3.0f : 0.0f;
      if (onStack != 0) {
        // Three unit blocks with centres at 0.5, 1.5 and 2.5 make a stack whose top is at 3, the
        // surface value above.
        for (float y : {0.5f, 1.5f, 2.5f}) AddBox("Block", spot + Vector3{0, y, 0});
      }
      // The small sideways offset keeps the piece off the middle of the block but well within its
      // half width of 0.5.
      const Vector3 drop = spot + Vector3{0.1f, surface + 4.0f, -0.15f};
      const std::string kind = kinds[i];
      Collider* collider = nullptr;
      float below = 0;
      if (kind == "sphere") {
        collider = &AddSphere("Piece", drop, 0.25f);
        below = 0.25f;
      } else if (kind == "box") {
        collider = &AddBox("Piece", drop, {0.4f, 0.4f, 0.4f});
        below = 0.2f;
      } else {
        collider = &AddCapsule("Piece", drop, 0.25f, 1.0f);
        // Half of the full height of 1, which includes the round ends; for the sphere it is the
        // radius and for the box half an edge.
        below = 0.5f;
      }
      AddBody(*collider);
      pieces.push_back({kind + (onStack != 0 ? " on the stack" : " on the ground"), collider, below,
                        surface, drop});
    }
  }
  // The start value is far above any real height, so the first step replaces it.
  std::vector<float> lowest(pieces.size(), 1e9f);
  // The fall of about 4 takes some 0.9 s; 150 steps of 0.02 s leave about two more seconds to
  // settle.
  for (int step = 0; step < 150; ++step) {
    Step();
    for (size_t i = 0; i < pieces.size(); ++i) {
      lowest[i] = std::min(lowest[i], PositionOf(*pieces[i].collider).y - pieces[i].below);
    }
  }
  for (size_t i = 0; i < pieces.size(); ++i) {
    const Piece& p = pieces[i];
    SCOPED_TRACE(p.kind);
    const Vector3 at = PositionOf(*p.collider);
    EXPECT_NEAR(at.y - p.below, p.surface, 1e-3f) << "resting on the surface";
    // While landing a piece may dip at most 0.01 below the surface, and at rest it must be within
    // 0.001 of it.
    EXPECT_GT(lowest[i], p.surface - 0.01f) << "never sank into it";
    // The drop is straight down, so any sideways movement would have to come from the contact
    // itself.
    EXPECT_NEAR(at.x, p.drop.x, 1e-5f);
    EXPECT_NEAR(at.z, p.drop.z, 1e-5f);
    EXPECT_LT(p.collider->AttachedBody()->velocity.Magnitude(), 1e-3f);
  }
}

/// A heap of pieces dropped on blocks from random places; answers every piece's place after
/// two seconds, to the bit.
std::vector<Vector3> DropHeap(uint64_t seed) {
  // Seeding first makes both runs draw the same numbers. The scene is created here as well, so no
  // body or contact is carried over from the run before.
  Engine::Random::InitState(seed);
  Engine::Scene scene{"Heap"};
  Engine::PhysicsWorld& world = scene.System<Engine::PhysicsWorld>();
  for (int x = 0; x < 6; ++x) {
    for (int z = 0; z < 6; ++z) {
      Engine::SceneObject& block = scene.CreateObject("Block");
      block.GetTransform().SetPosition({static_cast<float>(x), 0.5f, static_cast<float>(z)});
      block.AddComponent<Engine::BoxCollider>();
    }
  }
  std::vector<Rigidbody*> bodies;
  for (int i = 0; i < 60; ++i) {
    Engine::SceneObject& piece = scene.CreateObject("Piece");
    // Values in braces are evaluated from left to right, so the three draws go to x, y and z in a
    // fixed order. As arguments in parentheses their order would be up to the compiler.
    piece.GetTransform().SetPosition({Engine::Random::Range(0.0f, 5.0f),
                                      Engine::Random::Range(2.0f, 6.0f),
                                      Engine::Random::Range(0.0f, 5.0f)});
    piece.AddComponent<Engine::SphereCollider>().radius = 0.2f;
    Rigidbody& body = piece.AddComponent<Rigidbody>();
    body.velocity = Engine::Random::InsideUnitSphere() * 3.0f;
    body.drag = 0.5f;
    bodies.push_back(&body);
  }
  // 100 steps of 0.02 s make the two seconds. Bodies were stored in creation order, so the same
  // index means the same piece in every run.
  for (int step = 0; step < 100; ++step) world.PhysicsStep(0.02f);
  std::vector<Vector3> places;
  for (const Rigidbody* body : bodies) places.push_back(body->GetTransform().Position());
  return places;
}

TEST(BodyDeterminismTest, TheSameSeedGivesTheSamePlacesToTheBit) {
  const std::vector<Vector3> first = DropHeap(5);
  // Other memory between the runs, so nothing may depend on where objects live.
  std::vector<std::vector<char>> clutter(100, std::vector<char>(1000));
  const std::vector<Vector3> second = DropHeap(5);
  EXPECT_EQ(first, second);
  // Guards against an empty success: if the pieces ignored their random start, the comparison
  // above would hold for any seed.
  EXPECT_NE(first, DropHeap(6)) << "the heap does depend on the seed";
}

TEST_F(BodyTest, TheMinerDrivenIntoAWallStopsAtItAndSlidesAlong) {
  AddGround();
  // The wall is two blocks high and centred at x = 3, so its face is at 2.5. With a radius of 0.5
  // the miner's centre has to stop at 2.0.
  for (int z = -40; z <= 40; ++z) {
    for (float y : {0.5f, 1.5f}) AddBox("Wall", {3, y, static_cast<float>(z)});
  }
  // At 60 the miner covers 1.2 in a single step, more than the wall is thick, so looking only at
  // where it ends up could miss the wall.
  for (float speed : {3.0f, 10.0f, 60.0f}) {
    SCOPED_TRACE("speed " + std::to_string(speed));
    Rigidbody& miner = AddMiner({0, 1, 0});
    float largestX = -1e9f;
    Walk(miner, {speed, 0, 0.3f * speed}, 50, &largestX);
    const Vector3 at = PositionOf(miner);
    EXPECT_LE(largestX, 2.0f + 1e-3f) << "the capsule's side never goes into the wall at x = 2.5";
    EXPECT_NEAR(at.x, 2.0f, 1e-3f);
    // Only the part of the speed along the wall counts: at speed 10 that is 3 for 50 steps of 0.02
    // s, so z ends near 3.0. The tolerance grows with the speed.
    EXPECT_NEAR(at.z, 0.3f * speed * 50 * kStep, 0.01f * speed) << "slides along the wall";
    EXPECT_NEAR(at.y, 1.0f, 1e-3f) << "stays on the ground";
    // Walk sets this speed again before every step, so the zero found here is the work of the
    // contact in the last step.
    EXPECT_NEAR(miner.velocity.x, 0.0f, 1e-4f) << "the speed into the wall is gone";
    // The next speed starts from the same place, so the old miner has to be gone first.
    Engine::Destroy(miner.Owner());
  }
}

TEST_F(BodyTest, TheMinerWalksAcrossAFloorOfBlocksWithoutSnagging) {
  AddBlockFloor(15);
  // The diagonal has length 1 too (0.36 + 0.64), so each walk covers 5 * 100 * 0.02 = 10. The
  // floor reaches 15.5 on every side, so no walk comes to its edge.
  const Vector3 directions[] = {{1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, -1}, {0.6f, 0, -0.8f}};
  for (const Vector3& d : directions) {
    SCOPED_TRACE("direction " + std::to_string(d.x) + "," + std::to_string(d.z));
    Rigidbody& miner = AddMiner({0.2f, 1, 0.3f});
    Walk(miner, d * 5.0f, 100);
    const Vector3 at = PositionOf(miner);
    // A miner that caught on a seam between two blocks would fall short here or, if lifted by it,
    // miss the height checked below.
    EXPECT_NEAR(at.x, 0.2f + d.x * 10.0f, 0.02f);
    EXPECT_NEAR(at.z, 0.3f + d.z * 10.0f, 0.02f);
    EXPECT_NEAR(at.y, 1.0f, 1e-3f);
    Engine::Destroy(miner.Owner());
  }
}

TEST_F(BodyTest, AFastPieceDoesNotPassThroughThinGround) {
  // The plank is 0.05 thick with its top at 0. At a speed of 20 the piece moves 0.4 per step,
  // eight times that thickness, so the path between two places has to be tested and not just its
  // ends.
  AddBox("Plank", {0, -0.025f, 0}, {4, 0.05f, 4});
  auto& piece = AddSphere("Piece", {0, 2, 0}, 0.1f);
  Rigidbody& body = AddBody(piece);
  body.velocity = {0, -20, 0};
  Step(60);
  EXPECT_NEAR(PositionOf(piece).y, 0.1f, 1e-3f);
}

TEST_F(BodyTest, AKinematicBodyStaysWhereCodePutsIt) {
  auto& piece = AddSphere("Piece", {1, 2, 3}, 0.25f);
  Rigidbody& body = AddBody(piece, /*kinematic=*/true);
  // A kinematic body does not follow its velocity, so ten steps with this one leave the piece
  // exactly where it was.
  body.velocity = {5, 5, 5};
  Step(10);
  EXPECT_EQ(PositionOf(piece), (Vector3{1, 2, 3}));
  // The move is only noted here and carried out by the next step. Until then both the transform
  // and queries show the old place.
  body.MovePosition({4, 5, 6});
  EXPECT_EQ(PositionOf(piece), (Vector3{1, 2, 3})) << "moves in the next step";
  EXPECT_TRUE(world.CheckSphere({1, 2, 3}, 0.1f));
  Step();
  EXPECT_EQ(PositionOf(piece), (Vector3{4, 5, 6}));
  EXPECT_TRUE(world.CheckSphere({4, 5, 6}, 0.1f)) << "and the world sees it there after that step";
}

TEST_F(BodyTest, MovePositionOutsideARunningWorldMovesAtOnce) {
  Engine::SceneObject& lone = scene.CreateObject("Lone");
  // Switched off before the body is added, so the body has no running world whose next step could
  // carry out the move.
  lone.SetActive(false);
  Rigidbody& body = lone.AddComponent<Rigidbody>();
  body.MovePosition({2, 0, 0});
  EXPECT_EQ(lone.GetTransform().Position(), (Vector3{2, 0, 0}));
}

TEST_F(BodyTest, AKinematicPlatformLiftsAPieceLyingOnIt) {
  auto& platform = AddBox("Platform", {0, -0.5f, 0}, {4, 1, 4});
  Rigidbody& lift = AddBody(platform, /*kinematic=*/true);
  auto& piece = AddSphere("Piece", {0, 0.25f, 0}, 0.25f);
  AddBody(piece);
  // A few steps let the piece come to rest before the platform starts to move.
  Step(5);
  for (int i = 1; i <= 50; ++i) {
    // Rises by 0.02 per step from -0.5 to 0.5. The platform's top is then at 1, so a sphere of
    // radius 0.25 lying on it ends at 1.25.
    lift.MovePosition({0, -0.5f + 0.02f * static_cast<float>(i), 0});
    Step();
  }
  EXPECT_NEAR(PositionOf(platform).y, 0.5f, 1e-5f);
  EXPECT_NEAR(PositionOf(piece).y, 1.25f, 1e-3f);
}

TEST_F(BodyTest, FrozenAxesStayStill) {
  // 25 steps of gravity: each step adds to the speed, then moves.
  constexpr float kFall = 9.81f * kStep * kStep * (25 * 26 / 2);
  // Because the speed grows before each move, the fall is 9.81 * 0.02 * 0.02 * 325, about 1.275,
  // not the 1.226 of the textbook formula. Free axes move by speed times 0.5 s, and a frozen axis
  // ignores its starting speed as well as gravity.
  const struct {
    const char* name;
    RigidbodyConstraints constraints;
    Vector3 velocity;
    Vector3 expected;  // after 0.5 s without ground
  } cases[] = {
      {"none", RigidbodyConstraints::None, {2, 0, 0}, {1, 10 - kFall, 0}},
      {"freeze y", RigidbodyConstraints::FreezePositionY, {2, 0, 0}, {1, 10, 0}},
      {"freeze x", RigidbodyConstraints::FreezePositionX, {2, 0, 4}, {0, 10 - kFall, 2}},
      {"freeze all", RigidbodyConstraints::FreezeAll, {2, 3, 4}, {0, 10, 0}},
      {"rotation only", RigidbodyConstraints::FreezeRotation, {0, 0, -2}, {0, 10 - kFall, -1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto& piece = AddSphere("Piece", {0, 10, 0}, 0.25f);
    Rigidbody& body = AddBody(piece);
    body.constraints = c.constraints;
    body.velocity = c.velocity;
    Step(25);
    const Vector3 at = PositionOf(piece);
    EXPECT_NEAR(at.x, c.expected.x, 1e-3f);
    EXPECT_NEAR(at.y, c.expected.y, 1e-3f);
    EXPECT_NEAR(at.z, c.expected.z, 1e-3f);
    Engine::Destroy(piece.Owner());
  }
}

TEST_F(BodyTest, DragSlowsABodyAndGravityIsTheWorlds) {
  auto& piece = AddSphere("Piece", {0, 0, 0}, 0.25f);
  Rigidbody& body = AddBody(piece, false, /*gravity=*/false);
  body.velocity = {10, 0, 0};
  body.drag = 2;
  Step();
  // Drag divides the speed by 1 + drag * step, here 10 / 1.04 or about 9.615. This form can shrink
  // a speed but not reverse it, however large the drag. The move that follows already uses the
  // slowed speed.
  EXPECT_NEAR(body.velocity.x, 10.0f / (1.0f + 2.0f * kStep), 1e-5f);
  EXPECT_NEAR(PositionOf(piece).x, body.velocity.x * kStep, 1e-6f);

  body.drag = 0;
  body.velocity = {};
  body.useGravity = true;
  // Gravity is set on the world, so one step from rest gives -20 * 0.02 = -0.4.
  world.SetGravity({0, -20, 0});
  Step();
  EXPECT_NEAR(body.velocity.y, -0.4f, 1e-6f);
  // With no gravity and no speed the body must not drift at all, hence the exact comparison after
  // ten steps.
  world.SetGravity({});
  body.velocity = {};
  const Vector3 before = PositionOf(piece);
  Step(10);
  EXPECT_EQ(PositionOf(piece), before);
}

TEST_F(BodyTest, AWallThatAppearsRightInFrontOfAMovingPieceHoldsItBack) {
  // The piece keeps the walls around it from step to step: one that comes near must count at
  // once, however it comes.
  static constexpr int kApart = 12;
  // The wall's half width of 0.5 puts the face at 0.3, so the piece with its radius of 0.2 has to
  // stop with its centre at 0.1.
  static constexpr Vector3 kInFront{0.8f, 0, 0};  // the face at x = 0.3
  static constexpr Vector3 kFarAway{30, 0, 0};
  using Wall = Engine::BoxCollider;
  const struct {
    const char* name;
    // Runs before the piece sets off and leaves the wall out of play: far away, inactive, on an
    // ignored layer, a trigger, or not there at all, in which case it answers null.
    std::function<Wall*()> prepare;
    // Turns the prepared wall into an obstacle while the piece is under way and answers it, so
    // that the loop can destroy it whichever way it came.
    std::function<Wall&(Wall*)> bringIn;
  } cases[] = {
      {"added", [] { return nullptr; },
       [this](Wall*) -> Wall& {
         return Place("Wall", kInFront).AddComponent<Wall>();
       }},
      {"moved in", [this] { return &AddBox("Wall", kFarAway); },
       [](Wall* wall) -> Wall& {
         wall->GetTransform().SetPosition(kInFront);
         // A collider without a body is told of its new place by this call. The kinematic case
         // below leaves it out, because there the step itself has to notice the moved transform.
         wall->SyncTransform();
         return *wall;
       }},
      {"taken from the pool",
       [this] {
         Wall* wall = &AddBox("Wall", kInFront);
         // Being inactive, the wall can already stand in its final place without holding anything
         // back.
         wall->Owner().SetActive(false);
         return wall;
       },
       [](Wall* wall) -> Wall& {
         wall->Owner().SetActive(true);
         return *wall;
       }},
      {"moved onto a layer the piece meets",
       [this] { return &AddBox("Wall", kInFront, Vector3::One(), kApart); },
       [](Wall* wall) -> Wall& {
         wall->Owner().SetLayer(0);
         return *wall;
       }},
      {"made solid",
       [this] {
         Wall* wall = &AddBox("Wall", kInFront);
         wall->isTrigger = true;
         wall->SyncTransform();
         return wall;
       },
       [](Wall* wall) -> Wall& {
         wall->isTrigger = false;
         wall->SyncTransform();
         return *wall;
       }},
      {"a kinematic body moved in by its transform",
       [this] {
         Wall* wall = &AddBox("Wall", kFarAway);
         AddBody(*wall, /*kinematic=*/true);
         return wall;
       },
       [](Wall* wall) -> Wall& {
         wall->GetTransform().SetPosition(kInFront);
         return *wall;
       }},
  };
  Physics::IgnoreLayerCollision(0, kApart);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto& piece = AddSphere("Piece", {0, 0, 0}, 0.2f);
    Rigidbody& body = AddBody(piece, false, /*gravity=*/false);
    // At 0.5 the piece moves 0.01 per step and is at 0.06 after the first six, with 0.04 left to
    // the point where it has to stop. Without a wall the 40 steps after that would take it to
    // 0.46.
    body.velocity = {0.5f, 0, 0};
    Wall* prepared = c.prepare();
    // These steps let the piece gather the walls around it while the new one does not count yet.
    Step(6);
    Wall& wall = c.bringIn(prepared);
    float furthest = 0;
    for (int step = 0; step < 40; ++step) {
      Step();
      furthest = std::max(furthest, PositionOf(piece).x);
    }
    EXPECT_LE(furthest, 0.1f + 1e-5f) << "never went into the wall";
    EXPECT_NEAR(PositionOf(piece).x, 0.1f, 1e-5f) << "stopped at its face";
    Engine::Destroy(piece.Owner());
    Engine::Destroy(wall.Owner());
    // One more step after both are destroyed, so the next case starts without them.
    Step();
  }
}

TEST_F(BodyTest, AnIgnoredLayerPairLetsAPieceFallThrough) {
  ASSERT_TRUE(LayerMask::SetLayerName(8, "Ore"));
  ASSERT_TRUE(LayerMask::SetLayerName(9, "Ground"));
  AddGround(9);
  // Only this pair is ignored. The piece on layer 0 lands on the same ground, which shows that the
  // other one falls because of its layer.
  Physics::IgnoreLayerCollision(8, 9);
  auto& falling = AddSphere("Falling", {0, 1, 0}, 0.25f, 8);
  AddBody(falling);
  auto& resting = AddSphere("Resting", {3, 1, 0}, 0.25f, 0);
  AddBody(resting);
  // One second of falling is about 5, so the piece that nothing holds ends far below -1.
  Step(50);
  EXPECT_LT(PositionOf(falling).y, -1.0f);
  EXPECT_NEAR(PositionOf(resting).y, 0.25f, 1e-3f);
}

TEST_F(BodyTest, TriggersAndOtherDynamicBodiesHoldNothingBack) {
  auto& zone = AddBox("Zone", {0, 0, 0}, {4, 1, 4});
  zone.isTrigger = true;
  zone.SyncTransform();
  auto& falling = AddSphere("Falling", {0, 2, 0}, 0.25f);
  AddBody(falling);
  auto& a = AddSphere("A", {5, 0, 0}, 0.5f);
  // The two spheres overlap by 0.5. Neither has gravity or speed, so if they pushed each other
  // apart, the exact comparisons below would show it.
  auto& b = AddSphere("B", {5.5f, 0, 0}, 0.5f);
  AddBody(a, false, false);
  AddBody(b, false, false);
  Step(50);
  EXPECT_LT(PositionOf(falling).y, -1.0f);
  EXPECT_EQ(PositionOf(a), (Vector3{5, 0, 0}));
  EXPECT_EQ(PositionOf(b), (Vector3{5.5f, 0, 0}));
}

TEST_F(BodyTest, AColliderOnAChildRestsWithTheBodyOfItsParent) {
  AddGround();
  Engine::SceneObject& ore = Place("Ore", {0, 3, 0});
  Rigidbody& body = ore.AddComponent<Rigidbody>();
  // The shell is placed at 2.5 under a parent at 3, so it hangs 0.5 below the body. The sphere
  // rests with its centre at 0.25, which leaves the parent at 0.75.
  Engine::SceneObject& shell = Place("Shell", {0, 2.5f, 0}, 0, &ore.GetTransform());
  auto& sphere = shell.AddComponent<Engine::SphereCollider>();
  sphere.radius = 0.25f;
  EXPECT_EQ(sphere.AttachedBody(), &body);
  Step(100);
  EXPECT_NEAR(ore.GetTransform().Position().y, 0.75f, 1e-3f);
}

TEST_F(BodyTest, ABodyAddedAfterItsColliderTakesItOverAndLeavesItWhenDisabled) {
  auto& piece = AddSphere("Piece", {0, 5, 0}, 0.25f);
  Step(5);
  // A collider alone is not moved by gravity; only the body added next makes it fall.
  EXPECT_EQ(PositionOf(piece).y, 5.0f);
  Rigidbody& body = AddBody(piece);
  EXPECT_EQ(piece.AttachedBody(), &body);
  Step(10);
  const float fallen = PositionOf(piece).y;
  EXPECT_LT(fallen, 5.0f);
  // Disabling the body lets go of the collider at once. It keeps the height reached so far and can
  // still be found by queries, and the world no longer counts a body.
  body.SetEnabled(false);
  EXPECT_EQ(piece.AttachedBody(), nullptr);
  Step(10);
  EXPECT_EQ(PositionOf(piece).y, fallen);
  EXPECT_TRUE(world.CheckSphere({0, fallen, 0}, 0.1f))
      << "a collider without body stays where it was last read";
  EXPECT_EQ(world.BodyCount(), 0u);
}

}  // namespace
