// The frame snapshot the browser page reads every frame, on the shipped level after ten game
// seconds of mining. Side by side in one program and one level state: the game's frame step
// while the miner walks and mines, and the capture after each such frame (the walking frames
// move the miner, stream rows and break blocks, so the capture has real changes to take); also
// the capture of a standing scene and the full JSON form of a frame. Counters: the instances
// and canvas widgets captured, the tree walks and changed instances per capture, the JSON's
// bytes, and the allocations one capture makes once the snapshot has seen the level (the heap is
// counted by replacing the global allocation functions).
//
// The content folder is the repository's; LODESTRIDE_BENCH_CONTENT names another one.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/game_content.h"
#include "bench/steering.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/core/statics.h"
#include "engine/platform/joystick.h"
#include "engine/store/memory_prefs_backend.h"
#include "engine/store/prefs.h"
#include "engine/view/snapshot_frame.h"
#include "engine/view/snapshot_json.h"
#include "engine/view/view_snapshot.h"
#include "miner/miner.h"
#include "tests/support/allocation_counter.h"
#include "world/mining_terrain.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kWarmUpFrames = 600;
/// A game minute of walking and mining after the warm-up, one frame an iteration.
constexpr int kWalkingFrames = 3600;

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
    stick_ = stick;
    miner_ = level_.FindObjectOfType<Lodestride::Miner>();
    ready_ = true;
  }

  bool Ready() const { return ready_; }
  const Engine::Scene& Level() const { return level_; }

  /// Points the stick at the nearest block, for the next frame to walk and mine toward it.
  void Steer() { BenchSupport::SteerTowardNearestBlock(level_, *miner_, *stick_); }
  void Frame() { level_.Frame(kFrame); }

 private:
  Lodestride::GameContent content_;
  Engine::Scene level_{"Mine"};
  Engine::Joystick* stick_ = nullptr;
  Lodestride::Miner* miner_ = nullptr;
  bool ready_ = false;
};

void SkipUnready(benchmark::State& state) { state.SkipWithError("the shipped level did not load"); }

/// Runs `capture` once to let the snapshot see the level, then times it; reports the sizes and
/// the allocations of one timed capture.
template <class Capture>
void TimeCaptures(benchmark::State& state, Capture capture) {
  MinedLevel level;
  if (!level.Ready()) return SkipUnready(state);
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

/// The game's frame step and the capture after it, each timed on its own around the same frames
/// (the stick's search for a block left out): `step_us`, `capture_us` and `encode_us` (the
/// frame's numbers and text for the page) per frame side by side, the benchmark's own time being
/// all three.
void BM_WalkingFrameThenCapture(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  MinedLevel level;
  if (!level.Ready()) return SkipUnready(state);
  Engine::ViewSnapshot snapshot;
  Engine::SnapshotFrame frame;
  snapshot.Capture(level.Level());
  frame.Encode(snapshot);
  Clock::duration steps{};
  Clock::duration captures{};
  Clock::duration encodes{};
  double numbers = 0;
  double textBytes = 0;
  double changed = 0;
  const uint64_t walksBefore = snapshot.Walks();
  for (auto _ : state) {
    state.PauseTiming();
    level.Steer();
    state.ResumeTiming();
    const Clock::time_point start = Clock::now();
    level.Frame();
    const Clock::time_point stepped = Clock::now();
    snapshot.Capture(level.Level());
    const Clock::time_point captured = Clock::now();
    frame.Encode(snapshot);
    encodes += Clock::now() - captured;
    captures += captured - stepped;
    steps += stepped - start;
    numbers += static_cast<double>(frame.Numbers().size());
    textBytes += static_cast<double>(frame.Text().size());
    for (const Engine::ViewSnapshot::Range& range : snapshot.ChangedRanges()) changed += range.count;
  }
  const double frames = static_cast<double>(state.iterations());
  const auto micros = [&](Clock::duration spent) { return std::chrono::duration<double, std::micro>(spent).count() / frames; };
  state.counters["step_us"] = micros(steps);
  state.counters["capture_us"] = micros(captures);
  state.counters["encode_us"] = micros(encodes);
  state.counters["capture_and_encode_per_step"] = (micros(captures) + micros(encodes)) / micros(steps);
  state.counters["numbers_per_frame"] = numbers / frames;
  state.counters["text_bytes_per_frame"] = textBytes / frames;
  state.counters["walks_per_capture"] = static_cast<double>(snapshot.Walks() - walksBefore) / frames;
  state.counters["changed_instances"] = changed / frames;
  state.counters["instances"] = static_cast<double>(snapshot.InstanceCount());
}
BENCHMARK(BM_WalkingFrameThenCapture)->Unit(benchmark::kMicrosecond)->Iterations(kWalkingFrames);

}  // namespace
