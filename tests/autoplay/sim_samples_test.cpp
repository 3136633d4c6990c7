// Samples for soak runs: asked for, a sim notes one sample a game minute (resident memory, each
// pool's copies in use and waiting, the minute's wall time) into its report; not asked for, the
// report is the ordinary one. Either way the bot plays the same game.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/sim_runner.h"

namespace {

using Lodestride::SimReport;
using Lodestride::SimRunner;

const std::string kContent = LODESTRIDE_SOURCE_DIR "/content";

SimReport Sim(int minutes, bool samples) {
  Lodestride::SimOptions options;
  options.content = kContent;
  options.saveDir.clear();
  options.seed = 7;
  options.samples = samples;
  SimRunner runner(options);
  const std::vector<std::string> problems = runner.Start();
  EXPECT_TRUE(problems.empty()) << problems.front();
  if (!problems.empty()) return {};
  runner.Play(static_cast<int64_t>(minutes) * SimRunner::kFramesPerMinute);
  EXPECT_TRUE(runner.Finish());
  return runner.Report();
}

struct SamplesCase {
  const char* name;
  bool samples;
  int minutes;
  /// Samples in the report; absent when none were asked for.
  std::optional<size_t> expected;
};

class SimSamples : public testing::TestWithParam<SamplesCase> {};

TEST_P(SimSamples, TheReportHoldsOneSampleAGameMinuteOnlyWhenAsked) {
  const SamplesCase& c = GetParam();
  const SimReport report = Sim(c.minutes, c.samples);
  const nlohmann::json json = nlohmann::json::parse(report.Json());
  ASSERT_EQ(report.samples.has_value(), c.expected.has_value());
  EXPECT_EQ(json.contains("samples"), c.expected.has_value());
  EXPECT_EQ(report.Text().find("samples:") != std::string::npos, c.expected.has_value());
  if (!c.expected) return;
  ASSERT_EQ(report.samples->size(), *c.expected);
  ASSERT_EQ(json["samples"].size(), *c.expected);
  for (size_t i = 0; i < report.samples->size(); ++i) {
    const SimReport::Sample& sample = (*report.samples)[i];
    EXPECT_EQ(sample.minute, static_cast<int>(i) + 1);
    ASSERT_TRUE(sample.residentBytes.has_value());
    EXPECT_GT(*sample.residentBytes, 0);
    EXPECT_GE(sample.frameSeconds, 0.0);
    ASSERT_FALSE(sample.pools.empty()) << "the level's pool holds blocks, ores and coins";
    for (const SimReport::PoolCount& pool : sample.pools) {
      EXPECT_GE(pool.taken, 0) << pool.id << " at minute " << sample.minute;
      EXPECT_GE(pool.idle, 0) << pool.id << " at minute " << sample.minute;
    }
  }
  if (report.samples->empty()) return;
  // Blocks stream in around the miner, so some are out of the pool at every sample.
  EXPECT_EQ(report.samples->front().pools.front().id, "MiningBlockBase");
  EXPECT_GT(report.samples->front().pools.front().taken, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, SimSamples,
                         testing::Values(SamplesCase{"NotAsked", false, 2, std::nullopt},
                                         SamplesCase{"AskedForTwoMinutes", true, 2, 2},
                                         SamplesCase{"AskedForNoTime", true, 0, 0}),
                         [](const testing::TestParamInfo<SamplesCase>& info) { return info.param.name; });

// Sampling reads the game and never moves it: the report without its samples is the same document.
TEST(SimSamplesGame, AskingForSamplesPlaysTheSameGame) {
  SimReport sampled = Sim(3, true);
  ASSERT_TRUE(sampled.samples.has_value());
  sampled.samples.reset();
  EXPECT_EQ(sampled.Json(), Sim(3, false).Json());
}

}  // namespace
