// Steady state allocates nothing: once a scene has been walked through, physics steps (bodies,
// solid and trigger contacts, pooled blocks coming and going) and queries into caller-owned
// vectors never ask for memory.
#include <gtest/gtest.h>

#include <vector>

#include "tests/engine/physics_test_scene.h"
#include "tests/support/allocation_counter.h"

namespace {

using Engine::Collider;
using Engine::RaycastHit;
using Engine::Vector3;

// Counts all three kinds of trigger event in a plain int, so the counter itself allocates nothing
// while allocations are being measured.
class ContactCounter : public Engine::Behaviour {
 public:
  int events = 0;
  void OnTriggerEnter(Collider&) override { ++events; }
  void OnTriggerStay(Collider&) override { ++events; }
  void OnTriggerExit(Collider&) override { ++events; }
};

class AllocationTest : public TestSupport::PhysicsScene {
 protected:
  Engine::Transform* miner = nullptr;
  Engine::SceneObject* pooled = nullptr;
  ContactCounter* counter = nullptr;
  // Both vectors live as long as the test and are handed to each query again, so the room they
  // gained while warming up is still there in the measured walk.
  std::vector<RaycastHit> hits;
  std::vector<Collider*> found;

  void BuildMine() {
    for (int x = -10; x <= 10; ++x) {
      // 21 x 21 = 441 blocks form the floor, and the 50 ore pieces start just above it in a grid
      // of 10 x 5.
      for (int z = -10; z <= 10; ++z) {
        AddBox("Block", {static_cast<float>(x), 0.5f, static_cast<float>(z)});
      }
    }
    pooled = &AddBox("Pooled", {0, 3.4f, 1}).Owner();
    for (int i = 0; i < 50; ++i) {
      AddBody(AddSphere(
          "Ore", {static_cast<float>(i % 10) - 5, 1.2f, static_cast<float>(i / 10) - 2}, 0.15f));
    }
    auto& capsule = AddCapsule("Miner", {-8, 2, 0}, 0.5f, 2);
    AddBody(capsule, /*kinematic=*/true);
    miner = &capsule.GetTransform();
    // The sensor is a child of the miner, so moving the miner carries it over the blocks.
    Engine::SceneObject& sensor = Place("Sensor", {-8, 1.5f, 0}, 0, miner);
    auto& volume = sensor.AddComponent<Engine::SphereCollider>();
    volume.isTrigger = true;
    volume.radius = 1.5f;
    counter = &sensor.AddComponent<ContactCounter>();
  }

  /// One step of a walk from x = -8 to 8 and back, with a block taken from the pool again.
  void WalkStep(int step) {
    const int phase = step % 80;
    // Phase 0 gives x = -8, phase 40 gives 8 and phase 60 gives 0 on the way back, so a round trip
    // takes 80 steps.
    const float x = -8.0f + 0.4f * static_cast<float>(phase < 40 ? phase : 80 - phase);
    miner->SetPosition({x, 2, 0});
    // Switching the block off and on in every step makes it leave and rejoin the world, as a block
    // from a pool would.
    pooled->SetActive(false);
    pooled->GetTransform().SetPosition({x, 3.4f, 1});
    pooled->SetActive(true);
    world.PhysicsStep(kStep);
    world.FrameEnd();
    world.SphereCastAll(hits, {x, 1.5f, 0}, 1.5f, {0, 1, 0}, 0.11f,
                        {.layerMask = Engine::LayerMask::kAllLayers});
    world.RaycastAll(hits, {x, 10, 0.2f}, {0, -1, 0}, 20);
    world.OverlapSphere(found, {x, 1, 0}, 2);
    world.OverlapBox(found, {x, 1, 0}, {1, 1, 1});
    (void)world.Raycast({x, 10, 0.2f}, {0, -1, 0}, 20);
    (void)world.CheckSphere({x, 1, 0}, 1);
  }
};

TEST_F(AllocationTest, StepsAndQueriesAllocateNothingOnceWarm) {
  BuildMine();
  Step();
  // Two full rounds let buffers grow to what this path needs; the measured walk then visits the
  // same positions again.
  for (int i = 0; i < 160; ++i) WalkStep(i);
  const int eventsBefore = counter->events;
  long allocations = 0;
  {
    const TestSupport::AllocationCounter counting;
    for (int i = 0; i < 160; ++i) WalkStep(i);
    // Read inside the scope, so that nothing the assertions allocate is counted.
    allocations = counting.Count();
  }
  EXPECT_EQ(allocations, 0);
  // Without this check, a walk in which the sensor met nothing would pass as well.
  EXPECT_GT(counter->events, eventsBefore) << "the sensor kept meeting blocks";
  EXPECT_FALSE(hits.empty());
  EXPECT_FALSE(found.empty());
}

}  // namespace
