// A sim stopped and started again goes on exactly where it stopped: coins, levels and remaining
// prices, carried ores, the idle miner's store (with what it made while the game was closed),
// every block's stage, each zone's completion and the saved zone.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>

#include "app/sim_runner.h"
#include "economy/building_idle_miner.h"
#include "engine/core/time.h"

namespace {

namespace fs = std::filesystem;
using Lodestride::SimRunner;
using Lodestride::SimState;

const std::string kContent = LODESTRIDE_SOURCE_DIR "/content";
constexpr int64_t kFiveMinutes = 5 * SimRunner::kFramesPerMinute;
/// 2026-12-23 00:00 UTC in ticks since 0001-01-01.
constexpr int64_t kClockStart = 639335808000000000;
constexpr int64_t kSecondsAway = 50;

/// The lines of `resumed` that differ from `stopped`, each with what it was; empty when equal.
std::string DifferingLines(const std::string& resumed, const std::string& stopped) {
  std::istringstream a(resumed);
  std::istringstream b(stopped);
  std::string differing;
  std::string lineA;
  std::string lineB;
  while (static_cast<bool>(std::getline(a, lineA)) | static_cast<bool>(std::getline(b, lineB))) {
    if (lineA != lineB) differing += "resumed '" + lineA.substr(0, 80) + "', stopped '" + lineB.substr(0, 80) + "'\n";
    lineA.clear();
    lineB.clear();
  }
  return differing;
}

class SimPersistence : public testing::Test {
 protected:
  void SetUp() override {
    fs::remove_all(saves);
    }

  /// One session in a new process: starts from the folder's save at `clock`, plays, quits.
  SimState Session(int64_t clock, int64_t frames, bool fresh, SimState* atStart = nullptr) {
      Lodestride::SimOptions options;
    options.content = kContent;
    options.saveDir = saves.string();
    options.fresh = fresh;
    options.clockStart = clock;
    SimRunner runner(options);
    const std::vector<std::string> problems = runner.Start();
    EXPECT_TRUE(problems.empty()) << problems.front();
    if (!problems.empty()) return {};
    if (atStart != nullptr) {
      *atStart = runner.Report().atStart;
      oreTick = Lodestride::Building_IdleMiner::oreTick.Get();
      maxCapacity = Lodestride::Building_IdleMiner::maxCapacity.Get();
    }
    runner.Play(frames);
    EXPECT_TRUE(runner.Finish());
    return runner.Report().atEnd;
  }

  // CTest runs each case as its own process, side by side: one folder each.
  fs::path saves = fs::current_path() / (std::string("sim-saves-") +
                                         testing::UnitTest::GetInstance()->current_test_info()->name());
  float oreTick = 0.0f;
  int maxCapacity = 0;
};

TEST_F(SimPersistence, TheNextRunStartsWhereTheLastOneStopped) {
  const SimState stopped = Session(kClockStart, kFiveMinutes, true);
  const int64_t stoppedAt = kClockStart + 300 * Engine::Time::kUtcTicksPerSecond;
  SimState resumed;
  Session(stoppedAt + kSecondsAway * Engine::Time::kUtcTicksPerSecond, 0, false, &resumed);

  // Something happened worth keeping.
  EXPECT_GT(stopped.CarriedCount() + stopped.pickaxe.level + stopped.stack.level, 0);
  EXPECT_EQ(resumed.coins, stopped.coins);
  EXPECT_EQ(resumed.pickaxe.level, stopped.pickaxe.level);
  EXPECT_EQ(resumed.pickaxe.price, stopped.pickaxe.price);
  EXPECT_EQ(resumed.stack.level, stopped.stack.level);
  EXPECT_EQ(resumed.stack.price, stopped.stack.price);
  EXPECT_EQ(resumed.idleMiner.level, stopped.idleMiner.level);
  EXPECT_EQ(resumed.idleMiner.price, stopped.idleMiner.price);
  ASSERT_EQ(resumed.carried.size(), stopped.carried.size());
  for (size_t i = 0; i < stopped.carried.size(); ++i) {
    EXPECT_EQ(resumed.carried[i].name, stopped.carried[i].name) << i;
    EXPECT_EQ(resumed.carried[i].count, stopped.carried[i].count) << i;
  }
  ASSERT_EQ(resumed.terrains.size(), stopped.terrains.size());
  for (size_t i = 0; i < stopped.terrains.size(); ++i) {
    EXPECT_EQ(resumed.terrains[i].terrain, stopped.terrains[i].terrain);
    EXPECT_EQ(resumed.terrains[i].stages, stopped.terrains[i].stages) << stopped.terrains[i].terrain;
  }
  ASSERT_EQ(resumed.zones.size(), stopped.zones.size());
  for (size_t i = 0; i < stopped.zones.size(); ++i) {
    EXPECT_EQ(resumed.zones[i].completion, stopped.zones[i].completion) << "zone " << stopped.zones[i].id;
  }
  EXPECT_EQ(resumed.savedZone, stopped.savedZone);

  // The idle miner went on producing while the game was closed, up to its capacity.
  ASSERT_TRUE(stopped.idleMinerStore.has_value());
  ASSERT_TRUE(resumed.idleMinerStore.has_value());
  ASSERT_GT(oreTick, 0.0f);
  const int madeAway = static_cast<int>(std::floor(static_cast<double>(kSecondsAway) / oreTick));
  EXPECT_EQ(*resumed.idleMinerStore, std::min(maxCapacity, *stopped.idleMinerStore + madeAway));
}

TEST_F(SimPersistence, AClockSetBackKeepsTheIdleMinersStore) {
  const SimState stopped = Session(kClockStart, SimRunner::kFramesPerMinute, true);
  SimState resumed;
  Session(kClockStart - 3600 * Engine::Time::kUtcTicksPerSecond, 0, false, &resumed);
  EXPECT_EQ(resumed.idleMinerStore, stopped.idleMinerStore);
  EXPECT_EQ(resumed.Text(), stopped.Text());
}

TEST_F(SimPersistence, AFreshRunForgetsTheOldSave) {
  const SimState played = Session(kClockStart, kFiveMinutes, true);
  SimState fresh;
  Session(kClockStart, 0, true, &fresh);
  EXPECT_GT(played.coins + played.CarriedCount() + played.pickaxe.level, 0.0);
  EXPECT_EQ(fresh.coins, 0.0);
  EXPECT_EQ(fresh.CarriedCount(), 0);
  EXPECT_EQ(fresh.pickaxe.level, 0);
  for (const SimState::TerrainStages& terrain : fresh.terrains) EXPECT_EQ(terrain.mined, 0) << terrain.terrain;
}

// Stopped at any moment (mid-sale, mid-payment, with a building of the kind left behind in an
// earlier zone), the next run starts in the very state the last one reported at its end.
class SimRoundTrip : public SimPersistence, public testing::WithParamInterface<int> {};

TEST_P(SimRoundTrip, TheStateReadAtTheStopIsTheStateTheNextRunStartsIn) {
  const int64_t frames = GetParam();
  const SimState stopped = Session(kClockStart, frames, true);
  const int64_t stoppedAt = kClockStart + frames * Engine::Time::kUtcTicksPerSecond / SimRunner::kFramesPerSecond;
  SimState resumed;
  Session(stoppedAt, 0, false, &resumed);
  EXPECT_EQ(DifferingLines(resumed.Text(), stopped.Text()), "");
}

INSTANTIATE_TEST_SUITE_P(StopFrames, SimRoundTrip, testing::Range(437, 72000, 1193));

}  // namespace
