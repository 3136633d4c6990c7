// The mining world's hot paths at sizes beyond the shipped level: saving and loading a terrain's
// grid-format text (linear: doubling the records at most doubles the time), the memory each
// block record costs, reading a 1024 x 1024 diagram, and a walk event that changes nothing.
//
// Heap use is measured by counting what operator new hands out and delete takes back (the
// allocator's usable size, so its rounding is included).
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "data/ore_table.h"
#include "engine/core/log.h"
#include "engine/core/number_text.h"
#include "engine/core/scene.h"
#include "engine/view/renderers.h"
#include "foundation/object_pool.h"
#include "foundation/save_keys.h"
#include "foundation/save_system.h"
#include "world/miner_events.h"
#include "world/mining_block.h"
#include "world/mining_terrain.h"
#include "world/terrain_diagram.h"

namespace {

size_t gLiveBytes = 0;
size_t gAllocations = 0;

}  // namespace

void* operator new(std::size_t size) {
  void* block = std::malloc(size == 0 ? 1 : size);
  if (block == nullptr) throw std::bad_alloc();
  gLiveBytes += malloc_usable_size(block);
  ++gAllocations;
  return block;
}
namespace {

// The replaced operator new takes its memory from malloc, so free is the matching release; g++
// cannot see that through the replacement and warns.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void Release(void* block) noexcept {
  if (block == nullptr) return;
  gLiveBytes -= malloc_usable_size(block);
  std::free(block);
}
#pragma GCC diagnostic pop

}  // namespace

void operator delete(void* block) noexcept { Release(block); }
void operator delete(void* block, std::size_t) noexcept { Release(block); }

namespace {

using Lodestride::MiningTerrain;

constexpr int kColumns = 1000;
const Engine::Color32 kRed{255, 0, 0, 255};
const Engine::Color32 kBlue{0, 0, 255, 255};

/// `records` blocks in rows of kColumns (the last row shorter), red and blue, palette on the right.
Engine::Image BlockPicture(int records, int columns = kColumns) {
  const int rows = (records + columns - 1) / columns + 1;
  Engine::Image image;
  image.width = columns + 1;
  image.height = rows;
  image.pixels.assign(static_cast<size_t>(image.width) * static_cast<size_t>(rows), Engine::Color32{});
  auto set = [&](int x, int rowFromTop, Engine::Color32 c) {
    image.pixels[static_cast<size_t>(rows - 1 - rowFromTop) * static_cast<size_t>(image.width) + static_cast<size_t>(x)] = c;
  };
  set(columns, 1, kRed);
  if (rows > 2) set(columns, 2, kBlue);
  for (int i = 0; i < records; ++i) set(i % columns, i / columns, i % 7 == 0 ? kBlue : kRed);
  return image;
}

/// A loaded terrain of `records` blocks in a scene of its own, with a block pool.
class BenchWorld {
 public:
  explicit BenchWorld(const Engine::Image& picture) {
    Engine::Log::SetEcho(false);
    oreTable.definitionsDictionary["Ore01"].blockHp = 10;
    oreTable.definitionsDictionary["Ore01"].blockOreWorth = 3;
    oreTable.definitionsDictionary["Ore02"] = oreTable.definitionsDictionary["Ore01"];
    Engine::SceneObject& block = templates.CreateObject(Lodestride::MiningBlock::kPoolName);
    block.AddComponent<Lodestride::MiningBlock>().oreTable = &oreTable;
    texture.image = picture;
    sprite.texture = &texture;
    scene.MakeActive();
    // Each benchmark starts from no save (the store lives for the whole program).
    Lodestride::SaveSystem::DeleteKey(Lodestride::SaveKeys::TerrainStates("Terrain"));
    scene.BeginLoad();
    scene.CreateObject("Pool").AddComponent<QuilResources::QuilUtils::ObjectPool>().objects = {
        {Lodestride::MiningBlock::kPoolName, &block, 0, 0}};
    Engine::SceneObject& object = scene.CreateObject("Terrain");
    Engine::SceneObject& diagram = scene.CreateObject("Diagram", &object.GetTransform());
    diagram.AddComponent<Engine::SpriteRenderer>().sprite = &sprite;
    terrain = &object.AddComponent<MiningTerrain>();
    terrain->diagram = diagram.GetComponent<Engine::SpriteRenderer>();
    terrain->oreTable = &oreTable;
    scene.FinishLoad();
    terrain->LoadMiningTerrain();
  }

  /// Stages as a played terrain has them: mostly intact, some mined, some part-way.
  void Play() {
    Lodestride::SaveSystem::SetString(Lodestride::SaveKeys::TerrainStates("Terrain"), "");
    std::string text;
    int i = 0;
    for (const auto& row : terrain->StatesByZ()) {
      for (const auto& record : row.states) {
        const int kind = i++ % 10;
        const float stage = kind < 6 ? 0.0f : kind < 8 ? 4.0f : 0.4f * static_cast<float>(kind) + 0.123f;
        text += "[" + std::to_string(record.gridPositionX) + ";" + std::to_string(record.gridPositionY) + ";" +
                Engine::NumberText::FormatPersisted(stage) + "]";
      }
    }
    Lodestride::SaveSystem::SetString(Lodestride::SaveKeys::TerrainStates("Terrain"), text);
    terrain->LoadMiningTerrain();
  }

  Lodestride::OreTable oreTable;
  Engine::Texture texture{"Diagram"};
  Engine::Sprite sprite{"Diagram"};
  Engine::Scene templates{"Templates", Engine::Scene::Mode::Dormant};
  Engine::Scene scene{"Mine"};
  MiningTerrain* terrain = nullptr;
};

void RecordSizes(benchmark::internal::Benchmark* b) {
  for (int records : {100000, 200000, 500000, 1000000}) b->Arg(records);
  b->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
}

void BM_SaveGridText(benchmark::State& state) {
  BenchWorld world(BlockPicture(static_cast<int>(state.range(0))));
  world.Play();
  for (auto _ : state) world.terrain->SaveBlocks();
  const size_t bytes = Lodestride::SaveSystem::GetString(Lodestride::SaveKeys::TerrainStates("Terrain")).size();
  state.counters["text_bytes"] = static_cast<double>(bytes);
  state.counters["ns_per_record"] = benchmark::Counter(static_cast<double>(state.range(0)),
                                                       benchmark::Counter::kIsIterationInvariantRate |
                                                           benchmark::Counter::kInvert);
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_SaveGridText)->Apply(RecordSizes);

void BM_LoadGridText(benchmark::State& state) {
  BenchWorld world(BlockPicture(static_cast<int>(state.range(0))));
  world.Play();
  for (auto _ : state) world.terrain->LoadMiningTerrain();
  state.counters["ns_per_record"] = benchmark::Counter(static_cast<double>(state.range(0)),
                                                       benchmark::Counter::kIsIterationInvariantRate |
                                                           benchmark::Counter::kInvert);
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_LoadGridText)->Apply(RecordSizes);

// What a million records keep on the heap once read: the records and their rows.
void BM_RecordMemory(benchmark::State& state) {
  const int records = static_cast<int>(state.range(0));
  const Engine::Image picture = BlockPicture(records);
  size_t kept = 0;
  for (auto _ : state) {
    const size_t before = gLiveBytes;
    auto diagram = std::make_unique<Lodestride::TerrainDiagram>(Lodestride::ReadTerrainDiagram(picture, 0, 0, 0));
    kept = gLiveBytes - before;
    benchmark::DoNotOptimize(diagram.get());
  }
  state.counters["sizeof_BlockState"] = sizeof(Lodestride::BlockState);
  state.counters["heap_bytes_per_record"] = static_cast<double>(kept) / records;
  state.counters["overhead_bytes_per_record"] =
      static_cast<double>(kept) / records - static_cast<double>(sizeof(Lodestride::BlockState));
}
BENCHMARK(BM_RecordMemory)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ReadDiagram1024(benchmark::State& state) {
  Engine::Image picture;
  picture.width = picture.height = 1024;
  picture.pixels.resize(1024u * 1024u);
  const Engine::Color32 palette[] = {kRed, kBlue, {0, 255, 0, 255}, {255, 255, 0, 255}, {0, 0, 0, 0}};
  uint32_t bits = 12345;
  for (auto& pixel : picture.pixels) {
    bits = bits * 1664525u + 1013904223u;
    pixel = palette[(bits >> 24) % 5];
  }
  for (int k = 1; k < 5; ++k) picture.pixels[static_cast<size_t>(1023 - k) * 1024u + 1023u] = palette[k - 1];
  int blocks = 0;
  for (auto _ : state) {
    const Lodestride::TerrainDiagram diagram = Lodestride::ReadTerrainDiagram(picture, 0, 0, 0);
    blocks = diagram.numberOfBlocks;
    benchmark::DoNotOptimize(blocks);
  }
  state.counters["blocks"] = blocks;
  state.SetItemsProcessed(state.iterations() * 1024 * 1024);
}
BENCHMARK(BM_ReadDiagram1024)->Unit(benchmark::kMillisecond);

// The miner's walk event, as every frame raises it, over a terrain of 1000 rows whose window
// does not move: one pass over the rows and nothing allocated.
void BM_WalkThatChangesNothing(benchmark::State& state) {
  BenchWorld world(BlockPicture(1000 * 10, 10));
  const float z = world.terrain->northLimit - 500.0f;
  Lodestride::MinerEvents::OnMinerWalk.Invoke(z + 10.0f, z - 10.0f);
  const size_t live = world.terrain->LiveBlockCount();
  const size_t allocationsBefore = gAllocations;
  for (auto _ : state) Lodestride::MinerEvents::OnMinerWalk.Invoke(z + 10.0f, z - 10.0f);
  state.counters["rows"] = static_cast<double>(world.terrain->StatesByZ().size());
  state.counters["live_blocks"] = static_cast<double>(live);
  state.counters["allocations_per_walk"] =
      static_cast<double>(gAllocations - allocationsBefore) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_WalkThatChangesNothing);

}  // namespace
