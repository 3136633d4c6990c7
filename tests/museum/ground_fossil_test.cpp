// Ground fossils: what the saves say about a fossil collected before, when a fossil stays hidden
// (outside the miner's band, covered, or entering the band with the rows that cover it), and the
// reveal in the first frame after a physics step once no block covers it.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "foundation/save_keys.h"
#include "foundation/save_system.h"
#include "museum/ground_fossil.h"
#include "tests/museum/fossil_fixture.h"
#include "world/miner_events.h"

namespace {

using Engine::Vector3;
using Lodestride::GroundFossil;
using Lodestride::MiningTerrain;
using Lodestride::SaveSystem;
namespace SaveKeys = Lodestride::SaveKeys;

// Sets ground fossils in the small terrain, moves the miner's band and breaks blocks, then checks
// what the static reveal event, the fossil's flags and the saves say. GroundFossilTest records
// each reveal; the tests of the saves run without a terrain, while the hidden and revealed tests
// depend on which rows have live blocks. These make the terrain and the fossil, run a frame, set
// the band with a walk and run more frames before they mine or wait. kBand is how far the band
// reaches to each side of the miner.
constexpr float kBand = 10.0f;
/// Column 1 of the row z = 0.
constexpr Vector3 kCell{1.0f, 0.0f, 0.0f};

/// Walks the miner to `z` from inside its frame's update, as the miner does, when told to.
class WalkDuringUpdate : public Engine::Behaviour {
 public:
  std::optional<float> z;
  void OnUpdate() override {
    if (!z) return;
    // The northern edge goes first: for z = 0 the band is 10 to -10.
    Lodestride::MinerEvents::OnMinerWalk.Invoke(*z + kBand, *z - kBand);
    // Without the reset the walk would be announced again in every later frame.
    z.reset();
  }
};

class GroundFossilTest : public TestSupport::FossilFixture {
 protected:
  GroundFossilTest() {
    GroundFossil::OnFossilRevealed.Subscribe(
        [this](const std::string& collection, Engine::Sprite* icon, Engine::Transform& fossil) {
          // A list, so that a second reveal shows up as a second entry; the two pointers keep only
          // the latest reveal.
          reveals.push_back(collection);
          revealedIcon = icon;
          revealedFossil = &fossil;
        });
  }

  std::vector<std::string> reveals;
  Engine::Sprite* revealedIcon = nullptr;
  Engine::Transform* revealedFossil = nullptr;
};

// ---- What the saves say ----------------------------------------------------------------------

struct SavedCase {
  const char* name;
  // No value leaves the key out of the saves, which is a different case from a saved 0.
  std::optional<int> groundFossilKey;
  std::optional<int> collectionCounter;
  bool collected;
};

class GroundFossilSaves : public GroundFossilTest, public testing::WithParamInterface<SavedCase> {};

TEST_P(GroundFossilSaves, SayWhetherItWasCollectedAndACollectedOneGoesAwayAtOnce) {
  const SavedCase c = GetParam();
  // The saves are written before the fossil exists, so they stand for an earlier game.
  // WasCollected answers from them before a frame has run, while the collected flag and the hiding
  // are checked after the first one.
  if (c.groundFossilKey) SaveSystem::SetInt(SaveKeys::GroundFossil("Bones"), *c.groundFossilKey);
  if (c.collectionCounter) SaveSystem::SetInt(SaveKeys::FossilCollection("Bones"), *c.collectionCounter);
  GroundFossil& fossil = AddGroundFossil({40.0f, 0.0f, 0.0f}, "Bones");
  EXPECT_EQ(fossil.WasCollected(), c.collected);
  Frames(1);
  EXPECT_EQ(fossil.collected, c.collected);
  EXPECT_EQ(fossil.Owner().ActiveSelf(), !c.collected) << "a collected fossil puts itself away when first active";
}

// A piece counter of 1 or more counts as collected even without the fossil's own key; a counter of
// 0 does not, and neither does an own key set back to 0.
INSTANTIATE_TEST_SUITE_P(Keys, GroundFossilSaves,
                         testing::Values(SavedCase{"Nothing", std::nullopt, std::nullopt, false},
                                         SavedCase{"NoPieceFound", std::nullopt, 0, false},
                                         SavedCase{"OnePieceFound", std::nullopt, 1, true},
                                         SavedCase{"TwoPiecesFound", std::nullopt, 2, true},
                                         SavedCase{"ItsOwnKey", 1, std::nullopt, true},
                                         SavedCase{"ItsOwnKeyCleared", 0, 0, false}),
                         [](const testing::TestParamInfo<SavedCase>& info) { return std::string(info.param.name); });

TEST_F(GroundFossilTest, CollectingItLeavesTheMuseumARewardAndARevealOnce) {
  GroundFossil& fossil = AddGroundFossil(kCell, "Bones");
  fossil.SetWasCollected(true);
  // The default of -1 tells a key that was never written from one saved as 0.
  EXPECT_EQ(SaveSystem::GetInt(SaveKeys::GroundFossil("Bones"), -1), 1);
  EXPECT_EQ(SaveSystem::GetInt(SaveKeys::CollectionReward("Bones"), -1), 1);
  EXPECT_EQ(SaveSystem::GetInt(SaveKeys::CollectionReveal("Bones"), -1), 1);
  EXPECT_TRUE(GroundFossil::FirstFossilCollected());
  EXPECT_TRUE(fossil.collected);
  fossil.SetWasCollected(false);
  EXPECT_EQ(SaveSystem::GetInt(SaveKeys::GroundFossil("Bones"), -1), 0);
  EXPECT_TRUE(GroundFossil::FirstFossilCollected()) << "the first fossil stays found";
}

// ---- Hidden ----------------------------------------------------------------------------------

enum class Approach {
  /// The miner stands at z = 0 from the start.
  AlreadyNear,
  /// The miner comes from far away in the middle of a frame, after its physics step.
  ComesNearDuringAFrame,
};

struct HiddenCase {
  const char* name;
  Vector3 fossilAt;
  Approach approach;
};

class HiddenGroundFossil : public GroundFossilTest, public testing::WithParamInterface<HiddenCase> {};

TEST_P(HiddenGroundFossil, IsNotRevealed) {
  const HiddenCase c = GetParam();
  Column();
  auto& walker = scene.CreateObject("Walker").AddComponent<WalkDuringUpdate>();
  GroundFossil& fossil = AddGroundFossil(c.fossilAt, "Bones");
  Frames(1);
  // At z = 100 the band spans 110 to 90, clear of the terrain's rows from 12 to -12, so no block
  // covers the fossil until the walker brings the band to 0 in an update.
  WalkTo(c.approach == Approach::ComesNearDuringAFrame ? 100.0f : 0.0f);
  Frames(3);
  if (c.approach == Approach::ComesNearDuringAFrame) walker.z = 0.0f;
  Frames(30);
  EXPECT_TRUE(reveals.empty());
  EXPECT_FALSE(fossil.revealed);
  EXPECT_FALSE(SaveSystem::HasKey(SaveKeys::GroundFossil("Bones")));
}

// The third case is the delicate one: the physics step of that frame ran before the row's blocks
// came back, so its answer for the fossil is out of date and must not lead to a reveal. In the
// first case the fossil has neither a block nor the band over it: z = 30 lies beyond the edge at
// 10.
INSTANTIATE_TEST_SUITE_P(
    Cases, HiddenGroundFossil,
    testing::Values(HiddenCase{"OutsideTheBandWithNothingOverIt", {1.0f, 0.0f, 30.0f}, Approach::AlreadyNear},
                    HiddenCase{"InsideTheBandUnderItsBlock", kCell, Approach::AlreadyNear},
                    HiddenCase{"EnteringTheBandWithTheRowThatCoversIt", kCell, Approach::ComesNearDuringAFrame}),
    [](const testing::TestParamInfo<HiddenCase>& info) { return std::string(info.param.name); });

TEST_F(GroundFossilTest, LeavingTheBandWithItsRowKeepsItHiddenUntilItsBlockIsMined) {
  MiningTerrain& terrain = Column();
  GroundFossil& fossil = AddGroundFossil({1.0f, 0.0f, 9.0f}, "Bones");
  Frames(1);
  WalkTo(0.0f);
  Frames(3);
  ASSERT_TRUE(fossil.active);
  WalkTo(-1.5f);  // the band ends at z 8.5: the fossil's row goes back to the pool
  Frames(30);
  EXPECT_FALSE(fossil.active);
  EXPECT_EQ(LiveBlockAt(terrain, fossil.myPosition), nullptr) << "nothing covers it out there";
  WalkTo(0.0f);
  Frames(30);
  EXPECT_TRUE(reveals.empty()) << "its block came back with its row";
  Mine(*LiveBlockAt(terrain, fossil.myPosition));
  Frames(1);
  EXPECT_EQ(reveals, (std::vector<std::string>{"Bones"}));
}

// ---- Revealed --------------------------------------------------------------------------------

TEST_F(GroundFossilTest, IsRevealedInTheFirstFrameAfterAPhysicsStepOnceUncoveredInTheBand) {
  MiningTerrain& terrain = Column();
  GroundFossil& fossil = AddGroundFossil(kCell, "Bones");
  int sceneEvents = 0;
  fossil.onFossilRevealed.Subscribe([&] { ++sceneEvents; });
  Frames(1);
  WalkTo(0.0f);
  Frames(3);
  ASSERT_TRUE(fossil.active);
  Mine(*LiveBlockAt(terrain, kCell));

  scene.Frame(0.005f);  // no physics step in this frame
  EXPECT_TRUE(reveals.empty()) << "only a physics step tells that the block is gone";
  // A whole step's time, so physics runs with the block gone and the fossil learns that nothing
  // covers it.
  scene.Frame(kStep);
  EXPECT_EQ(reveals, (std::vector<std::string>{"Bones"}));
  EXPECT_EQ(revealedIcon, fossil.fossilIcon.Get());
  EXPECT_EQ(revealedFossil, &fossil.GetTransform());
  EXPECT_EQ(sceneEvents, 1);
  EXPECT_TRUE(fossil.revealed);
  EXPECT_EQ(SaveSystem::GetInt(SaveKeys::GroundFossil("Bones"), -1), 1);
  EXPECT_EQ(SaveSystem::GetInt(SaveKeys::CollectionReward("Bones"), -1), 1);
  EXPECT_EQ(SaveSystem::GetInt(SaveKeys::CollectionReveal("Bones"), -1), 1);
  EXPECT_EQ(SaveSystem::GetInt(SaveKeys::FirstFossilCollected, -1), 1);
  EXPECT_TRUE(Engine::Log::Contains("Fossil found: Bones"));

  Frames(30);
  EXPECT_EQ(reveals.size(), 1u) << "revealed once";
  EXPECT_TRUE(fossil.Owner().ActiveSelf()) << "it lies there until the fossil screen puts it away";
}

}  // namespace
