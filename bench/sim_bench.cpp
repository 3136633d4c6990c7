// The headless sim's speed: the shipped level played by the autoplay bot from a fresh save in
// memory, at 60 frames a game second. One iteration is ten game seconds (600 frames, one save
// moment), and a run is the 20 game minutes of the balance run (zone 0 and into zone 1); the
// counter game_seconds_per_second is how many game seconds one wall second plays.
#include <benchmark/benchmark.h>

#include <string>

#include "app/sim_runner.h"
#include "engine/core/log.h"

namespace {

using Lodestride::SimRunner;

const std::string kContent = LODESTRIDE_SOURCE_DIR "/content";
constexpr int64_t kFramesPerIteration = SimRunner::kSaveEveryFrames;

void BM_SimGameSecondsPerWallSecond(benchmark::State& state) {
  Engine::Log::SetEcho(false);
  Lodestride::SimOptions options;
  options.content = kContent;
  options.saveDir.clear();
  SimRunner runner(options);
  if (!runner.Start().empty()) {
    state.SkipWithError("the shipped level did not start");
    return;
  }
  for (auto _ : state) runner.Play(kFramesPerIteration);
  const double gameSeconds = static_cast<double>(kFramesPerIteration) / SimRunner::kFramesPerSecond;
  state.counters["game_seconds_per_second"] =
      benchmark::Counter(gameSeconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["game_seconds_played"] = runner.GameSeconds();
  runner.Finish();
}
constexpr int64_t kIterationsInTwentyMinutes = 20 * 60 * SimRunner::kFramesPerSecond / kFramesPerIteration;
BENCHMARK(BM_SimGameSecondsPerWallSecond)->Iterations(kIterationsInTwentyMinutes)->Unit(benchmark::kMillisecond);

}  // namespace
