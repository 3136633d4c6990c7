// Steady state allocates nothing: once a scene has been walked through, physics steps (bodies,
// solid and trigger contacts, pooled blocks coming and going) and queries into caller-owned
// vectors never ask for memory.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <vector>

#include "tests/engine/physics_test_scene.h"

// The replacement pairs malloc with free itself; g++ sees only the free where it inlines.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

// Counts every allocation of this test program while a test asks for it. Every plain form is
// replaced, so whatever allocates here also frees here (sanitizers check the pairing). The
// program holds only this suite, so no other test runs on these allocation functions.
namespace {

bool gCounting = false;
long gAllocations = 0;

void* CountedAllocation(std::size_t size) {
  if (gCounting) ++gAllocations;
  return std::malloc(size != 0 ? size : 1);
}

void* CountedOrThrow(std::size_t size) {
  if (void* p = CountedAllocation(size)) return p;
  throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) { return CountedOrThrow(size); }
void* operator new[](std::size_t size) { return CountedOrThrow(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return CountedAllocation(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return CountedAllocation(size);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace {

using Engine::Collider;
using Engine::RaycastHit;
using Engine::Vector3;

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
  std::vector<RaycastHit> hits;
  std::vector<Collider*> found;

  void BuildMine() {
    for (int x = -10; x <= 10; ++x) {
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
    Engine::SceneObject& sensor = Place("Sensor", {-8, 1.5f, 0}, 0, miner);
    auto& volume = sensor.AddComponent<Engine::SphereCollider>();
    volume.isTrigger = true;
    volume.radius = 1.5f;
    counter = &sensor.AddComponent<ContactCounter>();
  }

  /// One step of a walk from x = -8 to 8 and back, with a block taken from the pool again.
  void WalkStep(int step) {
    const int phase = step % 80;
    const float x = -8.0f + 0.4f * static_cast<float>(phase < 40 ? phase : 80 - phase);
    miner->SetPosition({x, 2, 0});
    pooled->SetActive(false);
    pooled->GetTransform().SetPosition({x, 3.4f, 1});
    pooled->SetActive(true);
    world.PhysicsStep(kStep);
    world.FrameEnd();
    world.SphereCastAll(hits, {x, 1.5f, 0}, 1.5f, {0, 1, 0}, 0.11f, Engine::LayerMask::kAllLayers);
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
  for (int i = 0; i < 160; ++i) WalkStep(i);
  const int eventsBefore = counter->events;
  gAllocations = 0;
  gCounting = true;
  for (int i = 0; i < 160; ++i) WalkStep(i);
  gCounting = false;
  EXPECT_EQ(gAllocations, 0);
  EXPECT_GT(counter->events, eventsBefore) << "the sensor kept meeting blocks";
  EXPECT_FALSE(hits.empty());
  EXPECT_FALSE(found.empty());
}

}  // namespace
