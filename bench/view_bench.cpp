// The frame snapshot the browser page reads every frame, on the shipped level after ten game
// seconds of mining: the capture alone (renderers batched, camera, canvas tree, bursts) and the
// capture with its JSON, as the page's bridge makes it. Counters: the instances and canvas
// widgets captured, the JSON's bytes, and the allocations one capture makes once the snapshot
// has seen the level (the heap is counted by replacing the global allocation functions).
//
// The content folder is the repository's; LODESTRIDE_BENCH_CONTENT names another one.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/game_content.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/core/statics.h"
#include "engine/platform/joystick.h"
#include "engine/store/memory_prefs_backend.h"
#include "engine/store/prefs.h"
#include "engine/view/snapshot_json.h"
#include "engine/view/view_snapshot.h"
#include "miner/miner.h"
#include "tests/support/allocation_counter.h"
#include "world/mining_terrain.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kWarmUpFrames = 600;

std::string ContentFolder() {
  const char* chosen = std::getenv("LODESTRIDE_BENCH_CONTENT");
  return chosen != nullptr && *chosen != '\0' ? chosen : LODESTRIDE_SOURCE_DIR "/content";
}

/// The shipped level after ten game seconds of the miner walking west into the first pile.
class MinedLevel {
 public:
  MinedLevel() {
    Engine::Statics::ResetAll();
    Engine::Log::SetEcho(false);
    Engine::Random::InitState(Engine::Random::kDefaultSeed);
    Engine::Prefs::UseBackend(std::make_unique<Engine::MemoryPrefsBackend>());
    if (!content_.Load(ContentFolder()).empty()) return;
    level_.MakeActive();
    if (!content_.LoadScene("Mine", level_).empty()) return;
    for (Lodestride::MiningTerrain* terrain : level_.FindObjectsOfType<Lodestride::MiningTerrain>()) {
      terrain->LoadMiningTerrain();
    }
    Engine::Joystick* stick = level_.FindObjectOfType<Engine::Joystick>();
    if (stick == nullptr || level_.FindObjectOfType<Lodestride::Miner>() == nullptr) return;
    stick->SetDirectFeed({-1.0f, 0.0f});
    for (int frame = 0; frame < kWarmUpFrames; ++frame) level_.Frame(kFrame);
    stick->SetDirectFeed({});
    ready_ = true;
  }

  bool Ready() const { return ready_; }
  const Engine::Scene& Level() const { return level_; }

 private:
  Lodestride::GameContent content_;
  Engine::Scene level_{"Mine"};
  bool ready_ = false;
};

/// Runs `capture` once to let the snapshot see the level, then times it; reports the sizes and
/// the allocations of one timed capture.
template <class Capture>
void TimeCaptures(benchmark::State& state, Capture capture) {
  MinedLevel level;
  if (!level.Ready()) {
    state.SkipWithError("the shipped level did not load");
    return;
  }
  Engine::ViewSnapshot snapshot;
  capture(level.Level(), snapshot);
  long allocations = 0;
  for (auto _ : state) {
    const TestSupport::AllocationCounter counter;
    benchmark::DoNotOptimize(capture(level.Level(), snapshot));
    allocations += counter.Count();
  }
  state.counters["instances"] = static_cast<double>(snapshot.InstanceCount());
  state.counters["ui_nodes"] = static_cast<double>(snapshot.Ui().size());
  state.counters["json_bytes"] = static_cast<double>(Engine::SnapshotJson(snapshot).size());
  state.counters["allocations_per_capture"] =
      static_cast<double>(allocations) / static_cast<double>(state.iterations());
}

void BM_SnapshotCapture(benchmark::State& state) {
  TimeCaptures(state, [](const Engine::Scene& level, Engine::ViewSnapshot& snapshot) {
    snapshot.Capture(level);
    return snapshot.InstanceCount();
  });
}
BENCHMARK(BM_SnapshotCapture)->Unit(benchmark::kMicrosecond);

void BM_SnapshotCaptureAndJson(benchmark::State& state) {
  TimeCaptures(state, [](const Engine::Scene& level, Engine::ViewSnapshot& snapshot) {
    snapshot.Capture(level);
    return Engine::SnapshotJson(snapshot).size();
  });
}
BENCHMARK(BM_SnapshotCaptureAndJson)->Unit(benchmark::kMicrosecond);

}  // namespace
