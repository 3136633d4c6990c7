// Physics on a mine: static unit blocks in a grid, 500 ore pieces resting on them (asleep by the
// time the steps are measured), the miner's capsule walking to and fro. One physics step, the miner's reach test (a sphere cast of radius
// 1.5) and ray casts, at the size of the shipped level and ten times beyond it.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"

namespace {

using Engine::Vector3;

constexpr float kStep = 0.02f;
constexpr int kOrePieces = 500;

class Mine {
 public:
  explicit Mine(int blocks) : world_(scene_.System<Engine::PhysicsWorld>()) {
    Engine::Log::SetEcho(false);
    const int side = static_cast<int>(std::sqrt(static_cast<float>(blocks)));
    for (int i = 0; i < blocks; ++i) {
      Engine::SceneObject& block = scene_.CreateObject("Block");
      block.GetTransform().SetPosition(
          {static_cast<float>(i % side), 0.5f, static_cast<float>(i / side)});
      block.AddComponent<Engine::BoxCollider>();
    }
    for (int i = 0; i < kOrePieces; ++i) {
      Engine::SceneObject& ore = scene_.CreateObject("Ore");
      ore.GetTransform().SetPosition(
          {static_cast<float>(i % side), 1.4f, static_cast<float>(i / side) + 0.3f});
      ore.AddComponent<Engine::SphereCollider>().radius = 0.15f;
      ore.AddComponent<Engine::Rigidbody>();
    }
    Engine::SceneObject& miner = scene_.CreateObject("Miner");
    miner.GetTransform().SetPosition({2.5f, 2, 5.5f});
    auto& capsule = miner.AddComponent<Engine::CapsuleCollider>();
    capsule.radius = 0.5f;
    capsule.height = 2;
    miner_ = &miner.AddComponent<Engine::Rigidbody>();
    for (int i = 0; i < 100; ++i) Step();
  }

  /// One physics step with the miner walking 2 s one way, 2 s back.
  void Step() {
    const float speed = (steps_++ / 100) % 2 == 0 ? 5.0f : -5.0f;
    miner_->velocity = {speed, miner_->velocity.y, 0};
    world_.PhysicsStep(kStep);
    world_.FrameEnd();
  }

  Vector3 MinerPosition() const { return miner_->GetTransform().Position(); }
  Engine::PhysicsWorld& World() { return world_; }

 private:
  Engine::Scene scene_{"Mine"};
  Engine::PhysicsWorld& world_;
  Engine::Rigidbody* miner_ = nullptr;
  int steps_ = 0;
};

void BM_PhysicsStep(benchmark::State& state) {
  Mine mine(static_cast<int>(state.range(0)));
  for (auto _ : state) mine.Step();
  state.counters["colliders"] = static_cast<double>(mine.World().ColliderCount());
  state.counters["bodies"] = static_cast<double>(mine.World().BodyCount());
  state.counters["asleep"] = static_cast<double>(mine.World().SleepingBodyCount());
}
BENCHMARK(BM_PhysicsStep)->Arg(2000)->Arg(20000)->Unit(benchmark::kMicrosecond);

void BM_ReachSphereCast(benchmark::State& state) {
  Mine mine(static_cast<int>(state.range(0)));
  const Vector3 from = mine.MinerPosition() + Vector3{0, -1, 0.8f};
  std::vector<Engine::RaycastHit> hits;
  for (auto _ : state) {
    mine.World().SphereCastAll(hits, from, 1.5f, {0, 1, 0}, 0.11f);
    benchmark::DoNotOptimize(hits.data());
  }
  state.counters["hits"] = static_cast<double>(hits.size());
}
BENCHMARK(BM_ReachSphereCast)->Arg(2000)->Arg(20000);

void BM_RaycastDown(benchmark::State& state) {
  Mine mine(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    benchmark::DoNotOptimize(mine.World().Raycast({20.3f, 10, 20.2f}, {0, -1, 0}, 20));
  }
}
BENCHMARK(BM_RaycastDown)->Arg(2000)->Arg(20000);

void BM_RaycastAcross(benchmark::State& state) {
  // A low ray along a row of blocks from outside the field: the first block stops it.
  Mine mine(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    benchmark::DoNotOptimize(mine.World().Raycast({-30, 0.5f, 20.1f}, {1, 0, 0}));
  }
}
BENCHMARK(BM_RaycastAcross)->Arg(2000)->Arg(20000);

void BM_RaycastMissingEverything(benchmark::State& state) {
  // Diagonally over the whole field, above the blocks and pieces but below the miner's head
  // height: the worst case, it walks every cell on its way.
  Mine mine(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    benchmark::DoNotOptimize(mine.World().Raycast({-5, 2.5f, -3}, {1, 0, 1}));
  }
}
BENCHMARK(BM_RaycastMissingEverything)->Arg(2000)->Arg(20000);

}  // namespace
