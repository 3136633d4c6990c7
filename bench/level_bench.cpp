// The shipped level's frame without the bot: the level "Mine" loaded from the content, the
// miner steered toward the nearest live block by a scripted stick, frames of 1/60 s. Everything
// a frame does is in the figure: physics steps, the miner, streaming, flying pieces, animators,
// routines, and the stick's own search for the nearest block (a scan of every live block).
//
// BM_ShippedLevelMinute: each iteration plays 60 game seconds from a fresh start (statics reset,
// content and level loaded outside the timing). Counters: frame_us (wall microseconds per frame)
// and game_s_per_wall_s (game seconds simulated per wall second).
//
// The content folder is the repository's; LODESTRIDE_BENCH_CONTENT names another one.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/game_content.h"
#include "bench/steering.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/core/statics.h"
#include "engine/platform/joystick.h"
#include "engine/store/memory_prefs_backend.h"
#include "engine/store/prefs.h"
#include "miner/miner.h"
#include "world/mining_terrain.h"

namespace {

using Lodestride::MiningTerrain;

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kFramesPerMinute = 3600;

std::string ContentFolder() {
  const char* chosen = std::getenv("LODESTRIDE_BENCH_CONTENT");
  return chosen != nullptr && *chosen != '\0' ? chosen : LODESTRIDE_SOURCE_DIR "/content";
}

/// One fresh session of the shipped level, ready for its first frame.
class ShippedLevel {
 public:
  ShippedLevel() {
    Engine::Statics::ResetAll();
    Engine::Log::SetEcho(false);
    Engine::Log::Clear();
    Engine::Random::InitState(Engine::Random::kDefaultSeed);
    Engine::Prefs::UseBackend(std::make_unique<Engine::MemoryPrefsBackend>());
    if (!content_.Load(ContentFolder()).empty()) return;
    level_.MakeActive();
    if (!content_.LoadScene("Mine", level_).empty()) return;
    // As the runner does until zones load their terrains.
    for (MiningTerrain* terrain : level_.FindObjectsOfType<MiningTerrain>()) {
      terrain->LoadMiningTerrain();
    }
    miner_ = level_.FindObjectOfType<Lodestride::Miner>();
    stick_ = level_.FindObjectOfType<Engine::Joystick>();
  }

  bool Ready() const { return miner_ != nullptr && stick_ != nullptr; }

  void Frame() {
    BenchSupport::SteerTowardNearestBlock(level_, *miner_, *stick_);
    level_.Frame(kFrame);
  }

  int Carried() const { return miner_->BlocksCollected(); }

 private:
  Lodestride::GameContent content_;
  Engine::Scene level_{"Mine"};
  Lodestride::Miner* miner_ = nullptr;
  Engine::Joystick* stick_ = nullptr;
};

void BM_ShippedLevelMinute(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  int64_t frames = 0;
  Clock::duration played{};
  int carried = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::optional<ShippedLevel> level;
    level.emplace();
    if (!level->Ready()) {
      state.SkipWithError("the shipped level did not load");
      return;
    }
    state.ResumeTiming();
    const Clock::time_point start = Clock::now();
    for (int frame = 0; frame < kFramesPerMinute; ++frame) level->Frame();
    played += Clock::now() - start;
    state.PauseTiming();
    carried = level->Carried();
    level.reset();
    state.ResumeTiming();
    frames += kFramesPerMinute;
  }
  const double wallSeconds = std::chrono::duration<double>(played).count();
  state.counters["frame_us"] = wallSeconds * 1e6 / static_cast<double>(frames);
  state.counters["game_s_per_wall_s"] = static_cast<double>(frames) * kFrame / wallSeconds;
  state.counters["ores_carried"] = static_cast<double>(carried);
}
BENCHMARK(BM_ShippedLevelMinute)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace
