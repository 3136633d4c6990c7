// The audio source and clip stand-ins: what a source keeps of each one-shot, numbers of its
// own for every source (copies too), the list the view takes, emptied by each take and bounded
// when nobody takes it; and what a clip's own check finds wrong.
#include <gtest/gtest.h>

#include "engine/core/scene.h"
#include "engine/platform/audio_clip.h"
#include "engine/platform/audio_source.h"

namespace {

using Engine::AudioSource;
using Engine::OneShot;

// Plays clips on sources in a small active scene and checks the records that pile up in one list
// shared by the sources. PlayOneShot adds a record, OneShotCount looks at the list without
// changing it, and TakeOneShots returns its contents and empties it. The last test needs no scene
// and puts clips with different fields through their own check.
class AudioSourceTest : public testing::Test {
 protected:
  void SetUp() override {
    scene.MakeActive();
    clip.file = "sounds/mine_1";
  }
  Engine::Scene scene{"Mine"};
  Engine::AudioClip clip{"audio/clips/Mine1"};
};

TEST_F(AudioSourceTest, AOneShotKeepsTheFrameTheClipAndTheSourcesVolumeAndPitch) {
  auto& source = scene.CreateObject("Source").AddComponent<AudioSource>();
  source.volume = 0.5f;
  source.pitch = 1.25f;
  // Two frames pass before the play, so the record must carry frame 2 and not the frame in which
  // the source was made.
  scene.Frame(0.1f);
  scene.Frame(0.1f);
  source.PlayOneShot(&clip, 0.5f, "Mine");
  const std::vector<OneShot> shots = AudioSource::TakeOneShots();
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_EQ(shots[0].frame, 2);
  EXPECT_EQ(shots[0].songKey, "Mine");
  EXPECT_EQ(shots[0].clip, "audio/clips/Mine1");
  EXPECT_EQ(shots[0].file, "sounds/mine_1");
  EXPECT_EQ(shots[0].source, source.Number());
  EXPECT_FLOAT_EQ(shots[0].volume, 0.25f) << "the source's volume times the play's scale";
  EXPECT_FLOAT_EQ(shots[0].pitch, 1.25f);
}

TEST_F(AudioSourceTest, EverySourceOfTheRunHasANumberOfItsOwnCopiesIncluded) {
  auto& first = scene.CreateObject("A").AddComponent<AudioSource>();
  auto& second = scene.CreateObject("B").AddComponent<AudioSource>();
  // The copy is made from the source numbered 1 but must get the next free number, 2, since a play
  // is traced back to its source by number alone.
  Engine::SceneObject& copy = scene.Instantiate(second.Owner());
  EXPECT_EQ(first.Number(), 0u) << "numbers start again with every run";
  EXPECT_EQ(second.Number(), 1u);
  EXPECT_EQ(copy.GetComponent<AudioSource>()->Number(), 2u);
}

TEST_F(AudioSourceTest, NoClipRecordsNothing) {
  auto& source = scene.CreateObject("Source").AddComponent<AudioSource>();
  source.PlayOneShot(nullptr);
  EXPECT_EQ(AudioSource::OneShotCount(), 0u);
}

TEST_F(AudioSourceTest, TakingEmptiesTheListSoEachSoundStartsOnce) {
  auto& source = scene.CreateObject("Source").AddComponent<AudioSource>();
  source.PlayOneShot(&clip);
  source.PlayOneShot(&clip);
  EXPECT_EQ(AudioSource::TakeOneShots().size(), 2u);
  EXPECT_TRUE(AudioSource::TakeOneShots().empty());
}

TEST_F(AudioSourceTest, OneShotsNobodyTakesStayBoundedAndKeepTheNewest) {
  auto& source = scene.CreateObject("Source").AddComponent<AudioSource>();
  for (size_t i = 0; i < 3 * AudioSource::kKeptOneShotLimit; ++i) {
    // The volume serves as a serial number: play i is recorded with volume i, so the records left
    // at the end tell which plays they came from.
    source.volume = static_cast<float>(i);
    source.PlayOneShot(&clip);
  }
  // Checks an upper bound, not an exact size, which leaves the list free to drop old records in
  // batches.
  EXPECT_LE(AudioSource::OneShotCount(), AudioSource::kKeptOneShotLimit);
  const std::vector<OneShot> kept = AudioSource::TakeOneShots();
  // The last play had i = 3 * limit - 1, and finding its volume at the back shows that old records
  // are dropped and new ones kept.
  EXPECT_FLOAT_EQ(kept.back().volume, static_cast<float>(3 * AudioSource::kKeptOneShotLimit - 1));
}

TEST(AudioClipProblems, AClipNamesAFileUnderSoundsAndLastsNoLessThanNothing) {
  struct Case {
    const char* file;
    float length;
    const char* problem;
  };
  const Case cases[] = {
      {"sounds/mine_1", 0.24f, nullptr},
      {"", 0.24f, "AudioClip.file: a clip names its sound file"},
      {"music/loop", 8.0f, "AudioClip.file: 'music/loop' lies outside sounds/"},
      {"sounds/mine_1", -1.0f, "AudioClip.length: -1 is below 0"},
  };
  for (const Case& c : cases) {
    Engine::AudioClip clip("audio/clips/Clip");
    clip.file = c.file;
    clip.length = c.length;
    const std::vector<std::string> problems = clip.Problems();
    // A null problem marks the case that must pass the check. The loop moves on here because the
    // comparison below needs a real string.
    if (c.problem == nullptr) {
      EXPECT_TRUE(problems.empty()) << c.file;
      continue;
    }
    ASSERT_EQ(problems.size(), 1u) << c.file;
    // rfind with position 0 tests whether the message starts with the expected text, so the
    // wording after it may change. The assert before it makes sure there is an entry 0 to read.
    EXPECT_EQ(problems[0].rfind(c.problem, 0), 0u) << problems[0];
  }
}

}  // namespace
