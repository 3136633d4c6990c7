// Sleeping bodies: a piece that lies still sleeps where it came to rest, and whatever could move
// it again wakes it (a piece landing on it, the block under it mined, a pull, code moving it,
// the miner walking into it), so no piece sinks, floats or stays asleep in the air.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "engine/core/scene_object.h"
#include "tests/engine/physics_test_scene.h"
#include "tests/support/probe.h"

namespace {

using Engine::Physics;
using Engine::Rigidbody;
using Engine::Vector3;

// Pieces, blocks, ground and pick-up volumes have layers of their own, so a rule can let pieces
// through the blocks alone, and Supported can look for blocks and ground without finding other
// pieces.
constexpr int kBlockLayer = 8;
constexpr int kGroundLayer = 9;
constexpr int kOreLayer = 10;
constexpr int kPickupLayer = 11;
constexpr float kRadius = 0.2f;

/// Writes "name.Enter(other)" into the shared journal.
class EnterProbe : public Engine::Behaviour {
 public:
  void OnTriggerEnter(Engine::Collider& other) override {
    TestSupport::Journal().push_back(Owner().Name() + ".Enter(" + other.Owner().Name() + ")");
  }
};

class SleepTest : public TestSupport::PhysicsScene {
 protected:
  /// Steps a piece must lie still before it sleeps.
  static constexpr int kStepsToSleep = static_cast<int>(Engine::PhysicsWorld::kTimeToSleep / kStep);

  /// A unit block whose top is at y = `top`.
  Engine::BoxCollider& AddBlock(float x, float top, float z) {
    return AddBox("Block", {x, top - 0.5f, z}, Vector3::One(), kBlockLayer);
  }

  /// Ground whose top is at y = `top`, under everything.
  Engine::BoxCollider& AddGround(float top) {
    return AddBox("Ground", {0, top - 0.5f, 0}, {60, 1, 60}, kGroundLayer);
  }

  Rigidbody& AddPiece(const std::string& name, Vector3 at) {
    return AddBody(AddSphere(name, at, kRadius, kOreLayer));
  }

  /// Steps until `body` sleeps; false when it has not within `steps`.
  bool StepUntilAsleep(Rigidbody& body, int steps = 300) {
    for (int i = 0; i < steps && !body.IsSleeping(); ++i) Step();
    return body.IsSleeping();
  }

  /// Something that holds pieces lies right under it.
  bool Supported(const Rigidbody& body) const {
    // Pieces are not among the holders, so a piece propped on nothing but another piece counts as
    // unsupported. Triggers are ignored because a block turned into a trigger holds nothing.
    const Engine::QueryFilter holders{
        .layerMask = (1 << kBlockLayer) | (1 << kGroundLayer),
        .triggers = Engine::QueryTriggerInteraction::Ignore};
    // At rest the sphere just touches the surface, where rounding could decide the answer. Lowered
    // by 0.02, a piece at y = 0.2 reaches down to y = -0.02 and clearly overlaps a block whose top
    // is 0.
    return world.CheckSphere(PositionOf(body) - Vector3{0, 0.02f, 0}, kRadius, holders);
  }

  /// A sleeping body lies on something, and lies exactly where it fell asleep.
  void ExpectAsleepOnlyAtRest(const Rigidbody& body, Vector3& restedAt, bool& wasAsleep) const {
    // restedAt and wasAsleep belong to the caller and carry over between calls, so this has to run
    // after every step with the same two variables. An awake body clears the flag, which lets it
    // fall asleep later in another place.
    if (!body.IsSleeping()) {
      wasAsleep = false;
      return;
    }
    EXPECT_TRUE(Supported(body)) << "asleep in the air at " << PositionOf(body).y;
    if (wasAsleep) {
      EXPECT_EQ(PositionOf(body), restedAt) << "moved while asleep";
    }
    EXPECT_EQ(body.velocity, Vector3::Zero());
    restedAt = PositionOf(body);
    wasAsleep = true;
  }
};

TEST_F(SleepTest, APieceSleepsOnlyOnceItHasLainStillAndNeverInTheAir) {
  const struct {
    const char* name;
    Vector3 velocity;
    bool blockBelow;
    bool sleeps;
  } cases[] = {
      {"dropped onto a block", {0, 0, 0}, true, true},
      {"thrown up from a block, past the top of its flight", {0, 3, 0}, true, true},
      {"falling with nothing below", {0, 0, 0}, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The third case has no floor of any kind, not even ground, so the piece falls through all 250
    // steps and must be awake after each.
    Engine::BoxCollider* block = c.blockBelow ? &AddBlock(0, 0, 0) : nullptr;
    Rigidbody& piece = AddPiece("Piece", {0.1f, 1.5f, -0.2f});
    piece.velocity = c.velocity;
    Vector3 restedAt;
    bool asleep = false;
    int landedAt = -1;
    int sleptAt = -1;
    for (int step = 0; step < 250; ++step) {
      Step();
      ExpectAsleepOnlyAtRest(piece, restedAt, asleep);
      // The velocity test keeps a piece that is still moving upwards from counting as landed.
      // ExpectAsleepOnlyAtRest has to run before these two lines, as the second reads the flag it
      // sets.
      if (landedAt < 0 && Supported(piece) && piece.velocity.y <= 0.0f) landedAt = step;
      if (sleptAt < 0 && asleep) sleptAt = step;
    }
    EXPECT_EQ(piece.IsSleeping(), c.sleeps);
    if (c.sleeps) {
      EXPECT_NEAR(PositionOf(piece).y, kRadius, 1e-3f) << "on the block's top";
      // The step it landed in counts as one of rest.
      EXPECT_GE(sleptAt - landedAt + 1, kStepsToSleep) << "lay still long enough first";
      // kStepsToSleep is cut down to a whole number, so one step more is allowed. With n steps to
      // sleep, a piece that lands in step 30 may fall asleep in step 29 + n or 30 + n.
      EXPECT_LE(sleptAt - landedAt + 1, kStepsToSleep + 1) << "and then slept";
    }
    Engine::Destroy(piece.Owner());
    if (block != nullptr) Engine::Destroy(block->Owner());
    Step();
  }
}

TEST_F(SleepTest, WhateverCouldMoveASleepingPieceWakesItAndItComesToRestOnWhatHoldsIt) {
  constexpr float kOnBlock = kRadius;
  constexpr float kOnGround = -3.0f + kRadius;
  using Act = std::function<void(Rigidbody& piece, Engine::BoxCollider& block)>;
  const struct {
    const char* name;
    Act act;
    bool wakes;
    float endsAtY;
  } cases[] = {
      // clang-format off
      {"nothing happens", [](Rigidbody&, Engine::BoxCollider&) {}, false, kOnBlock},
      {"a piece lands on it",
       [this](Rigidbody&, Engine::BoxCollider&) { AddPiece("Lander", {0.05f, 2, 0}); },
       true, kOnBlock},
      {"the block under it is mined (destroyed)",
       [](Rigidbody&, Engine::BoxCollider& b) { Engine::Destroy(b.Owner()); }, true, kOnGround},
      {"the block under it goes back to the pool",
       [](Rigidbody&, Engine::BoxCollider& b) { b.Owner().SetActive(false); }, true, kOnGround},
      {"the block under it is moved away",
       [](Rigidbody&, Engine::BoxCollider& b) {
         b.GetTransform().SetPosition({5, -0.5f, 0});
         b.SyncTransform();
       },
       true, kOnGround},
      {"the block under it becomes a trigger",
       [](Rigidbody&, Engine::BoxCollider& b) {
         b.isTrigger = true;
         b.SyncTransform();
       },
       true, kOnGround},
      {"a layer rule lets it through the block",
       [](Rigidbody&, Engine::BoxCollider&) {
         // The rule names ore and blocks only, so the ground still stops the piece at y = -2.8. It
         // belongs to no object of this case, which is why the end of the loop lifts it.
         Physics::IgnoreLayerCollision(kOreLayer, kBlockLayer);
       },
       true, kOnGround},
      {"a pull sets its velocity",
       [](Rigidbody& p, Engine::BoxCollider&) { p.velocity = {0, 2, 0}; }, true, kOnBlock},
      {"MovePosition lifts it",
       [](Rigidbody& p, Engine::BoxCollider&) { p.MovePosition({0, 1, 0}); }, true, kOnBlock},
      {"a script moves its transform",
       [](Rigidbody& p, Engine::BoxCollider&) { p.GetTransform().SetPosition({0, 1, 0}); },
       true, kOnBlock},
      {"a script puts it where it already lies",
       [](Rigidbody& p, Engine::BoxCollider&) {
         // A write without a move. If it woke the piece, a script doing this every frame would
         // keep it awake for good.
         p.GetTransform().SetPosition(p.GetTransform().Position());
       },
       false, kOnBlock},
      {"the stage it lies in is lifted, leaving the block where it was read",
       [](Rigidbody& p, Engine::BoxCollider&) {
         // Lifts the piece by one along with its parent. The block rides on the same stage, but no
         // SyncTransform follows, so its top still holds at y = 0 and the piece drops back to 0.2.
         p.GetTransform().Parent()->SetPosition({0, 1, 0});
       },
       true, kOnBlock},
      {"it is made kinematic for a step",
       [this](Rigidbody& p, Engine::BoxCollider&) {
         p.isKinematic = true;
         // This step lies outside the watched loop, so a wake during it does not count: the piece
         // must still be seen awake after a step that follows the switch back.
         Step();
         p.isKinematic = false;
       },
       true, kOnBlock},
      {"the world's gravity changes",
       [this](Rigidbody&, Engine::BoxCollider&) { world.SetGravity({0, -20, 0}); }, true,
       kOnBlock},
      // clang-format on
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Engine::SceneObject& stage = scene.CreateObject("Stage");
    // Hangs a part under the stage, so that destroying the stage removes it. The act that lifts
    // the stage also relies on the piece having this parent.
    auto own = [&](Engine::Component& part) {
      part.GetTransform().SetParent(&stage.GetTransform());
    };
    own(AddGround(-3));
    Engine::BoxCollider& block = AddBlock(0, 0, 0);
    own(block);
    Rigidbody& piece = AddPiece("Piece", {0, 0.5f, 0});
    own(piece);
    ASSERT_TRUE(StepUntilAsleep(piece));
    const Vector3 restedAt = PositionOf(piece);

    c.act(piece, block);
    bool woke = false;
    // The watch starts as asleep at the old place, so if an act moves the piece and it sleeps on,
    // the first check already fails.
    Vector3 sleptAt = restedAt;
    bool asleep = true;
    for (int step = 0; step < 300; ++step) {
      Step();
      woke = woke || !piece.IsSleeping();
      ExpectAsleepOnlyAtRest(piece, sleptAt, asleep);
    }
    EXPECT_EQ(woke, c.wakes);
    EXPECT_TRUE(piece.IsSleeping()) << "at rest again";
    EXPECT_NEAR(PositionOf(piece).y, c.endsAtY, 1e-3f);
    if (!c.wakes) {
      EXPECT_EQ(PositionOf(piece), restedAt) << "to the bit";
    }
    // Covers the piece and, in the landing case, the lander, which must lie on a block or the
    // ground itself. The lander hangs under no stage, so it is destroyed here.
    for (Rigidbody* body : scene.FindObjectsOfType<Rigidbody>()) {
      EXPECT_TRUE(body->IsSleeping() && Supported(*body)) << body->Owner().Name() << " at rest";
      if (&body->Owner() != &piece.Owner()) Engine::Destroy(body->Owner());
    }
    Engine::Destroy(stage);
    // The layer rule and the world's gravity outlive the stage. They are reset after every case,
    // so the next one starts from the same settings whatever this act changed.
    Physics::IgnoreLayerCollision(kOreLayer, kBlockLayer, false);
    world.SetGravity(Engine::PhysicsWorld::kDefaultGravity);
    Step();
  }
}

TEST_F(SleepTest, APieceAsleepWithoutGravityFallsOnceGravityPullsItAgain) {
  AddBlock(0, 0, 0);
  Rigidbody& piece = AddPiece("Piece", {0, 1.5f, 0});
  // With no pull and no velocity the piece lies still in mid-air and may sleep there, so the
  // fixture's check against sleeping in the air does not fit this test.
  piece.useGravity = false;
  ASSERT_TRUE(StepUntilAsleep(piece));
  EXPECT_EQ(PositionOf(piece), (Vector3{0, 1.5f, 0})) << "nothing pulls it: it may sleep there";
  piece.useGravity = true;
  Step();
  EXPECT_FALSE(piece.IsSleeping());
  ASSERT_TRUE(StepUntilAsleep(piece));
  EXPECT_NEAR(PositionOf(piece).y, kRadius, 1e-3f);
}

TEST_F(SleepTest, TheMinerWalkingIntoASleepingPieceMeetsItsPickUpVolumeAndWakesIt) {
  enum class Steer { kVelocity, kTransform, kCarrier };
  const struct {
    const char* name;
    Steer steer;
    bool piecePushedAside;
  } cases[] = {
      {"the miner's dynamic capsule, steered", Steer::kVelocity, false},
      {"a kinematic capsule, moved by its transform", Steer::kTransform, true},
      {"a kinematic capsule, moved by the object it rides on", Steer::kCarrier, true},
  };
  AddGround(0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Rigidbody& piece = AddPiece("Piece", {0, 0.3f, 0});
    Engine::SceneObject& pickup =
        Place("Pickup", {0, 0.3f, 0}, kPickupLayer, &piece.GetTransform());
    auto& volume = pickup.AddComponent<Engine::SphereCollider>();
    volume.isTrigger = true;
    // Capsule and volume meet about 0.4 + 0.6 = 1 unit apart, before the capsule reaches the piece
    // itself at about 0.4 + 0.2 = 0.6.
    volume.radius = 0.6f;
    pickup.AddComponent<EnterProbe>();
    ASSERT_TRUE(StepUntilAsleep(piece));
    const float restX = PositionOf(piece).x;

    Engine::SceneObject& carrier = Place("Carrier", {0, 0, 0});
    auto& capsule = AddCapsule("Miner", {-3, 1, 0}, 0.4f, 2);
    capsule.GetTransform().SetParent(&carrier.GetTransform());
    capsule.Owner().AddComponent<EnterProbe>();
    Rigidbody& miner = AddBody(capsule, c.steer != Steer::kVelocity);
    miner.constraints = Engine::RigidbodyConstraints::FreezeRotation;
    // Without this the entries left by the case before would satisfy the two searches below.
    TestSupport::Journal().clear();
    bool woke = false;
    for (int step = 0; step < 60; ++step) {
      // Sixty steps of 0.06 make 3.6 units, so a kinematic capsule goes from x = -3 to x = 0.6,
      // past the place where the piece lay.
      const float along = 0.06f * static_cast<float>(step + 1);
      if (c.steer == Steer::kTransform) capsule.GetTransform().SetPosition({-3 + along, 1, 0});
      if (c.steer == Steer::kCarrier) carrier.GetTransform().SetPosition({along, 0, 0});
      if (c.steer == Steer::kVelocity) miner.velocity = {3, miner.velocity.y, 0};
      Step();
      woke = woke || !piece.IsSleeping();
    }
    const std::vector<std::string>& journal = TestSupport::Journal();
    EXPECT_NE(std::find(journal.begin(), journal.end(), "Pickup.Enter(Miner)"), journal.end());
    EXPECT_NE(std::find(journal.begin(), journal.end(), "Miner.Enter(Pickup)"), journal.end());
    EXPECT_TRUE(woke);
    if (c.piecePushedAside) {
      EXPECT_GT(PositionOf(piece).x, restX + 0.3f) << "pushed ahead of the capsule";
    } else {
      EXPECT_EQ(PositionOf(piece).x, restX) << "dynamic bodies do not push each other";
    }
    EXPECT_NEAR(PositionOf(piece).y, kRadius, 1e-3f);
    Engine::Destroy(piece.Owner());
    Engine::Destroy(carrier);
    Step();
  }
}

TEST_F(SleepTest, ASleepingPieceStaysInTheVolumeItLiesInUntilTheVolumeMoves) {
  AddGround(0);
  Rigidbody& piece = AddPiece("Piece", {0, kRadius, 0});
  // Spans x and z from -1.5 to 1.5 and y from 0 to 1, so the piece at y = 0.2 lies inside. The
  // zone also touches the ground, but neither of them has a body, so the stays counted come from
  // the piece.
  auto& zone = AddBox("Zone", {0, 0.5f, 0}, {3, 1, 3});
  zone.isTrigger = true;
  zone.SyncTransform();
  int stays = 0;
  struct StayCounter : Engine::Behaviour {
    int* stays = nullptr;
    void OnTriggerStay(Engine::Collider&) override { ++*stays; }
  };
  zone.Owner().AddComponent<StayCounter>().stays = &stays;
  zone.Owner().AddComponent<EnterProbe>();
  ASSERT_TRUE(StepUntilAsleep(piece));
  stays = 0;
  Step(20);
  EXPECT_EQ(stays, 20) << "a stay in every step, asleep or not";

  // Here the zone begins at x = 8.5, clear of the piece. The step that follows ends the old
  // contact, so coming back must give a fresh enter.
  zone.GetTransform().SetPosition({10, 0.5f, 0});
  zone.SyncTransform();
  Step();
  stays = 0;
  TestSupport::Journal().clear();
  zone.GetTransform().SetPosition({0, 0.5f, 0});
  zone.SyncTransform();
  Step(3);
  EXPECT_EQ(stays, 3);
  EXPECT_EQ(TestSupport::Journal(), std::vector<std::string>{"Zone.Enter(Piece)"});
  EXPECT_TRUE(piece.IsSleeping()) << "a trigger moving over it holds nothing and moves nothing";
}

TEST_F(SleepTest, ASleepingPieceThatLeavesTheWorldNoLongerCountsAsAsleep) {
  using Act = std::function<void(Rigidbody& piece)>;
  const struct {
    const char* name;
    Act act;
  } cases[] = {
      {"its body disabled", [](Rigidbody& p) { p.SetEnabled(false); }},
      {"its body destroyed", [](Rigidbody& p) { Engine::Destroy(p); }},
      {"deactivated", [](Rigidbody& p) { p.Owner().SetActive(false); }},
      {"destroyed", [](Rigidbody& p) { Engine::Destroy(p.Owner()); }},
  };
  AddGround(0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Rigidbody& leaving = AddPiece("Leaving", {0, 0.5f, 0});
    Rigidbody& staying = AddPiece("Staying", {2, 0.5f, 0});
    // Taken before the act, since the piece may be destroyed by it. A Ref tests false once its
    // object is gone, so the cleanup destroys what is left and nothing twice.
    const Engine::Ref<Engine::SceneObject> objects[] = {&leaving.Owner(), &staying.Owner()};
    // Both fall from the same height and so fall asleep in the same step; waiting for one is
    // enough.
    ASSERT_TRUE(StepUntilAsleep(leaving) && staying.IsSleeping());
    ASSERT_EQ(world.SleepingBodyCount(), 2u);
    c.act(leaving);
    Step();
    EXPECT_EQ(world.SleepingBodyCount(), 1u);
    for (const auto& object : objects) {
      if (object) Engine::Destroy(*object);
    }
    Step();
    EXPECT_EQ(world.SleepingBodyCount(), 0u);
  }
}

TEST_F(SleepTest, NoPieceStaysAsleepInTheAirWhileItsFloorIsMinedAway) {
  Engine::Random::InitState(21);
  AddGround(-3);
  std::vector<Engine::BoxCollider*> floor;
  for (int x = 0; x < 6; ++x) {
    for (int z = 0; z < 6; ++z) {
      floor.push_back(&AddBlock(static_cast<float>(x), 0, static_cast<float>(z)));
    }
  }
  std::vector<Rigidbody*> pieces;
  for (int i = 0; i < 40; ++i) {
    const float x = Engine::Random::Range(-0.4f, 5.4f);
    const float y = Engine::Random::Range(0.5f, 3.0f);
    pieces.push_back(&AddPiece("Piece", {x, y, Engine::Random::Range(-0.4f, 5.4f)}));
    // A piece rolling off a block's edge slides away; without friction, drag stops it.
    pieces.back()->drag = 2;
  }
  Step(150);
  auto expectRestingOrAwake = [&] {
    for (const Rigidbody* piece : pieces) {
      EXPECT_TRUE(!piece->IsSleeping() || Supported(*piece)) << "at " << PositionOf(*piece).y;
    }
    const auto asleep = std::count_if(pieces.begin(), pieces.end(),
                                      [](const Rigidbody* piece) { return piece->IsSleeping(); });
    // The pieces are the only bodies here, so the world's own count must match one made by asking
    // each of them.
    EXPECT_EQ(world.SleepingBodyCount(), static_cast<size_t>(asleep));
  };
  // The floor is mined block by block in a random order, each block in one of the ways a
  // block leaves, a few steps apart.
  std::vector<Engine::BoxCollider*> order = floor;
  // Shuffles from the back: each place swaps with a random one up to and including itself, so i =
  // 35 draws from 0 to 35. The loop stops at 1 because the first place has nothing left to swap
  // with.
  for (size_t i = order.size() - 1; i > 0; --i) {
    const int other = Engine::Random::Range(0, static_cast<int>(i) + 1);
    std::swap(order[i], order[static_cast<size_t>(other)]);
  }
  for (size_t i = 0; i < order.size(); ++i) {
    Engine::BoxCollider& block = *order[i];
    switch (i % 3) {
      case 0: Engine::Destroy(block.Owner()); break;
      case 1: block.Owner().SetActive(false); break;
      default:
        block.GetTransform().SetPosition({30, 10, 30});
        block.SyncTransform();
        break;
    }
    // Checked after each step and not once per block, since a piece asleep in the air for a single
    // step is already wrong.
    for (int step = 0; step < 7; ++step) {
      Step();
      expectRestingOrAwake();
    }
  }
  Step(200);
  for (const Rigidbody* piece : pieces) {
    EXPECT_TRUE(piece->IsSleeping());
    EXPECT_NEAR(PositionOf(*piece).y, -3.0f + kRadius, 1e-3f) << "on the ground";
  }
}

}  // namespace
