// The list player: a sound list on a source of its own object (made when the object has none),
// played by the button beside it, silenced by its manager's switch, and a missing list named.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/ui/button.h"
#include "feedback/audio/audio_list_player.h"
#include "tests/feedback/audio_fixture.h"

namespace {

using Quillon::Audio::AudioListPlayer;

// Covers a list player from the sound list it is given to the one-shot it records. AddPlayer
// builds the object, with a source of its own or without, hands the player its list and the
// fixture's manager, and runs one frame before returning it. Tests then play it directly or
// through the button and read the result with Plays(). The own pointer is set when a source was
// asked for and stays null otherwise, so it may be used just after AddPlayer(true).
class AudioListPlayerTest : public FeedbackTests::AudioFixture {
 protected:
  AudioListPlayer& AddPlayer(bool withSource) {
    Engine::SceneObject& object = scene.CreateObject("Chest");
    object.AddComponent<Engine::Button>();
    if (withSource) own = &object.AddComponent<Engine::AudioSource>();
    auto& player = object.AddComponent<AudioListPlayer>();
    player.audioData = &AddList("ChestSpawn", 2);
    player.audioManager = &manager;
    // The list and manager are in place before this first frame, and the frame has run before a
    // test looks at audioSource or clicks the button.
    scene.Frame(0.02f);
    return player;
  }

  Engine::AudioSource* own = nullptr;
};

TEST_F(AudioListPlayerTest, ItPlaysOnTheSourceOfItsObjectAndLeavesTheRingAlone) {
  AudioListPlayer& player = AddPlayer(true);
  own->volume = 0.5f;
  player.PlayFromList();
  const std::vector<Engine::OneShot> plays = Plays();
  ASSERT_EQ(plays.size(), 1u);
  EXPECT_EQ(plays[0].source, own->Number());
  EXPECT_EQ(plays[0].songKey, "ChestSpawn");
  EXPECT_FLOAT_EQ(plays[0].volume, 0.5f);
  // An empty ring shows the manager made no source for this play.
  EXPECT_TRUE(manager.audiosSources.empty());
}

TEST_F(AudioListPlayerTest, AnObjectWithoutASourceGetsOneAndTheButtonBesideItPlays) {
  AudioListPlayer& player = AddPlayer(false);
  ASSERT_TRUE(player.audioSource);
  EXPECT_EQ(&player.audioSource->Owner(), &player.Owner());
  ASSERT_TRUE(player.GetComponent<Engine::Button>()->Click());
  EXPECT_EQ(Plays().size(), 1u);
}

TEST_F(AudioListPlayerTest, ItKeepsToItsManagersSwitch) {
  AudioListPlayer& player = AddPlayer(true);
  manager.SetEnable(false);
  player.PlayFromList();
  EXPECT_TRUE(Plays().empty());
}

TEST_F(AudioListPlayerTest, WithoutAListItSaysSoAndPlaysNothing) {
  auto& player = scene.CreateObject("Empty").AddComponent<AudioListPlayer>();
  scene.Frame(0.02f);
  EXPECT_TRUE(Engine::Log::Contains("[AudioListPlayer] Error: must add audioData scriptableObject"));
  player.PlayFromList();
  EXPECT_TRUE(Plays().empty());
}

}  // namespace
