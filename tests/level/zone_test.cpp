// Zones: completion arithmetic, keys restored at level start and dropped while mining, what
// counts as a block of the zone, and what entering and leaving do.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "data/fossil_definition.h"
#include "engine/core/log.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "foundation/save_keys.h"
#include "foundation/save_system.h"
#include "level/zone.h"
#include "tests/level/recording_building.h"
#include "tests/world/world_fixture.h"
#include "world/fossil_events.h"

namespace {

using Engine::SceneObject;
using Lodestride::BlockState;
using Lodestride::FossilDefinition;
using Lodestride::MiningBlock;
using Lodestride::MiningTerrain;
using Lodestride::SaveSystem;
using Lodestride::TerrainRow;
using Lodestride::Zone;
using TestSupport::FilledPicture;
using TestSupport::RecordingBuilding;
namespace SaveKeys = Lodestride::SaveKeys;

// Enough damage to break a block in one hit, whatever its strength.
constexpr double kInfinite = std::numeric_limits<double>::infinity();

/// Marks the copies of the key template.
class KeyMarker : public Engine::Behaviour {};

/// A block holding a fossil, as the museum's collectable fossils do.
class FossilBlock : public MiningBlock {
 public:
  FossilDefinition definition;
  const FossilDefinition* HeldFossil() const override { return &definition; }
  bool IsPileBlock() const override { return false; }
};

// Tests call LoadGame and the trigger methods themselves, so they can check the state between
// steps; only the trigger-volume test leaves entering and leaving to physics. The event handlers
// are in place before any zone exists.
class ZoneTest : public TestSupport::WorldFixture {
 protected:
  ZoneTest() {
    // Lives in templates, not in scene, so KeyObjects, which searches scene, counts the copies and
    // not the template.
    keyTemplate = &templates.CreateObject("Key");
    keyTemplate->AddComponent<KeyMarker>();
    SceneObject& player = scene.CreateObject("Player");
    player.SetTag("Player");
    playerCollider = &player.AddComponent<Engine::SphereCollider>();
    SceneObject& stranger = scene.CreateObject("Stranger");
    strangerCollider = &stranger.AddComponent<Engine::SphereCollider>();
    RecordZoneEvents();
  }

  /// A zone holding `terrains` (moved below it), not loaded yet.
  Zone& MakeZone(int id, std::vector<int> thresholds, const std::vector<MiningTerrain*>& terrains = {}) {
    // The fields are set inside one load, so the zone is complete when FinishLoad ends it. The
    // terrains can be moved below it afterwards, because the zone counts them later, in LoadGame
    // or UpdateNumberOfBlocks.
    scene.BeginLoad();
    SceneObject& object = scene.CreateObject("Zone" + std::to_string(id));
    Zone& zone = object.AddComponent<Zone>();
    zone.id = id;
    zone.zoneName = "Zone " + std::to_string(id);
    zone.keyDropPercent = std::move(thresholds);
    zone.keyTemplate = keyTemplate;
    scene.FinishLoad();
    for (MiningTerrain* terrain : terrains) terrain->GetTransform().SetParent(&object.GetTransform());
    return zone;
  }

  /// A fossil block of its own collection placed below `zone`.
  FossilBlock& AddFossil(Zone& zone, const std::string& id) {
    SceneObject& object = scene.CreateObject(id, &zone.GetTransform());
    FossilBlock& fossil = object.AddComponent<FossilBlock>();
    fossil.definition.id = id;
    fossil.definition.collection = "Collection of " + id;
    fossil.definition.collectionTotal = 1;
    return fossil;
  }

  /// A single row of `blocks` blocks around the origin, `mined` of them saved as mined.
  MiningTerrain& RowTerrain(const std::string& name, int blocks, int mined = 0) {
    MiningTerrain& terrain = MakeTerrain(name, FilledPicture(blocks, 1));
    std::string saved;
    for (const TerrainRow& row : terrain.StatesByZ()) {
      for (const BlockState& record : row.states) {
        // Leaves only the inner loop, but mined is then below zero and stays so, which makes later
        // rows add nothing. With mined = 2 the first two records are written and the third one
        // stops.
        if (mined-- <= 0) break;
        saved += "[" + std::to_string(record.gridPositionX) + ";" + std::to_string(record.gridPositionY) + ";4]";
      }
    }
    // A pile with nothing mined gets no key at all. The key is made from the terrain's name, so
    // two piles in one test need different names, and it must be written before the terrain loads.
    if (!saved.empty()) SaveSystem::SetString(SaveKeys::TerrainStates(name), saved);
    return terrain;
  }

  /// Loads the zone, makes its blocks live and puts the player in it.
  void LoadAndEnter(Zone& zone) {
    // The order matters: a zone that has not loaded ignores the player, and MineOne finds nothing
    // to hit until WalkTo has made the blocks live.
    zone.LoadGame();
    WalkTo(0.0f);
    Enter(zone);
  }
  void Enter(Zone& zone) { zone.OnTriggerEnter(*playerCollider); }
  void Leave(Zone& zone) { zone.OnTriggerExit(*playerCollider); }

  /// Breaks one live block of `terrain`; false when none is left.
  static bool MineOne(const MiningTerrain& terrain) {
    for (const TerrainRow& row : terrain.StatesByZ()) {
      for (const BlockState& record : row.states) {
        // A record without a live block, such as one already mined, is passed over; returning
        // after the first hit is what makes a call mine exactly one block.
        if (MiningBlock* block = record.blockObj.Get()) {
          block->GetHit(kInfinite, block->GetTransform().Position(), {0.0f, 1.0f, 0.0f});
          return true;
        }
      }
    }
    return false;
  }

  int KeyObjects() const { return static_cast<int>(scene.FindObjectsOfType<KeyMarker>().size()); }
  // An empty result means the key was never written, which loading treats differently from a
  // stored 0.
  static std::optional<int> StoredKeys(int id) {
    if (!SaveSystem::HasKey(SaveKeys::ZoneKeys(id))) return std::nullopt;
    return SaveSystem::GetInt(SaveKeys::ZoneKeys(id));
  }

  // The events are shared by all zones, so those of every zone in a test land in one list, in the
  // order they came.
  void RecordZoneEvents() {
    Zone::OnPlayerEnteredZone.Subscribe([this](int id, const std::string& name) {
      events.push_back("entered " + std::to_string(id) + " " + name);
    });
    Zone::OnZoneFossilCountChanged.Subscribe([this](int collected, int total) {
      events.push_back("fossils " + std::to_string(collected) + "/" + std::to_string(total));
    });
    Zone::OnPctOfBlocksChanged.Subscribe([this](float fraction) {
      // The value goes into its own list, so events can be compared as exact text while fractions
      // are compared as numbers.
      fractions.push_back(fraction);
      events.push_back("fraction");
    });
    Zone::OnZoneKeyCountChanged.Subscribe([this](int dropped, int total) {
      events.push_back("keys " + std::to_string(dropped) + "/" + std::to_string(total));
    });
    Zone::OnPlayerExitedZone.Subscribe([this](int id, int completion) {
      events.push_back("exited " + std::to_string(id) + " at " + std::to_string(completion));
    });
    Zone::OnKeyDropped.Subscribe([this] { events.push_back("key dropped"); });
  }

  SceneObject* keyTemplate = nullptr;
  Engine::SphereCollider* playerCollider = nullptr;
  Engine::SphereCollider* strangerCollider = nullptr;
  std::vector<std::string> events;
  std::vector<float> fractions;
};

// ---- Completion ------------------------------------------------------------------------------

struct CompletionCase {
  int blocks;
  int standing;
  int completion;
  float fraction;
};

class ZoneCompletionOf : public ZoneTest, public testing::WithParamInterface<CompletionCase> {};

TEST_P(ZoneCompletionOf, BlocksAndStandingBlocks) {
  const CompletionCase c = GetParam();
  Zone& zone = MakeZone(0, {});
  zone.numberOfBlocks = c.blocks;
  zone.activeBlocks = c.standing;
  // The standing share is rounded to a whole percent and taken from 100: 2 of 3 standing is 66.67
  // %, rounded 67, which leaves 33. The fraction in the next check is not rounded and stays 1/3.
  EXPECT_EQ(zone.ZoneCompletion(), c.completion) << c.standing << " of " << c.blocks;
  EXPECT_FLOAT_EQ(zone.ZoneCompletionBinary(), c.fraction) << c.standing << " of " << c.blocks;
}

INSTANTIATE_TEST_SUITE_P(
    Table, ZoneCompletionOf,
    testing::Values(CompletionCase{200, 150, 25, 0.25f},
                    // 66.67 % standing rounds to 67.
                    CompletionCase{3, 2, 33, 1.0f / 3.0f},
                    // Halves go to the even neighbour: 12.5 -> 12 and 37.5 -> 38 standing.
                    CompletionCase{8, 1, 88, 0.875f}, CompletionCase{8, 3, 62, 0.625f},
                    CompletionCase{10, 0, 100, 1.0f}, CompletionCase{10, 10, 0, 0.0f},
                    // More standing than counted stays at 0, never negative.
                    CompletionCase{10, 12, 0, 0.0f},
                    // A zone without blocks is at 0, not at a division by zero.
                    CompletionCase{0, 0, 0, 0.0f}, CompletionCase{-1, 0, 0, 0.0f}, CompletionCase{0, 5, 0, 0.0f}),
    [](const testing::TestParamInfo<CompletionCase>& info) {
      // GoogleTest names allow only letters, digits and underscores, so the minus sign of -1 has
      // to be replaced.
      const std::string blocks = info.param.blocks < 0 ? "Uncounted" : std::to_string(info.param.blocks);
      return "Blocks" + blocks + "Standing" + std::to_string(info.param.standing);
    });

TEST_F(ZoneTest, AZoneWithoutTerrainsReportsZeroOnEntry) {
  Zone& zone = MakeZone(0, {50});
  LoadAndEnter(zone);
  EXPECT_EQ(zone.NumberOfBlocks(), 0);
  EXPECT_EQ(zone.ZoneCompletion(), 0);
  ASSERT_EQ(fractions.size(), 1u);
  EXPECT_EQ(fractions[0], 0.0f);
  EXPECT_FALSE(std::isnan(fractions[0]));
  // Loading wrote a 0, so the key exists although the threshold of 50 was not met.
  EXPECT_EQ(StoredKeys(0), 0);
}

// ---- Loading ---------------------------------------------------------------------------------

TEST_F(ZoneTest, LoadingCountsTheStandingBlocksOfEveryTerrainBelow) {
  // Standing after the load: 4 of 6 here and 3 of 4 in B, together 7 of 10.
  MiningTerrain& a = RowTerrain("A", 6, 2);
  MiningTerrain& b = RowTerrain("B", 4, 1);
  MiningTerrain& elsewhere = RowTerrain("Elsewhere", 5);
  Zone& zone = MakeZone(0, {}, {&a, &b});
  zone.LoadGame();
  EXPECT_EQ(zone.NumberOfBlocks(), 10);
  EXPECT_EQ(zone.activeBlocks, 7);
  ASSERT_EQ(zone.miningTerrains.size(), 2u);
  EXPECT_TRUE(a.Loaded());
  EXPECT_FALSE(elsewhere.Loaded());
}

TEST_F(ZoneTest, CountingTheBlocksAgainDoesNotCountTheStandingOnesTwice) {
  MiningTerrain& terrain = RowTerrain("A", 6, 2);
  Zone& zone = MakeZone(0, {}, {&terrain});
  zone.UpdateNumberOfBlocks();
  // LoadGame counts once more, so the blocks are counted three times; the 4 standing ones must
  // still come out as 4.
  zone.UpdateNumberOfBlocks();
  zone.LoadGame();
  EXPECT_EQ(zone.activeBlocks, 4);
}

TEST_F(ZoneTest, AnInactiveTerrainBelowIsNotPartOfTheZone) {
  MiningTerrain& active = RowTerrain("A", 6);
  MiningTerrain& inactive = RowTerrain("B", 4);
  Zone& zone = MakeZone(0, {}, {&active, &inactive});
  inactive.Owner().SetActive(false);
  zone.LoadGame();
  EXPECT_EQ(zone.NumberOfBlocks(), 6);
  EXPECT_EQ(zone.activeBlocks, 6);
}

struct KeysAtLoadCase {
  const char* name;
  std::optional<int> savedZone;
  std::optional<int> storedKeys;
  int expected;
  bool warned;
};

class KeysAtLoad : public ZoneTest, public testing::WithParamInterface<KeysAtLoadCase> {};

// Zone 1 with thresholds [30, 60, 90]; 13 of its 20 blocks are mined: 65 %.
TEST_P(KeysAtLoad, ComeFromTheSaveTheSavedZoneOrTheCompletion) {
  const KeysAtLoadCase c = GetParam();
  if (c.savedZone) SaveSystem::SetInt(SaveKeys::SavedZone, *c.savedZone);
  if (c.storedKeys) SaveSystem::SetInt(SaveKeys::ZoneKeys(1), *c.storedKeys);
  MiningTerrain& terrain = RowTerrain("A", 20, 13);
  Zone& zone = MakeZone(1, {30, 60, 90}, {&terrain});
  zone.LoadGame();
  // 7 of 20 blocks stand, 35 %, so completion is 65: past 30 and 60 but short of 90, worth two
  // keys when neither a stored count nor the saved zone decides otherwise.
  ASSERT_EQ(zone.ZoneCompletion(), 65);
  EXPECT_EQ(zone.collectedKeysQty, c.expected);
  EXPECT_EQ(KeyObjects(), 0) << "keys earned before this start are not dropped again";
  EXPECT_TRUE(events.empty()) << "loading announces nothing";
  // A stored count is kept as it was: clamping it is no reason to overwrite the save.
  EXPECT_EQ(StoredKeys(1), c.storedKeys ? *c.storedKeys : c.expected);
  EXPECT_EQ(Engine::Log::Contains("\"Zone1-Keys\""), c.warned);
}

// A stored count comes first, even a 0, and is held between 0 and the 3 thresholds: -2 gives 0 and
// 7 gives 3, each with a warning. Without one, a saved zone beyond this one, 2 against 1, gives
// all keys; otherwise the completion of 65 % gives two.
INSTANTIATE_TEST_SUITE_P(
    Table, KeysAtLoad,
    testing::Values(KeysAtLoadCase{"NewGame", std::nullopt, std::nullopt, 2, false},
                    KeysAtLoadCase{"SavedZoneIsThisOne", 1, std::nullopt, 2, false},
                    KeysAtLoadCase{"LeftBehind", 2, std::nullopt, 3, false},
                    KeysAtLoadCase{"StoredWins", 2, 1, 1, false},
                    KeysAtLoadCase{"StoredZero", std::nullopt, 0, 0, false},
                    KeysAtLoadCase{"NegativeIsNone", std::nullopt, -2, 0, true},
                    KeysAtLoadCase{"MoreThanThresholdsIsAll", std::nullopt, 7, 3, true}),
    [](const testing::TestParamInfo<KeysAtLoadCase>& info) { return std::string(info.param.name); });

// ---- Mining and keys -------------------------------------------------------------------------

// 48 blocks: 34 standing is 29 %, 33 standing 31 %.
TEST_F(ZoneTest, TheBlockThatPassesAThresholdDropsExactlyOneKey) {
  // Loading leaves 35 of 48 standing, 73 % after rounding, so the zone starts at 27 %, just below
  // the first threshold.
  MiningTerrain& terrain = RowTerrain("A", 48, 13);
  Zone& zone = MakeZone(0, {30, 60}, {&terrain});
  LoadAndEnter(zone);
  ASSERT_TRUE(MineOne(terrain));
  ASSERT_EQ(zone.ZoneCompletion(), 29);
  EXPECT_EQ(zone.collectedKeysQty, 0);
  events.clear();

  ASSERT_TRUE(MineOne(terrain));
  EXPECT_EQ(zone.ZoneCompletion(), 31);
  EXPECT_EQ(zone.collectedKeysQty, 1);
  EXPECT_EQ(KeyObjects(), 1);
  EXPECT_EQ(StoredKeys(0), 1);
  // The fraction is reported before the key drops. No key count is among the events; KeyCollected
  // reports that one later.
  EXPECT_EQ(events, (std::vector<std::string>{"fraction", "key dropped"}));

  ASSERT_TRUE(MineOne(terrain));
  EXPECT_EQ(zone.ZoneCompletion(), 33);
  EXPECT_EQ(zone.collectedKeysQty, 1);
  EXPECT_EQ(KeyObjects(), 1);
}

TEST_F(ZoneTest, OneKeyPerMinedBlockEvenPastSeveralThresholds) {
  // The first of 3 blocks brings the zone to 33 %, past all three thresholds at once; the two keys
  // still owed drop with the next two blocks, one each.
  MiningTerrain& terrain = RowTerrain("A", 3);
  Zone& zone = MakeZone(0, {10, 20, 30}, {&terrain});
  LoadAndEnter(zone);
  std::vector<int> keysAfterEachBlock;
  while (MineOne(terrain)) keysAfterEachBlock.push_back(zone.collectedKeysQty);
  EXPECT_EQ(keysAfterEachBlock, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(KeyObjects(), 3);
  EXPECT_EQ(StoredKeys(0), 3);
}

TEST_F(ZoneTest, EveryMinedBlockReportsTheMinedFraction) {
  MiningTerrain& terrain = RowTerrain("A", 4);
  Zone& zone = MakeZone(0, {}, {&terrain});
  LoadAndEnter(zone);
  fractions.clear();
  // The condition does the mining and ends the loop once no live block is left.
  while (MineOne(terrain)) {
  }
  // Quarters are exact in binary, so the floats can be compared without a tolerance.
  EXPECT_EQ(fractions, (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f}));
  EXPECT_EQ(zone.activeBlocks, 0);
}

TEST_F(ZoneTest, AKeyDropWithoutATemplateIsCountedAndReported) {
  MiningTerrain& terrain = RowTerrain("A", 2);
  Zone& zone = MakeZone(0, {50}, {&terrain});
  zone.keyTemplate = nullptr;
  LoadAndEnter(zone);
  // One of two blocks mined is exactly 50 %, so a threshold counts as passed when it is reached.
  // The key is counted and saved even though there is nothing to copy.
  ASSERT_TRUE(MineOne(terrain));
  EXPECT_EQ(zone.collectedKeysQty, 1);
  EXPECT_EQ(StoredKeys(0), 1);
  EXPECT_TRUE(Engine::Log::Contains("Zone 0 (Zone0) has no keyTemplate"));
}

TEST_F(ZoneTest, OnlyLiveBlocksOfTheZonesOwnTerrainsCount) {
  MiningTerrain& own = RowTerrain("Own", 4);
  MiningTerrain& other = RowTerrain("Other", 4);
  // A threshold of 10 is passed by a single block of 4, so a wrongly counted block would show in
  // the keys too.
  Zone& zone = MakeZone(0, {10}, {&own});
  Zone& next = MakeZone(1, {10}, {&other});
  zone.LoadGame();
  next.LoadGame();
  WalkTo(0.0f);
  Enter(zone);
  fractions.clear();

  ASSERT_TRUE(MineOne(other));
  MiningBlock& loose = TakeBlock();
  loose.GetHit(kInfinite, {}, {});
  EXPECT_EQ(zone.activeBlocks, 4);
  EXPECT_EQ(next.activeBlocks, 4) << "the player is not in that zone";
  EXPECT_TRUE(fractions.empty());
  EXPECT_EQ(zone.collectedKeysQty, 0);

  // Shows that the zone was listening all along, so the silence above came from the blocks and not
  // from a missing subscription.
  ASSERT_TRUE(MineOne(own));
  EXPECT_EQ(zone.activeBlocks, 3);
}

TEST_F(ZoneTest, ATerrainWithoutADiagramCountsItsHandPlacedBlocks) {
  MiningTerrain& pile = MakeBareTerrain("Hand");
  MiningBlock& first = TakeBlock();
  MiningBlock& second = TakeBlock();
  first.GetTransform().SetParent(&pile.GetTransform());
  second.GetTransform().SetParent(&pile.GetTransform());
  Zone& zone = MakeZone(0, {}, {&pile});
  LoadAndEnter(zone);
  ASSERT_EQ(zone.NumberOfBlocks(), 2);
  first.GetHit(kInfinite, {}, {});
  EXPECT_EQ(zone.activeBlocks, 1);
  EXPECT_EQ(zone.ZoneCompletion(), 50);
}

// ---- Entering and leaving --------------------------------------------------------------------

TEST_F(ZoneTest, EnteringAnnouncesTheZoneAndItsCountsInOrder) {
  MiningTerrain& terrain = RowTerrain("A", 4, 1);
  Zone& zone = MakeZone(2, {20, 50}, {&terrain});
  SaveSystem::SetInt(SaveKeys::ZoneKeys(2), 1);
  LoadAndEnter(zone);
  EXPECT_EQ(Zone::Current(), &zone);
  EXPECT_TRUE(zone.PlayerInside());
  // The zone itself comes first, then fossils, blocks and keys; 1 of 4 mined gives the 0.25 below,
  // and the stored single key out of two thresholds gives 1/2.
  EXPECT_EQ(events, (std::vector<std::string>{"entered 2 Zone 2", "fossils 0/0", "fraction", "keys 1/2"}));
  EXPECT_EQ(fractions, (std::vector<float>{0.25f}));
}

TEST_F(ZoneTest, ReenteringAnnouncesTheSameCountsAgain) {
  MiningTerrain& terrain = RowTerrain("A", 4, 1);
  Zone& zone = MakeZone(2, {20, 50}, {&terrain});
  LoadAndEnter(zone);
  const std::vector<std::string> firstEntry = events;
  events.clear();
  Leave(zone);
  EXPECT_EQ(events, (std::vector<std::string>{"exited 2 at 25"}));
  events.clear();
  Enter(zone);
  EXPECT_EQ(events, firstEntry);
  EXPECT_EQ(fractions, (std::vector<float>{0.25f, 0.25f}));
}

TEST_F(ZoneTest, MiningCountsOnlyWhileThePlayerIsInside) {
  MiningTerrain& terrain = RowTerrain("A", 4);
  Zone& zone = MakeZone(0, {}, {&terrain});
  LoadAndEnter(zone);
  Leave(zone);
  // The block does break, but the zone does not hear of it and keeps its count of 4.
  ASSERT_TRUE(MineOne(terrain));
  EXPECT_EQ(zone.activeBlocks, 4);
  EXPECT_FALSE(zone.PlayerInside());
}

TEST_F(ZoneTest, ASecondEntryWithoutLeavingDoesNotCountBlocksTwice) {
  MiningTerrain& terrain = RowTerrain("A", 4);
  Zone& zone = MakeZone(0, {}, {&terrain});
  LoadAndEnter(zone);
  // A second subscription here would count each block twice: 2 left instead of 3, and two
  // fractions for one block.
  Enter(zone);
  fractions.clear();
  ASSERT_TRUE(MineOne(terrain));
  EXPECT_EQ(zone.activeBlocks, 3);
  EXPECT_EQ(fractions.size(), 1u);
  Leave(zone);
  ASSERT_TRUE(MineOne(terrain));
  EXPECT_EQ(zone.activeBlocks, 3) << "one exit ends the one subscription";
}

TEST_F(ZoneTest, LeavingTakesBackTheOrePiecesLeftOnTheGround) {
  MiningTerrain& terrain = RowTerrain("A", 4);
  Zone& zone = MakeZone(0, {}, {&terrain});
  LoadAndEnter(zone);
  ASSERT_TRUE(MineOne(terrain));
  // Without pieces on the ground first, the zero after leaving would prove nothing.
  ASSERT_GT(LivePieces(), 0);
  Leave(zone);
  EXPECT_EQ(LivePieces(), 0);
}

TEST_F(ZoneTest, OnlyThePlayerEntersAndLeaves) {
  Zone& zone = MakeZone(0, {});
  zone.LoadGame();
  zone.OnTriggerEnter(*strangerCollider);
  EXPECT_EQ(Zone::Current(), nullptr);
  Enter(zone);
  zone.OnTriggerExit(*strangerCollider);
  EXPECT_TRUE(zone.PlayerInside());
  // The four events of the player's single entry; the stranger added none on either side.
  EXPECT_EQ(events.size(), 4u);
}

TEST_F(ZoneTest, AZoneThatNeverLoadedIgnoresThePlayer) {
  MiningTerrain& terrain = RowTerrain("A", 4);
  Zone& zone = MakeZone(0, {10}, {&terrain});
  // Loads the terrain without its zone, so there is a live block to break while the zone itself
  // stays unloaded. One of 4 mined would pass the threshold of 10.
  terrain.LoadMiningTerrain();
  WalkTo(0.0f);
  Enter(zone);
  ASSERT_TRUE(MineOne(terrain));
  EXPECT_EQ(Zone::Current(), nullptr);
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(StoredKeys(0), std::nullopt);
}

TEST_F(ZoneTest, TheTriggerVolumeFindsThePlayersBody) {
  scene.BeginLoad();
  SceneObject& zoneObject = scene.CreateObject("Zone0");
  auto& volume = zoneObject.AddComponent<Engine::BoxCollider>();
  volume.isTrigger = true;
  volume.size = {10.0f, 4.0f, 10.0f};
  Zone& zone = zoneObject.AddComponent<Zone>();
  // A player with a Rigidbody, because here physics has to find the body in the volume and call
  // the trigger methods.
  SceneObject& walker = scene.CreateObject("Walker");
  walker.SetTag("Player");
  // Outside: the volume reaches 5 to either side, so x = 20 and later -20 are out of it and (1, 0,
  // 1) is in.
  walker.GetTransform().SetPosition({20.0f, 0.0f, 0.0f});
  walker.AddComponent<Engine::Rigidbody>().useGravity = false;
  walker.AddComponent<Engine::SphereCollider>();
  scene.FinishLoad();
  zone.LoadGame();
  Frames(2);
  EXPECT_FALSE(zone.PlayerInside());
  walker.GetTransform().SetPosition({1.0f, 0.0f, 1.0f});
  Frames(2);
  EXPECT_TRUE(zone.PlayerInside());
  EXPECT_EQ(Zone::Current(), &zone);
  walker.GetTransform().SetPosition({-20.0f, 0.0f, 0.0f});
  Frames(2);
  EXPECT_FALSE(zone.PlayerInside());
  EXPECT_EQ(events.back(), "exited 0 at 0");
}

TEST_F(ZoneTest, ItsBuildingsWorkOnlyWhileThePlayerIsInside) {
  Zone& zone = MakeZone(0, {});
  auto& first = scene.CreateObject("First").AddComponent<RecordingBuilding>();
  auto& second = scene.CreateObject("Second").AddComponent<RecordingBuilding>();
  auto& gone = scene.CreateObject("Gone").AddComponent<RecordingBuilding>();
  zone.buildings = {&first, &gone, &second};
  // The zone's list was given this building between two that live on, so entering and leaving must
  // step over it to reach the last one. The reference gone is not usable from here on.
  Engine::Destroy(gone.Owner());
  zone.LoadGame();
  Enter(zone);
  EXPECT_TRUE(first.IsActive());
  EXPECT_TRUE(second.IsActive());
  Leave(zone);
  EXPECT_EQ(first.switches, (std::vector<bool>{true, false}));
  EXPECT_EQ(second.switches, (std::vector<bool>{true, false}));
  EXPECT_FALSE(second.IsActive());
}

// ---- Fossils and picked-up keys --------------------------------------------------------------

TEST_F(ZoneTest, TheFossilsPlacedBelowAreTheTotalAndTheirSavedKeysTheFound) {
  Zone& zone = MakeZone(0, {});
  const FossilDefinition& first = AddFossil(zone, "shell_1").definition;
  AddFossil(zone, "shell_2");
  // Inactive, as a picked-up fossil is, and still part of the total of 3.
  AddFossil(zone, "shell_3").Owner().SetActive(false);
  SaveSystem::SetInt(SaveKeys::FossilCollected("shell_3"), 1);
  zone.LoadGame();
  EXPECT_EQ(zone.numberOfCollectables, 3) << "a fossil picked up is still one of the zone's";
  EXPECT_EQ(zone.fossilsCollected, 1);

  // The save key is written before the announcement, since the found count follows the saved keys;
  // that is why the second FossilFound below reports 2/3 again instead of 3/3.
  SaveSystem::SetInt(SaveKeys::FossilCollected("shell_1"), 1);
  zone.FossilFound(first);
  zone.FossilFound(first);
  EXPECT_EQ(zone.fossilsCollected, 2) << "a fossil announced twice counts once";
  EXPECT_EQ(events, (std::vector<std::string>{"fossils 2/3", "fossils 2/3"}));
}

TEST_F(ZoneTest, AFossilFoundIsHeardOnlyWhileThePlayerIsInTheZone) {
  Zone& zone = MakeZone(0, {});
  const FossilDefinition& fossil = AddFossil(zone, "bone_1").definition;
  LoadAndEnter(zone);
  Leave(zone);
  events.clear();
  SaveSystem::SetInt(SaveKeys::FossilCollected("bone_1"), 1);
  // The zone does not hear this, but the key is already saved, so the next entry takes the count
  // from the save and reports 1/1.
  Lodestride::FossilEvents::OnFossilFound.Invoke(fossil);
  EXPECT_TRUE(events.empty());
  Enter(zone);
  EXPECT_EQ(events, (std::vector<std::string>{"entered 0 Zone 0", "fossils 1/1", "fraction", "keys 0/0"}));
  events.clear();
  Lodestride::FossilEvents::OnFossilFound.Invoke(fossil);
  EXPECT_EQ(events, (std::vector<std::string>{"fossils 1/1"}));
}

TEST_F(ZoneTest, APickedUpKeyReportsTheCountAndAZoneWithoutGateSaysSo) {
  Zone& zone = MakeZone(0, {30, 60});
  // Set directly, as the zone is not loaded. KeyCollected reports the count as it stands and does
  // not add to it, since a key is counted when it drops.
  zone.collectedKeysQty = 1;
  zone.KeyCollected();
  EXPECT_EQ(events, (std::vector<std::string>{"keys 1/2"}));
  EXPECT_TRUE(Engine::Log::Contains("problem?: \n1\n2\nnull"));
}

}  // namespace
