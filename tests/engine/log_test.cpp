// The log keeps what was written so tests and tools can read it back.
#include <gtest/gtest.h>

#include "engine/core/log.h"

namespace {

using Engine::Log;
using Engine::LogLevel;

TEST(Log, KeepsLinesWithTheirLevelsInOrder) {
  Log::Info("one");
  Log::Warning("two");
  Log::Error("three");
  // The exact count holds only if the log is empty when the test starts, and the test does not
  // clear it itself.
  ASSERT_EQ(Log::Lines().size(), 3u);
  EXPECT_EQ(Log::Lines()[1].text, "two");
  EXPECT_EQ(Log::Lines()[2].level, LogLevel::Error);
  EXPECT_EQ(Log::Count(LogLevel::Warning), 1);
  // Contains looks for a part of a line: "hre" is found inside "three".
  EXPECT_TRUE(Log::Contains("hre"));
  EXPECT_FALSE(Log::Contains("four"));
}

TEST(Log, AnOwnersLinesNameItInBracketsAtEveryLevel) {
  constexpr Engine::OwnerLog kLog{"Building_StackCapacity"};
  kLog.Info("loaded");
  kLog.Warning("level clamped");
  kLog.Error("Backpack Shop has no stackTable");
  ASSERT_EQ(Log::Lines().size(), 3u);
  EXPECT_EQ(Log::Lines()[0].text, "[Building_StackCapacity] loaded");
  EXPECT_EQ(Log::Lines()[1].level, LogLevel::Warning);
  EXPECT_EQ(Log::Lines()[2].text, "[Building_StackCapacity] Backpack Shop has no stackTable");
  EXPECT_EQ(Log::Lines()[2].level, LogLevel::Error);
}

TEST(Log, DropsTheOldestHalfAtTheLimit) {
  Log::SetKeptLimit(4);
  // The fifth line goes over the limit of 4, so the oldest half, line0 and line1, is dropped and
  // three lines remain.
  for (int i = 0; i < 5; ++i) Log::Info("line" + std::to_string(i));
  // The limit is shared by the whole process, so it is raised again before later tests write their
  // lines.
  Log::SetKeptLimit(100000);
  EXPECT_FALSE(Log::Contains("line0"));
  EXPECT_TRUE(Log::Contains("line4"));
  EXPECT_EQ(Log::Lines().size(), 3u);
}

}  // namespace
