// Whole sims of the shipped level, played by the bot from a fresh save: a new player's first
// five minutes sell, upgrade and buy every shop; twenty game minutes take it through zone 0
// into zone 1, and one seed plays the same game twice.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "app/sim_runner.h"

namespace {

using Lodestride::SimReport;
using Lodestride::SimRunner;

const std::string kContent = LODESTRIDE_SOURCE_DIR "/content";
/// The 20-minute report of seed 7, as `lodestride sim --minutes 20 --seed 7 --fresh --report json`
/// printed it before the house was split into layers; its end state written again once that state
/// read the idle miners' shared price rather than a building left behind in zone 0.
const std::string kReportBefore = LODESTRIDE_SOURCE_DIR "/tests/autoplay/data/sim_20_minutes_seed_7.json";
constexpr int64_t kFiveMinutes = 5 * SimRunner::kFramesPerMinute;
constexpr int64_t kTwentyMinutes = 20 * SimRunner::kFramesPerMinute;

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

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

/// When the level after the starting one was reached, if it was.
std::optional<double> FirstRise(const std::vector<SimReport::LevelReached>& levels) {
  for (const SimReport::LevelReached& level : levels) {
    if (level.level > 0) return level.at;
  }
  return std::nullopt;
}

// The bot sees only what the page draws, so a buyer or shop the tutorial hides stops it as it
// would stop a new player.
TEST(SimProgress, ANewPlayersFirstFiveMinutesSellUpgradeAndBuyEveryShop) {
  const SimReport report = FreshSim(kFiveMinutes, 7);
  ASSERT_TRUE(report.firstSaleAt.has_value()) << report.Text();
  EXPECT_LE(*report.firstSaleAt, 60.0) << report.Text();
  const std::optional<double> pickaxe = FirstRise(report.pickaxeLevels);
  ASSERT_TRUE(pickaxe.has_value()) << report.Text();
  EXPECT_LE(*pickaxe, 90.0) << report.Text();
  EXPECT_TRUE(FirstRise(report.stackLevels).has_value()) << "the backpack shop\n" << report.Text();
  EXPECT_TRUE(FirstRise(report.idleMinerLevels).has_value()) << "the idle-miner shop\n" << report.Text();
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
  // The game plays exactly as it did before its code was last rearranged.
  EXPECT_EQ(report.Json(), ReadFile(kReportBefore)) << "the 20-minute report changed";
}

}  // namespace
