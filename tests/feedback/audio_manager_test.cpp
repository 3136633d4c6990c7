// The sound manager: plays by song key on a ring of sources that grows to instancedLimit + 1
// and then runs round 1..limit, sources that keep their volume and have their pitch reset, the
// sound switch, and the content it cannot play (no list, no clips, no ring) skipped without
// growing anything.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "tests/feedback/audio_fixture.h"

namespace {

using Engine::OneShot;
using FeedbackTests::AudioFixture;

// Drives the manager by song key and checks the one-shots it records, the ring positions they used
// and the state left in the manager. The ring is the vector audiosSources: it fills as plays
// arrive, and instancedCount holds the place of the next play. Reading Plays() empties the record,
// so a test that checks several things about the same plays keeps them in a local vector first.
// Tests often lower instancedLimit to 1 or 2, which makes a source come round again after a few
// plays.
class AudioManagerTest : public AudioFixture {
 protected:
  void PlayTimes(const char* key, int times) {
    for (int i = 0; i < times; ++i) manager.Play(key);
  }
};

TEST_F(AudioManagerTest, TwelvePlaysUseSourcesZeroToTenThenOne) {
  AddList("Mine", 2);
  PlayTimes("Mine", 12);
  // The first eleven plays each add a source, at positions 0 to 10. The twelfth goes back to
  // position 1, not 0, so the very first source is left out of later rounds.
  EXPECT_EQ(RingPositions(Plays()), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 1}));
  EXPECT_EQ(manager.audiosSources.size(), 11u) << "the ring stops growing at instancedLimit + 1";
  PlayTimes("Mine", 20);
  EXPECT_EQ(manager.audiosSources.size(), 11u);
}

TEST_F(AudioManagerTest, ASmallerLimitMakesASmallerRing) {
  AddList("Mine", 1);
  manager.instancedLimit = 2;
  PlayTimes("Mine", 6);
  // A limit of 2 gives three sources: the plays fill 0, 1 and 2, then alternate between 1 and 2.
  EXPECT_EQ(RingPositions(Plays()), (std::vector<int>{0, 1, 2, 1, 2, 1}));
}

TEST_F(AudioManagerTest, RingSourcesAreHiddenObjectsOfTheirOwnThatOutliveSceneLoads) {
  AddList("Mine", 1);
  manager.SFXGroup = "SFX";
  manager.Play("Mine");
  ASSERT_EQ(manager.audiosSources.size(), 1u);
  const Engine::AudioSource& source = *manager.audiosSources[0];
  EXPECT_EQ(source.Owner().Name(), "Basic Audio Source");
  EXPECT_TRUE(source.Owner().KeepAcrossLoads());
  EXPECT_EQ(source.outputAudioMixerGroup, "SFX");
}

TEST_F(AudioManagerTest, AVolumeStaysOnItsSourceForLaterPlaysWithoutOne) {
  AddList("CollectOre", 1);
  AddList("SellOre", 1);
  manager.instancedLimit = 1;
  manager.Play("CollectOre", 0.1f, 1.3f);
  manager.Play("SellOre");  // ring position 1
  manager.Play("SellOre");  // back on position 1: the ring runs 1..1 after its first pass
  // With a limit of 1 this fourth play lands on position 1 again and sets that source to volume
  // 0.1, which the last play then meets because it names no volume.
  manager.Play("CollectOre", 0.1f, 1.3f);
  manager.Play("SellOre");
  const std::vector<OneShot> plays = Plays();
  ASSERT_EQ(plays.size(), 5u);
  EXPECT_EQ(RingPositions(plays), (std::vector<int>{0, 1, 1, 1, 1}));
  EXPECT_FLOAT_EQ(plays[1].volume, 1.0f) << "a fresh source plays at its own volume";
  EXPECT_FLOAT_EQ(plays[3].volume, 0.1f);
  EXPECT_EQ(plays[4].songKey, "SellOre");
  EXPECT_FLOAT_EQ(plays[4].volume, 0.1f) << "the pick-up's volume carried over to the sale";
  EXPECT_FLOAT_EQ(plays[4].pitch, 1.0f) << "but not its pitch";
}

TEST_F(AudioManagerTest, AGivenPitchLastsOnePlayAndTheSourceTakesTheDefaultAgain) {
  AddList("Mine", 1);
  manager.instancedLimit = 1;
  manager.Play("Mine", 1.0f, 0.8f);
  manager.Play("Mine", 1.0f, 1.2f);
  // The third play reuses the source at position 1 that has just played at 1.2, so a pitch that
  // was not reset would show up here.
  manager.Play("Mine");
  const std::vector<OneShot> plays = Plays();
  ASSERT_EQ(plays.size(), 3u);
  EXPECT_FLOAT_EQ(plays[0].pitch, 0.8f);
  EXPECT_FLOAT_EQ(plays[1].pitch, 1.2f);
  EXPECT_FLOAT_EQ(plays[2].pitch, manager.defaultPitch);
  // Reads the source itself as well as the record, to show the default pitch is what the source is
  // left with.
  EXPECT_FLOAT_EQ(manager.audiosSources[1]->pitch, manager.defaultPitch);
}

TEST_F(AudioManagerTest, PlaysCarryTheSongKeyTheClipAndItsFile) {
  AddList("Mine", 1);
  manager.buttonSound = &AddClip("Click");
  manager.Play("Mine");
  manager.PlayButton();
  const std::vector<OneShot> plays = Plays();
  ASSERT_EQ(plays.size(), 2u);
  EXPECT_EQ(plays[0].songKey, "Mine");
  EXPECT_EQ(plays[0].clip, "Mine0");
  EXPECT_EQ(plays[0].file, "sounds/Mine0");
  EXPECT_EQ(plays[1].songKey, "") << "a clip played by itself";
  EXPECT_EQ(plays[1].clip, "Click");
}

TEST_F(AudioManagerTest, SoundOffPlaysNothingMakesNoSourceAndLeavesTheRing) {
  Quillon::Audio::AudioData& list = AddList("Mine", 3);
  // Without random mode the list steps through its clips in order, so a list that has not moved
  // from -1 must give Mine0 as its first clip once sound is on.
  list.randomMode = false;
  manager.buttonSound = &AddClip("Click");
  manager.SetEnable(false);
  manager.Play("Mine");
  manager.Play("Mine", 1.0f, 1.1f);
  manager.PlayFromList(list, 0.9f);
  manager.PlayButton();
  EXPECT_TRUE(Plays().empty());
  EXPECT_TRUE(manager.audiosSources.empty());
  // The place in the ring must not move during the muted plays, or the first audible one would
  // miss position 0.
  EXPECT_EQ(manager.instancedCount, 0);
  EXPECT_EQ(list.lastClipPlay, -1) << "the list did not step either";

  manager.SetEnable(true);
  manager.Play("Mine");
  const std::vector<OneShot> plays = Plays();
  ASSERT_EQ(plays.size(), 1u);
  EXPECT_EQ(plays[0].clip, "Mine0");
  EXPECT_EQ(RingPositions(plays), std::vector<int>{0});
}

TEST_F(AudioManagerTest, AnUnknownSongKeyPlaysNothingAndSaysNothing) {
  AddList("Mine", 1);
  manager.Play("Explosion");
  // Differs from the list's key by its capital letter alone, so keys are matched by exact case.
  manager.Play("mine", 1.0f, 1.0f);
  EXPECT_TRUE(Plays().empty());
  EXPECT_TRUE(manager.audiosSources.empty());
  EXPECT_TRUE(Engine::Log::Lines().empty());
}

TEST_F(AudioManagerTest, TheFirstListOfAKeyIsTheOnePlayed) {
  AddList("Mine", 1);
  // The song key is the last part of a list's name, so this list in another folder answers to
  // "Mine" too and the order in audioDatas decides.
  lists.push_back(std::make_unique<Quillon::Audio::AudioData>("other/Mine"));
  lists.back()->clips.emplace_back(&AddClip("Other"));
  manager.audioDatas.emplace_back(lists.back().get());
  manager.Play("Mine");
  EXPECT_EQ(Plays().at(0).clip, "Mine0");
}

TEST_F(AudioManagerTest, ContentItCannotPlayIsSkippedOnceLoggedAndGrowsNothing) {
  struct Case {
    const char* name;
    int clips;
    int limit;
    const char* logged;
  };
  const Case cases[] = {
      {"a list without clips", 0, 10, "[AudioData] the sound list 'Mine' has no clip to play; skipped"},
      {"a ring of no sources", 2, 0, "[AudioManager] instancedLimit is 0: a ring of no audio sources plays nothing; skipped"},
      {"a ring below nothing", 2, -3, "[AudioManager] instancedLimit is -3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts each case with an empty log, because the case counts the lines it causes.
    Engine::Log::Clear();
    Quillon::Audio::AudioManager broken("audio/Broken");
    // The fixture's vector owns the list, so it outlives the manager that is made anew for each
    // case.
    lists.push_back(std::make_unique<Quillon::Audio::AudioData>("audio/Mine"));
    for (int i = 0; i < c.clips; ++i) lists.back()->clips.emplace_back(&AddClip("Mine" + std::to_string(i)));
    broken.audioDatas.emplace_back(lists.back().get());
    broken.instancedLimit = c.limit;
    // A hundred failing plays must leave a single log line, so a broken asset cannot flood the log
    // during a game.
    for (int i = 0; i < 100; ++i) broken.Play("Mine", 1.0f, 1.0f);
    EXPECT_TRUE(Plays().empty());
    EXPECT_TRUE(broken.audiosSources.empty());
    EXPECT_EQ(Engine::Log::Lines().size(), 1u);
    EXPECT_TRUE(Engine::Log::Contains(c.logged)) << Engine::Log::Lines().front().text;
    // The fault lies in the list in the first case and in the manager in the other two, so the
    // problems of both are added up and must come to one.
    EXPECT_EQ(broken.Problems().size() + lists.back()->Problems().size(), 1u) << "check names it";
  }
}

TEST_F(AudioManagerTest, ASourceWhoseObjectWasDestroyedIsMadeAgain) {
  AddList("Mine", 1);
  manager.Play("Mine");
  Engine::Destroy(manager.audiosSources[0]->Owner());
  // The first play moved the count on to position 1. Setting it back to 0 sends the next play to
  // the slot whose object is gone, and the size of 1 checked below shows that the slot was
  // refilled and nothing was appended.
  manager.instancedCount = 0;
  manager.Play("Mine");
  const std::vector<OneShot> plays = Plays();
  ASSERT_EQ(plays.size(), 2u);
  EXPECT_NE(plays[0].source, plays[1].source);
  EXPECT_EQ(manager.audiosSources.size(), 1u);
  EXPECT_TRUE(manager.audiosSources[0]);
}

TEST_F(AudioManagerTest, WithoutAnActiveSceneNothingPlaysAndTheRingStaysPut) {
  AddList("Mine", 1);
  {
    // This scene takes over as the active one and is destroyed at the closing brace, which leaves
    // no active scene even though the fixture's own scene still exists.
    Engine::Scene gone("Gone");
    gone.MakeActive();
  }
  manager.Play("Mine");
  EXPECT_TRUE(Plays().empty());
  // The count stays at 0, so a play that could make no source does not use up a place in the ring.
  EXPECT_EQ(manager.instancedCount, 0);
  EXPECT_TRUE(Engine::Log::Contains("[AudioManager] no active scene to make an audio source in"));
}

}  // namespace
