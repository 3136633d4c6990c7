// Time as the runner feeds it, and the seeded random source.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <vector>

#include "engine/core/random.h"
#include "engine/core/statics.h"
#include "engine/core/time.h"

namespace {

using Engine::Random;
using Engine::Time;

// The first frame adds 0.5 to both clocks, the second to real time alone. The exact totals hold
// only if the clocks start at zero, with nothing left over from an earlier test.
TEST(Time, GameTimeFollowsTheScaleAndRealTimeDoesNot) {
  Time::BeginFrame(0.5f);
  Time::SetTimeScale(0.0f);
  Time::BeginFrame(0.5f);
  EXPECT_DOUBLE_EQ(Time::GameTime(), 0.5);
  EXPECT_DOUBLE_EQ(Time::RealTime(), 1.0);
  EXPECT_EQ(Time::DeltaTime(), 0.0f);
  EXPECT_EQ(Time::UnscaledDeltaTime(), 0.5f);
  EXPECT_EQ(Time::FrameCount(), 2);
}

TEST(Time, RefusesNegativeScalesStepsAndFrames) {
  Time::SetTimeScale(-2.0f);
  EXPECT_EQ(Time::TimeScale(), 0.0f);
  Time::SetFixedDeltaTime(0.0f);
  EXPECT_EQ(Time::FixedDeltaTime(), 0.02f);
  // The scale goes back to one before the negative frame. At the scale of zero left above, game
  // time would stay at zero whether or not the frame was refused.
  Time::SetTimeScale(1.0f);
  Time::BeginFrame(-1.0f);
  EXPECT_EQ(Time::GameTime(), 0.0);
}

TEST(Time, InsidePhysicsStepsDeltaIsTheFixedStep) {
  Time::BeginFrame(0.1f);
  Time::BeginPhysicsStep();
  EXPECT_EQ(Time::DeltaTime(), 0.02f);
  Time::EndPhysicsStep();
  EXPECT_EQ(Time::DeltaTime(), 0.1f);
}

// Year 1 reached through the calendar, not through the clock's own constant.
int64_t CalendarUtcTicks() {
  using namespace std::chrono;
  const sys_seconds yearOne{sys_days{year{1} / January / 1}};
  // Rounding down to whole seconds leaves the result up to one second behind the real moment.
  const seconds sinceYearOne = floor<seconds>(system_clock::now()) - yearOne;
  return sinceYearOne.count() * Time::kUtcTicksPerSecond;
}

TEST(UtcClock, CountsTicksSinceYearOneFromTheSystemClock) {
  const int64_t before = CalendarUtcTicks();
  const int64_t ticks = Time::UtcTicks();
  // The extra second makes up for that rounding, so the clock's own reading must fall between the
  // two bounds.
  const int64_t after = CalendarUtcTicks() + Time::kUtcTicksPerSecond;
  EXPECT_GE(ticks, before);
  EXPECT_LT(ticks, after);
}

TEST(UtcClock, ASetClockIsReadUntilClearedOrReset) {
  int64_t now = 5;
  Time::SetUtcClock([&now] { return now; });
  EXPECT_EQ(Time::UtcTicks(), 5);
  // The clock captures the variable by reference, so this shows that the function is called on
  // each read and its first answer is not kept.
  now = -3;
  EXPECT_EQ(Time::UtcTicks(), -3);
  Time::SetUtcClock({});
  // The second of slack keeps the strict comparison true when both readings fall on the same tick.
  EXPECT_GT(Time::UtcTicks(), CalendarUtcTicks() - Time::kUtcTicksPerSecond);
  Time::SetUtcClock([] { return int64_t{7}; });
  Engine::Statics::ResetAll();
  EXPECT_GT(Time::UtcTicks(), CalendarUtcTicks() - Time::kUtcTicksPerSecond);
}

// This reseeds the shared source and leaves it fifty draws further on, so a caller that needs a
// known state must seed again.
std::vector<float> Draws(uint64_t seed) {
  Random::InitState(seed);
  std::vector<float> draws;
  for (int i = 0; i < 50; ++i) draws.push_back(Random::Value());
  return draws;
}

TEST(Random, SameSeedReplaysTheSameDrawsAndOtherSeedsDiffer) {
  EXPECT_EQ(Draws(42), Draws(42));
  EXPECT_NE(Draws(42), Draws(43));
}

TEST(Random, StartsFromTheDefaultSeedInEveryTest) {
  const float first = Random::Value();
  Random::InitState(Random::kDefaultSeed);
  EXPECT_EQ(Random::Value(), first);
}

TEST(Random, AStreamOfItsOwnReplaysItsSeedAndLeavesTheRunsDrawsAsTheyWere) {
  const std::vector<float> run = Draws(42);
  Random::InitState(42);
  Engine::RandomStream own(42);
  std::vector<float> interleaved;
  std::vector<float> ownDraws;
  for (int i = 0; i < 50; ++i) {
    ownDraws.push_back(own.Value());
    // This second draw makes the stream advance faster than the run's source. If the two shared
    // their state, the interleaved draws would differ from the plain run.
    own.Range(0, 10);
    interleaved.push_back(Random::Value());
  }
  EXPECT_EQ(interleaved, run);
  Engine::RandomStream again(42);
  EXPECT_EQ(again.Value(), ownDraws[0]);
  EXPECT_EQ(ownDraws[0], run[0]) << "the same generator as the run's";
}

TEST(Random, RangesStayInsideTheirBounds) {
  bool sawMin = false;
  bool sawMax = false;
  for (int i = 0; i < 10000; ++i) {
    const int whole = Random::Range(2, 5);
    ASSERT_GE(whole, 2);
    ASSERT_LT(whole, 5);
    // Whole ranges leave out their upper bound, so 2 to 5 gives 2, 3 or 4. Over 10000 draws both
    // ends must turn up.
    sawMin |= whole == 2;
    sawMax |= whole == 4;
    const float value = Random::Range(-1.5f, 2.5f);
    ASSERT_GE(value, -1.5f);
    ASSERT_LT(value, 2.5f);
    ASSERT_LE(Random::InsideUnitSphere().SqrMagnitude(), 1.0f);
  }
  EXPECT_TRUE(sawMin && sawMax);
  EXPECT_EQ(Random::Range(7, 7), 7);
  // An empty or reversed range answers its first bound.
  EXPECT_EQ(Random::Range(3.0f, 1.0f), 3.0f);
}

}  // namespace
