// How a sound list picks its next clip: stepping through a burst of quick plays (staying on the
// last clip or starting over), a gap that ends the burst, random picks, and a list with nothing
// to give.
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "engine/core/log.h"
#include "tests/feedback/audio_fixture.h"

namespace {

using FeedbackTests::AudioFixture;

/// One pick after waiting `gapBefore` seconds of real time.
struct Pick {
  float gapBefore;
  // Zero-based index, compared with lastClipPlay and appended to the list name to form the
  // expected clip name.
  int clip;
};

struct BurstCase {
  // Becomes the test name suffix, so it must be unique within the suite and use only characters
  // GoogleTest accepts in names.
  const char* name;
  bool stayInLastClip;
  std::vector<Pick> picks;
  // GoogleTest finds this through argument-dependent lookup and prints the name in place of the
  // raw bytes.
  friend void PrintTo(const BurstCase& c, std::ostream* os) { *os << c.name; }
};

// Mixes in WithParamInterface because AudioFixture already supplies the testing::Test base.
class ClipRuleTest : public AudioFixture, public testing::WithParamInterface<BurstCase> {};

TEST_P(ClipRuleTest, StepsThroughTheListAsTheGapsAllow) {
  const BurstCase& c = GetParam();
  Quillon::Audio::AudioData& list = AddList("Mine", 3);
  list.randomMode = false;
  list.stayInLastClip = c.stayInLastClip;
  // Each case's first pick has a zero gap, so this wait puts quiet time ahead of it.
  Wait(5.0f);
  for (size_t i = 0; i < c.picks.size(); ++i) {
    // A zero gap skips the wait, leaving both picks at the same moment.
    if (c.picks[i].gapBefore > 0.0f) Wait(c.picks[i].gapBefore);
    const Engine::AudioClip* clip = list.ActualClip();
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->Name(), "Mine" + std::to_string(c.picks[i].clip)) << "pick " << i;
    EXPECT_EQ(list.lastClipPlay, c.picks[i].clip) << "pick " << i;
  }
}

// With staying on, a 0.5 gap still advances from 0 to 1, while 0.75 returns to 0 and the next
// quick pick gives 1. With staying off, even 2.0 seconds advances to 1.
INSTANTIATE_TEST_SUITE_P(
    Bursts, ClipRuleTest,
    testing::Values(
        BurstCase{"QuickPlaysStayOnTheLastClip", true, {{0, 0}, {0.1f, 1}, {0.1f, 2}, {0.1f, 2}}},
        BurstCase{"AGapOfExactlyTheTimeoutContinues", true, {{0, 0}, {0.5f, 1}, {0.5f, 2}}},
        BurstCase{"AGapAboveTheTimeoutStartsOver", true, {{0, 0}, {0.25f, 1}, {0.75f, 0}, {0, 1}}},
        BurstCase{"AGapEndsABurstStuckOnTheLastClip", true, {{0, 0}, {0, 1}, {0, 2}, {0, 2}, {1.0f, 0}}},
        BurstCase{"WithoutStayingTheListStartsOverAfterItsLastClip", false, {{0, 0}, {0.1f, 1}, {0.1f, 2}, {0.1f, 0}}},
        BurstCase{"WithoutStayingAGapDoesNotStartOver", false, {{0, 0}, {2.0f, 1}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Relies on random mode being what AddList leaves set.
TEST_F(AudioFixture, RandomPicksReachEveryClipAndNoOther) {
  Quillon::Audio::AudioData& list = AddList("Mine", 4);
  std::vector<int> seen(4, 0);
  for (int i = 0; i < 400; ++i) {
    list.ActualClip();
    // The bounds are asserted first because the value indexes seen.
    ASSERT_GE(list.lastClipPlay, 0);
    ASSERT_LT(list.lastClipPlay, 4);
    ++seen[static_cast<size_t>(list.lastClipPlay)];
  }
  // An even spread gives about 100 picks per clip, so 50 leaves wide room for chance.
  for (int count : seen) EXPECT_GT(count, 50);
}

TEST_F(AudioFixture, ResetIndexStartsTheNextBurstAtTheFirstClip) {
  Quillon::Audio::AudioData& list = AddList("Mine", 3);
  list.randomMode = false;
  list.ActualClip();
  list.ActualClip();
  // Without this, the third quick pick would be Mine2.
  list.ResetIndex();
  EXPECT_EQ(list.ActualClip()->Name(), "Mine0");
}

TEST_F(AudioFixture, AListWithoutClipsGivesNoneAndSaysSoOnce) {
  Quillon::Audio::AudioData& list = AddList("Silence", 0);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(list.ActualClip(), nullptr);
  // Three failed picks must add up to one warning.
  EXPECT_EQ(Engine::Log::Count(Engine::LogLevel::Warning), 1);
  EXPECT_TRUE(Engine::Log::Contains("[AudioData] the sound list 'Silence' has no clip to play; skipped"));
  EXPECT_EQ(list.Problems().size(), 1u);
}

TEST_F(AudioFixture, TheSongKeyIsTheAssetNameWithoutItsFolders) {
  EXPECT_EQ(AddList("Mine", 1).SongKey(), "Mine");
  // A name without folders comes back unchanged.
  EXPECT_EQ(Quillon::Audio::AudioData("SellOre").SongKey(), "SellOre");
}

}  // namespace
