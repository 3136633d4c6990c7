// Pool take-and-return cycles as the streaming window does them: a row of blocks out, back in.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "foundation/object_pool.h"

namespace {

using QuilResources::QuilUtils::ObjectPool;

// Empty on purpose: it gives the pooled template a component without adding work of its own to the
// timing.
class BlockLook : public Engine::Behaviour {};

void BM_PoolTakeAndReturn(benchmark::State& state) {
  Engine::Log::SetEcho(false);
  const int batch = static_cast<int>(state.range(0));
  // Declared before the playing scene and so destroyed after it: the pool's entry holds a pointer
  // to the block that lives here.
  Engine::Scene templates{"Templates", Engine::Scene::Mode::Dormant};
  Engine::SceneObject& block = templates.CreateObject("MiningBlockBase");
  block.AddComponent<BlockLook>();
  templates.CreateObject("Mesh", &block.GetTransform());
  Engine::Scene scene{"Mine"};
  scene.BeginLoad();
  scene.CreateObject("Pool").AddComponent<ObjectPool>().objects = {{"MiningBlockBase", &block, batch, 0}};
  scene.FinishLoad();
  std::vector<Engine::SceneObject*> taken(static_cast<size_t>(batch));
  for (auto _ : state) {
    for (int i = 0; i < batch; ++i) {
      taken[static_cast<size_t>(i)] = ObjectPool::GetObject("MiningBlockBase", Engine::Vector3{1.0f * i, 0, 0});
    }
    // Switching the blocks off stands in for a return call; the frame that follows is part of the
    // timed cycle.
    for (Engine::SceneObject* o : taken) o->SetActive(false);
    scene.Frame(1.0f / 60.0f);
  }
  // Counts one take and return as an item, which makes batches comparable.
  state.SetItemsProcessed(state.iterations() * batch);
}
BENCHMARK(BM_PoolTakeAndReturn)->Arg(1)->Arg(100)->Arg(1000);

}  // namespace
