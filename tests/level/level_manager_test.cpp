// The level manager: zones registered by id at creation, the saved zone checked against the
// level, every zone loaded and the miner placed at level start, and the furthest zone kept.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "economy/building_idle_miner.h"
#include "economy/building_stack_capacity.h"
#include "economy/building_tool_upgrade.h"
#include "engine/core/log.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "foundation/save_keys.h"
#include "foundation/save_system.h"
#include "level/level_manager.h"
#include "level/zone.h"
#include "miner/miner.h"
#include "tests/level/recording_building.h"
#include "tests/world/world_fixture.h"

namespace {

using Engine::SceneObject;
using Engine::Vector3;
using Lodestride::LevelManager;
using Lodestride::Miner;
using Lodestride::MiningTerrain;
using Lodestride::SaveSystem;
using Lodestride::Zone;
using TestSupport::FilledPicture;
using TestSupport::RecordingBuilding;
namespace SaveKeys = Lodestride::SaveKeys;

/// Zones stand 40 units apart along z; each has a trigger volume 20 deep and a terrain of a
/// few blocks 5 units north of its centre.
struct ZoneLayout {
  int id;
  std::string name;
  // Width of the zone's pile, a row one block deep; the tests that expect 4 standing blocks count
  // on this default.
  int blocks = 4;
  std::vector<int> thresholds = {50};
  // Relative to the zone: for the zone at index 1, which stands at z = 40, the default puts the
  // miner at (1, 0, 38).
  Vector3 spawn = {1.0f, 0.0f, -2.0f};
};

// MakeLevel only creates the level; zones load and the miner is placed once Frames runs. Tests use
// the gap between the two to look at what creation alone did, to subscribe to events or to take
// something away.
class LevelManagerTest : public TestSupport::WorldFixture {
 protected:
  // Goes by the place in the layout list, not by the zone's id, so a level listed as 2, 0, 1 has
  // zone 2 at z = 0.
  static Vector3 PlaceOf(size_t index) { return {0.0f, 0.0f, 40.0f * static_cast<float>(index)}; }

  /// The level as a scene file makes it: terrains, then zones, managers and the miner in one load.
  void MakeLevel(const std::vector<ZoneLayout>& layouts, int managers = 1) {
    std::vector<MiningTerrain*> terrains;
    for (size_t i = 0; i < layouts.size(); ++i) {
      terrains.push_back(&MakeTerrain(layouts[i].name + " Pile", FilledPicture(layouts[i].blocks, 1),
                                      PlaceOf(i) + Vector3{0.0f, 0.0f, 5.0f}));
    }
    // Everything up to FinishLoad belongs to one load, so the manager registers the level only
    // when all of it is there: buildings added by alsoInTheLoad, after the managers, are still
    // found at creation.
    scene.BeginLoad();
    for (size_t i = 0; i < layouts.size(); ++i) {
      SceneObject& object = scene.CreateObject(layouts[i].name);
      object.GetTransform().SetPosition(PlaceOf(i));
      auto& volume = object.AddComponent<Engine::BoxCollider>();
      volume.isTrigger = true;
      volume.size = {20.0f, 4.0f, 20.0f};
      Zone& zone = object.AddComponent<Zone>();
      zone.id = layouts[i].id;
      zone.zoneName = layouts[i].name;
      zone.keyDropPercent = layouts[i].thresholds;
      zone.playerLocalSpawnPoint = layouts[i].spawn;
      terrains[i]->GetTransform().SetParent(&object.GetTransform());
      zones.push_back(&zone);
    }
    for (int i = 0; i < managers; ++i) {
      SceneObject& object = scene.CreateObject("LevelManager" + std::to_string(i));
      object.AddComponent<LevelManager>().oreTable = &oreTable;
      managerObjects.push_back(&object);
    }
    if (alsoInTheLoad) alsoInTheLoad();
    SceneObject& minerObject = scene.CreateObject("Miner");
    minerObject.SetTag("Player");
    // Far from the zones, which stand at x = 0 with volumes 20 wide, so a miner found in a zone
    // got there by being placed.
    minerObject.GetTransform().SetPosition({100.0f, 0.0f, -100.0f});
    // Without gravity the miner stays exactly where it is put, which the exact comparison of
    // positions after several frames relies on.
    minerObject.AddComponent<Engine::Rigidbody>().useGravity = false;
    minerObject.AddComponent<Engine::SphereCollider>();
    miner = &minerObject.AddComponent<Miner>();
    scene.FinishLoad();
  }

  Vector3 MinerPosition() const { return miner->GetTransform().Position(); }

  void RecordLevelEvents() {
    LevelManager::OnLevelStarted.Subscribe([this](int id) { started.push_back(id); });
    LevelManager::OnNewZoneDiscovered.Subscribe([this] { ++discoveries; });
  }

  // Keeps a key that was never written apart from a stored 0; a new game that starts in zone 0
  // must leave no key.
  static std::optional<int> StoredSavedZone() {
    if (!SaveSystem::HasKey(SaveKeys::SavedZone)) return std::nullopt;
    return SaveSystem::GetInt(SaveKeys::SavedZone);
  }

  /// Runs inside the level's load, after the zones and managers are made.
  std::function<void()> alsoInTheLoad;
  std::vector<Zone*> zones;
  std::vector<SceneObject*> managerObjects;
  Miner* miner = nullptr;
  std::vector<int> started;
  int discoveries = 0;
};

// ---- Creation --------------------------------------------------------------------------------

TEST_F(LevelManagerTest, CreationRegistersTheZonesByIdAndNotesTheVersion) {
  // Written before the level is made, because the manager reads the saved zone at creation:
  // currentZone is 1 below with no frame run.
  SaveSystem::SetInt(SaveKeys::SavedZone, 1);
  // The list order 2, 0, 1 differs from the id order, so the sorted ids below do not simply repeat
  // the order of creation.
  MakeLevel({{2, "Far"}, {0, "Start"}, {1, "Middle"}});
  LevelManager* manager = LevelManager::Instance();
  ASSERT_NE(manager, nullptr);
  std::vector<int> ids;
  for (const auto& [id, zone] : manager->zones) ids.push_back(id);
  EXPECT_EQ(ids, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(manager->zones.at(2).Get(), zones[0]);
  EXPECT_EQ(SaveSystem::GetString(SaveKeys::SavedVersion), Lodestride::kApplicationVersion);
  EXPECT_EQ(manager->currentZone, 1);
  EXPECT_EQ(LevelManager::CurrentZone(), 1);
  EXPECT_EQ(LevelManager::OreTable(), &oreTable);
  EXPECT_FALSE(zones[0]->Loaded()) << "zones load when the level starts, not at creation";
}

TEST_F(LevelManagerTest, ADuplicateZoneIdIsReportedAndSkippedWhileTheRestLoads) {
  // The copy differs from the zone it doubles in both values that would show: 6 blocks instead of
  // 4, and a threshold of 0, which is met with nothing mined, so loading it would earn a key.
  MakeLevel({{0, "Start"}, {1, "Middle"}, {1, "Middle copy", 6, {0}}, {2, "Far"}});
  Frames(1);
  LevelManager& manager = *LevelManager::Instance();
  ASSERT_EQ(manager.zones.size(), 3u);
  EXPECT_EQ(manager.zones.at(1).Get(), zones[1]);
  EXPECT_TRUE(Engine::Log::Contains("Zone id 1 is held by both \"Middle\" and \"Middle copy\""));
  EXPECT_FALSE(zones[2]->Loaded());
  EXPECT_FALSE(zones[2]->Owner().GetComponentInChildren<MiningTerrain>()->Loaded());
  EXPECT_EQ(SaveSystem::GetInt(SaveKeys::ZoneKeys(1)), 0) << "the copy never wrote the key of zone 1";
  for (Zone* loaded : {zones[0], zones[1], zones[3]}) {
    EXPECT_TRUE(loaded->Loaded()) << loaded->zoneName;
    EXPECT_EQ(loaded->activeBlocks, 4) << loaded->zoneName;
  }
}

// One start of the level: an empty saved means the key does not exist before, an empty storedAfter
// that it still does not exist afterwards.
struct SavedZoneCase {
  const char* name;
  std::vector<int> ids;
  std::optional<int> saved;
  int startsIn;
  std::optional<int> storedAfter;
  bool warned;
};

class SavedZoneAtStart : public LevelManagerTest, public testing::WithParamInterface<SavedZoneCase> {};

TEST_P(SavedZoneAtStart, PicksTheZoneTheMinerStartsIn) {
  const SavedZoneCase c = GetParam();
  if (c.saved) SaveSystem::SetInt(SaveKeys::SavedZone, *c.saved);
  std::vector<ZoneLayout> layouts;
  for (int id : c.ids) layouts.push_back({id, "Zone" + std::to_string(id)});
  RecordLevelEvents();
  MakeLevel(layouts);
  Frames(1);
  EXPECT_EQ(LevelManager::Instance()->savedZone, c.startsIn);
  EXPECT_EQ(started, (std::vector<int>{c.startsIn}));
  EXPECT_EQ(StoredSavedZone(), c.storedAfter);
  EXPECT_EQ(Engine::Log::Contains("; starting in zone " + std::to_string(c.startsIn) + " and saving it"), c.warned);
}

// With nothing saved the level starts in zone 0 and writes nothing. When the wanted zone is not in
// the level, the lowest id takes over, is saved and is warned about: a saved 9 in a level of 2 and
// 5 becomes 2, and a new game in a level of 3 and 4 becomes 3.
INSTANTIATE_TEST_SUITE_P(
    Table, SavedZoneAtStart,
    testing::Values(SavedZoneCase{"NewGame", {0, 1}, std::nullopt, 0, std::nullopt, false},
                    SavedZoneCase{"Saved", {0, 1, 2}, 2, 2, 2, false},
                    SavedZoneCase{"SavedZoneGoneFromTheLevel", {2, 5}, 9, 2, 2, true},
                    SavedZoneCase{"NewGameWithoutZoneZero", {3, 4}, std::nullopt, 3, 3, true}),
    [](const testing::TestParamInfo<SavedZoneCase>& info) { return std::string(info.param.name); });

template <class T>
T& AddBuilding(Engine::Scene& scene, const std::string& name, bool active) {
  SceneObject& object = scene.CreateObject(name);
  object.SetActive(active);
  return object.AddComponent<T>();
}

TEST_F(LevelManagerTest, CreationHandsEveryUpgradeBuildingToItsClassInactiveOnesIncluded) {
  std::vector<Lodestride::Building_Upgradable*> made;
  alsoInTheLoad = [&] {
    made.push_back(&AddBuilding<Lodestride::Building_ToolUpgrade>(scene, "Pickaxe", true));
    made.push_back(&AddBuilding<Lodestride::Building_ToolUpgrade>(scene, "Pickaxe later", false));
    made.push_back(&AddBuilding<Lodestride::Building_StackCapacity>(scene, "Stack", false));
    made.push_back(&AddBuilding<Lodestride::Building_IdleMiner>(scene, "Idle", true));
  };
  MakeLevel({{0, "Start"}});
  // No frame has run, so the lists were filled at creation. They keep the order in which the
  // buildings were made, the inactive one second.
  const auto& tools = Lodestride::Building_ToolUpgrade::Instances();
  ASSERT_EQ(tools.size(), 2u);
  EXPECT_EQ(tools[0].Get(), made[0]);
  EXPECT_EQ(tools[1].Get(), made[1]);
  ASSERT_EQ(Lodestride::Building_StackCapacity::Instances().size(), 1u);
  EXPECT_EQ(Lodestride::Building_StackCapacity::Instances()[0].Get(), made[2]);
  ASSERT_EQ(Lodestride::Building_IdleMiner::Instances().size(), 1u);
  EXPECT_EQ(Lodestride::Building_IdleMiner::Instances()[0].Get(), made[3]);
}

TEST_F(LevelManagerTest, OnlyTheSavedZonesBuildingsAreSwitchedOnAtLevelStart) {
  SaveSystem::SetInt(SaveKeys::SavedZone, 1);
  RecordingBuilding* first = nullptr;
  RecordingBuilding* saved = nullptr;
  alsoInTheLoad = [&] {
    first = &scene.CreateObject("Zone0 building").AddComponent<RecordingBuilding>();
    saved = &scene.CreateObject("Zone1 building").AddComponent<RecordingBuilding>();
    zones[0]->buildings = {first};
    zones[1]->buildings = {saved};
  };
  MakeLevel({{0, "Start"}, {1, "Middle"}});
  Frames(1);
  // Not even switched off: the building of a zone that is not the saved one gets no call at all.
  EXPECT_TRUE(first->switches.empty());
  ASSERT_FALSE(saved->switches.empty());
  EXPECT_TRUE(saved->switches.front());
  EXPECT_TRUE(saved->IsActive());
}

TEST_F(LevelManagerTest, ASecondManagerLosesItsComponentAndDoesNothing) {
  RecordLevelEvents();
  MakeLevel({{0, "Start"}}, 2);
  EXPECT_NE(managerObjects[0]->GetComponent<LevelManager>(), nullptr);
  // Only the component goes; the object stays, and this lookup goes through it. It is gone before
  // the first frame, so it never gets to start the level.
  EXPECT_EQ(managerObjects[1]->GetComponent<LevelManager>(), nullptr);
  EXPECT_EQ(LevelManager::Instance(), managerObjects[0]->GetComponent<LevelManager>());
  Frames(1);
  EXPECT_EQ(started, (std::vector<int>{0}));
  EXPECT_EQ(zones[0]->activeBlocks, 4) << "loaded once";
}

// ---- Level start -----------------------------------------------------------------------------

TEST_F(LevelManagerTest, TheMinerStartsAtTheSpawnPointOfTheSavedZoneAndIsInIt) {
  SaveSystem::SetInt(SaveKeys::SavedZone, 1);
  RecordLevelEvents();
  // Zone 1 stands at z = 40, so a spawn point of (3, 0, -4) means (3, 0, 36) in the world.
  MakeLevel({{0, "Start"}, {1, "Middle", 4, {50}, {3.0f, 0.0f, -4.0f}}, {2, "Far"}});
  Frames(3);
  const Vector3 expected = PlaceOf(1) + Vector3{3.0f, 0.0f, -4.0f};
  EXPECT_EQ(MinerPosition(), expected);
  EXPECT_EQ(LevelManager::PlayerMiner(), miner);
  EXPECT_EQ(started, (std::vector<int>{1}));
  EXPECT_EQ(Zone::Current(), zones[1]) << "the trigger volume met the placed miner";
  EXPECT_EQ(LevelManager::CurrentZone(), 1);
  EXPECT_EQ(discoveries, 0);
}

TEST_F(LevelManagerTest, ZonesLoadInIdOrderAndThoseBehindTheSavedZoneHaveAllTheirKeys) {
  SaveSystem::SetInt(SaveKeys::SavedZone, 1);
  // The fixture's zones follow this list, so zones[1] below is Start, zones[2] is Middle and
  // zones[0] is Far.
  MakeLevel({{2, "Far", 4, {10, 20}}, {0, "Start", 4, {10, 20}}, {1, "Middle", 4, {10, 20}}});
  std::vector<std::string> loadOrder;
  for (Zone* zone : zones) {
    MiningTerrain* terrain = zone->Owner().GetComponentInChildren<MiningTerrain>();
    // The zone pointer is captured by value because the loop variable changes; the subscription
    // must come before Frames, where the terrains load.
    terrain->OnStartingActiveBlocksDefined.Subscribe([&loadOrder, zone](int) { loadOrder.push_back(zone->zoneName); });
  }
  Frames(1);
  EXPECT_EQ(loadOrder, (std::vector<std::string>{"Start", "Middle", "Far"}));
  // Start lies behind the saved zone 1, so it gets both keys with no block mined, while Middle,
  // the saved zone itself, earns none at a completion of 0 %.
  EXPECT_EQ(zones[1]->collectedKeysQty, 2);
  EXPECT_EQ(zones[2]->collectedKeysQty, 0);
  EXPECT_EQ(zones[0]->collectedKeysQty, 0);
}

TEST_F(LevelManagerTest, WithoutAMinerTheLevelStillStarts) {
  RecordLevelEvents();
  MakeLevel({{0, "Start"}});
  // Removes the component before the first frame, so level start finds no miner to place.
  Engine::Destroy(*miner);
  Frames(1);
  EXPECT_EQ(started, (std::vector<int>{0}));
  EXPECT_TRUE(zones[0]->Loaded());
  EXPECT_TRUE(Engine::Log::Contains("no miner in the level to place in zone 0"));
}

// ---- Following the player --------------------------------------------------------------------

TEST_F(LevelManagerTest, OnlyAZoneFurtherThanTheSavedOneIsADiscovery) {
  SaveSystem::SetInt(SaveKeys::SavedZone, 2);
  RecordLevelEvents();
  MakeLevel({{0, "A"}, {1, "B"}, {2, "C"}, {3, "D"}});
  Frames(1);
  LevelManager& manager = *LevelManager::Instance();
  struct Step {
    int entered;
    int saved;
    int discoveries;
  };
  // The steps build on each other from a saved zone of 2: entering 1 and 2 changes nothing saved,
  // 3 is further and becomes the saved zone with one discovery, and going back to 0 and then to 3
  // again adds none.
  for (const Step& step : {Step{1, 2, 0}, Step{2, 2, 0}, Step{3, 3, 1}, Step{0, 3, 1}, Step{3, 3, 1}}) {
    manager.PlayerEnteredZone(step.entered, "Zone");
    EXPECT_EQ(manager.currentZone, step.entered);
    EXPECT_EQ(manager.savedZone, step.saved) << "after entering " << step.entered;
    EXPECT_EQ(StoredSavedZone(), step.saved) << "after entering " << step.entered;
    EXPECT_EQ(discoveries, step.discoveries) << "after entering " << step.entered;
  }
}

TEST_F(LevelManagerTest, AccessorsAnswerNothingWithoutAManager) {
  EXPECT_EQ(LevelManager::Instance(), nullptr);
  EXPECT_EQ(LevelManager::OreTable(), nullptr);
  EXPECT_EQ(LevelManager::PlayerMiner(), nullptr);
  // The fallback is 0, the same answer as for a player in zone 0, so the number alone does not
  // tell whether a manager exists.
  EXPECT_EQ(LevelManager::CurrentZone(), 0);
}

}  // namespace
