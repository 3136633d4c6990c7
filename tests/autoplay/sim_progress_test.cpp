// Whole sims of the shipped level, played by the bot from a fresh save: twenty game minutes
// take it through zone 0 into zone 1, and one seed plays the same game twice.
#include <gtest/gtest.h>

#include <string>

#include "app/sim_runner.h"

namespace {

using Lodestride::SimReport;
using Lodestride::SimRunner;

const std::string kContent = LODESTRIDE_SOURCE_DIR "/content";
constexpr int64_t kTwentyMinutes = 20 * SimRunner::kFramesPerMinute;

/// A fresh game in a memory store, as a new process plays it.
SimReport FreshSim(int64_t frames, uint64_t seed) {
  Lodestride::SimOptions options;
  options.content = kContent;
  options.saveDir.clear();
  options.seed = seed;
  SimRunner runner(options);
  const std::vector<std::string> problems = runner.Start();
  EXPECT_TRUE(problems.empty()) << problems.front();
  if (!problems.empty()) return {};
  runner.Play(frames);
  EXPECT_TRUE(runner.Finish());
  return runner.Report();
}

const SimReport::ZoneLine* ZoneLine(const SimReport& report, int id) {
  for (const SimReport::ZoneLine& line : report.zones) {
    if (line.id == id) return &line;
  }
  return nullptr;
}

TEST(SimProgress, TwentyMinutesFromAFreshSaveTakeTheBotIntoZoneOneTheSameWayEveryTime) {
  const SimReport report = FreshSim(kTwentyMinutes, 7);
  const SimReport::ZoneLine* first = ZoneLine(report, 0);
  const SimReport::ZoneLine* second = ZoneLine(report, 1);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(first->completion, 100) << report.Text();
  ASSERT_TRUE(second->enteredAt.has_value()) << report.Text();
  EXPECT_GT(*second->enteredAt, 0.0);
  EXPECT_GE(report.atEnd.savedZone, 1);
  // Coins were earned and spent on the way.
  EXPECT_GT(report.sales, 0);
  EXPECT_GT(report.pickaxeLevels.size(), 1u) << report.Text();
  EXPECT_GT(report.stackLevels.size(), 1u) << report.Text();
  EXPECT_EQ(report.coinsByMinute.size(), 20u);

  EXPECT_EQ(FreshSim(kTwentyMinutes, 7).Json(), report.Json());
}

}  // namespace
