// The shipped level "Mine" loaded from content/ exactly as the game loads it (GameContent): its
// zones lie side by side in walking order, each with its terrains and its four buildings on open
// ground beside them; the terrains read their diagrams, rows stream in and out with the miner's
// walk, struck blocks drop ore pieces that fall under physics and lie down, and stages survive
// streaming, saving and a fresh start. Expected block counts come from the text drawings the
// diagrams are made from, so a diagram out of step with its drawing fails here too; the tuning
// checks hold the level to a quick first upgrade and zones that grow harder.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/game_content.h"
#include "economy/building.h"
#include "economy/building_ore_buyer.h"
#include "economy/building_upgradable.h"
#include "economy/interactable.h"
#include "engine/anim/particle_effect.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/collider.h"
#include "engine/physics/layer_mask.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/platform/application.h"
#include "engine/store/memory_prefs_backend.h"
#include "engine/store/prefs.h"
#include "engine/ui/label.h"
#include "foundation/object_pool.h"
#include "foundation/save_system.h"
#include "level/level_manager.h"
#include "level/zone.h"
#include "miner/miner.h"
#include "world/collectable.h"
#include "world/collectable_ore.h"
#include "world/mining_block.h"
#include "world/mining_terrain.h"
#include "world/ore_materials.h"

namespace {

namespace fs = std::filesystem;
using Engine::Vector3;
using Lodestride::BlockState;
using Lodestride::Building;
using Lodestride::Building_Upgradable;
using Lodestride::BuildingType;
using Lodestride::CollectableOre;
using Lodestride::Interactable;
using Lodestride::MiningBlock;
using Lodestride::MiningTerrain;
using Lodestride::Zone;
using QuilResources::QuilUtils::ObjectPool;
using testing::HasSubstr;
using testing::IsEmpty;

// The macro must expand to a string literal, because it is joined to "/content" at compile time.
// The result points into the source tree, so the tests do not depend on the directory they are
// started from.
const std::string kContent = LODESTRIDE_SOURCE_DIR "/content";
constexpr float kFrame = 1.0f / 60.0f;
// WalkTo builds its window from this value, so it is both what the tests send and what they
// expect: rows up to 10 units north or south of the walker hold blocks.
constexpr float kLoadingDistance = 10.0f;
// Height of a resting piece's centre above whatever carries it: 0.2 over the ground, 1.2 over a
// block whose top is at 1.0.
constexpr float kPieceRadius = 0.2f;
// Blocks are treated as one unit square on the ground, reaching this far from their position in x
// and in z.
constexpr float kBlockHalf = 0.5f;
// Sizes the tally table of the difficulty test, so a zone number in kPiles has to stay below it.
constexpr int kZones = 4;

/// A terrain of the level, the zone it belongs to and the drawing its diagram is made from.
struct Pile {
  // Must equal the id of the Zone the terrain hangs under; it is also used directly as an index
  // into the sorted zone list.
  int zone;
  const char* terrain;
  const char* drawing;
};
// The order is part of the checks: entries run from north to south, and neighbours in the list are
// compared as neighbours in the world. Tests also take the first entry as pile A, the second as
// pile B and the last as the southern end of the level, so a new terrain has to go in at its place
// in the walk.
const Pile kPiles[] = {
    {0, "Zone0 Pile A", "zone0_pile_a.txt"},    {0, "Zone0 Pile B", "zone0_pile_b.txt"},
    {1, "Zone1 Mound", "zone1_mound.txt"},      {1, "Zone1 Ridge", "zone1_ridge.txt"},
    {2, "Zone2 Dome", "zone2_dome.txt"},        {2, "Zone2 Seam", "zone2_seam.txt"},
    {2, "Zone2 Twin", "zone2_twin.txt"},        {3, "Zone3 Bastion", "zone3_bastion.txt"},
    {3, "Zone3 Vault", "zone3_vault.txt"},      {3, "Zone3 Spur", "zone3_spur.txt"}};

/// Blocks per row of a text drawing, top row first ('#' lines are notes).
std::vector<int> BlocksPerRow(const std::string& drawing) {
  std::ifstream in(kContent + "/diagrams/" + drawing);
  // A fatal ASSERT cannot be used in a function that returns a value, so a missing drawing is
  // recorded here and an empty list is returned, which the callers then compare with the terrain.
  EXPECT_TRUE(in.is_open()) << drawing;
  std::vector<int> rows;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind('#', 0) == 0) continue;
    int blocks = 0;
    // The comparison yields 0 or 1, so any character other than a dot or a space counts as one
    // block whatever ore it stands for. The line "..ab. a" gives 3.
    for (char c : line) blocks += c != '.' && c != ' ';
    rows.push_back(blocks);
  }
  while (!rows.empty() && rows.back() == 0) rows.pop_back();
  // Only empty rows at the bottom are dropped. An empty row at the top or between others stays as
  // a 0, so that index r here and row r of StatesByZ mean the same row.
  return rows;
}

int Sum(const std::vector<int>& counts) {
  int sum = 0;
  for (int n : counts) sum += n;
  return sum;
}

/// A stretch of ground seen from above.
struct Area {
  float west = 0, east = 0, south = 0, north = 0;
  // The margin shrinks the area on all four sides, so a disc or square of that half width fits
  // inside entirely. With east at 10, a point at x 9.6 is held with margin 0 but not with 0.5,
  // since 10.1 lies beyond the edge. Height is ignored and the edges themselves count as inside.
  bool Holds(Vector3 p, float margin = 0.0f) const {
    return p.x - margin >= west && p.x + margin <= east && p.z - margin >= south && p.z + margin <= north;
  }
};

Area BoxArea(const Engine::BoxCollider& box) {
  const Engine::Transform& at = box.Owner().GetTransform();
  // The size below is used as it stands, so a scaled object would give a wrong area; the check
  // makes that show up under the object's name.
  EXPECT_EQ(at.LossyScale(), Vector3::One()) << box.Owner().Name() << ": unscaled, so the size is in world units";
  const Vector3 c = at.Position() + box.center;
  return {c.x - box.size.x / 2, c.x + box.size.x / 2, c.z - box.size.z / 2, c.z + box.size.z / 2};
}

/// Distance on the ground from `p` to the footprint of the block standing at `block`.
float DistanceToBlock(Vector3 p, Vector3 block) {
  // Beyond the half width only the excess counts, and within it the axis adds nothing. A point 3.5
  // away in x and 4.5 in z is 3 and 4 from the footprint, so 5 in all; a point over the block gets
  // 0.
  const float dx = std::max(0.0f, std::fabs(p.x - block.x) - kBlockHalf);
  const float dz = std::max(0.0f, std::fabs(p.z - block.z) - kBlockHalf);
  return std::hypot(dx, dz);
}

float GroundDistance(Vector3 a, Vector3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

/// A building's range circle, as the miner meets it.
struct Range {
  const Building* building = nullptr;
  Interactable* interactable = nullptr;
  Vector3 centre;
  // Stays 0 when the building has no usable trigger sphere; RangeOf has then already recorded the
  // failure.
  float radius = 0;
};

class ShippedLevel : public testing::Test {
 protected:
  void SetUp() override {
    auto backend = std::make_unique<Engine::MemoryPrefsBackend>();
    // The raw pointer is taken before the move, because afterwards Prefs owns the backend and this
    // is the tests' only way to read what was saved.
    store = backend.get();
    Engine::Prefs::UseBackend(std::move(backend));
    // A fatal failure in SetUp keeps the test body from running, so no test goes on with content
    // that reported problems.
    ASSERT_THAT(content.Load(kContent), IsEmpty());
    StartLevel();
  }

  /// The level as a start of the game makes it: scene loaded, then its first frames, in which
  /// the level manager loads every zone (and with them the terrains' saves) and the miner is
  /// put down at the spawn point of its zone.
  void StartLevel() {
    // Also called a second time within a test to play a restart, so everything a run leaves in the
    // fixture, the scene, the miner pointer and the counts, is set anew here.
    scene = std::make_unique<Engine::Scene>("Mine");
    scene->MakeActive();
    ASSERT_THAT(content.LoadScene("Mine", *scene), IsEmpty());
    standing.clear();
    for (const Pile& pile : kPiles) {
      // Subscribed before the first frame runs, because the zones load their terrains in those
      // frames and the counts are announced then; a later subscription would miss them. The name
      // is copied into the lambda, so each terrain writes its own entry.
      Terrain(pile.terrain).OnStartingActiveBlocksDefined.Subscribe(
          [this, name = std::string(pile.terrain)](int count) { standing[name] = count; });
    }
    // 0.05 seconds come to three frames of 1/60. The miner is looked up only after them.
    Seconds(0.05f);
    miner = scene->FindObjectOfType<Lodestride::Miner>();
    ASSERT_NE(miner, nullptr);
  }

  // The lookup goes through the scene on each call, so it always refers to the current scene, even
  // after a restart. With no match there is nothing to return a reference to, so the failure is
  // recorded with the name and the exception ends the test.
  MiningTerrain& Terrain(const std::string& name) const {
    for (MiningTerrain* terrain : scene->FindObjectsOfType<MiningTerrain>()) {
      if (terrain->Name() == name) return *terrain;
    }
    ADD_FAILURE() << "no terrain " << name;
    throw std::runtime_error("no terrain " + name);
  }

  /// The zones by id; a missing id fails the test.
  std::vector<Zone*> Zones() const {
    // The map sorts the zones by id, whatever order the scene lists them in. emplace refuses a
    // second zone with the same id, and its false result becomes the failure.
    std::map<int, Zone*> byId;
    for (Zone* zone : scene->FindObjectsOfType<Zone>()) {
      EXPECT_TRUE(byId.emplace(zone->id, zone).second) << "zone id " << zone->id << " twice";
    }
    std::vector<Zone*> zones;
    // With n distinct ids, finding 0 to n-1 proves there are no holes. Ids 0, 1 and 3 make a map
    // of three, and the search for 2 fails and throws. Callers may therefore use the index as the
    // zone id.
    for (int id = 0; id < static_cast<int>(byId.size()); ++id) {
      EXPECT_EQ(byId.count(id), 1u) << "zones are numbered from 0 without holes; no zone " << id;
      if (byId.count(id) == 0) throw std::runtime_error("zone ids");
      zones.push_back(byId.at(id));
    }
    return zones;
  }
  static Area ZoneArea(const Zone& zone) {
    // The zone's extent is its own trigger box. The layer and trigger flag are checked on the way,
    // so each test that asks for an area also verifies that the volume is set up for detecting the
    // miner.
    const auto* box = zone.Owner().GetComponent<Engine::BoxCollider>();
    EXPECT_NE(box, nullptr) << zone.zoneName;
    if (box == nullptr) throw std::runtime_error("zone without a volume");
    EXPECT_TRUE(box->isTrigger) << zone.zoneName;
    EXPECT_EQ(zone.Owner().Layer(), Engine::LayerMask::NameToLayer("Trigger")) << zone.zoneName;
    return BoxArea(*box);
  }
  // The local point is added as a plain offset, so it counts in world units along the world axes.
  static Vector3 SpawnPoint(const Zone& zone) { return zone.GetTransform().Position() + zone.playerLocalSpawnPoint; }

  /// Every block position of the level.
  std::vector<Vector3> AllBlocks() const {
    // Read from the terrains' records, which exist whether or not a block is streamed in, so the
    // list covers the entire level wherever the miner stands.
    std::vector<Vector3> blocks;
    for (const Pile& pile : kPiles) {
      for (const auto& row : Terrain(pile.terrain).StatesByZ()) {
        for (const BlockState& record : row.states) blocks.push_back(record.worldPosition);
      }
    }
    return blocks;
  }
  float ClosestBlock(Vector3 p, const std::vector<Vector3>& blocks) const {
    // With no blocks at all the result is the largest float, which passes the "farther than"
    // checks instead of failing them.
    float closest = std::numeric_limits<float>::max();
    for (const Vector3& block : blocks) closest = std::min(closest, DistanceToBlock(p, block));
    return closest;
  }

  /// The range circle of `building`: the trigger sphere beside its Interactable.
  static Range RangeOf(const Building& building) {
    // The interactable may sit on a child object, and its sphere is looked for on that same
    // object. If either is missing the failure is recorded and the range returned so far has
    // radius 0, so the caller can go on with the other buildings.
    Range range{&building, building.Owner().GetComponentInChildren<Interactable>(), {}, 0};
    EXPECT_NE(range.interactable, nullptr) << building.Owner().Name();
    if (range.interactable == nullptr) return range;
    const Engine::SceneObject& circle = range.interactable->Owner();
    const auto* sphere = circle.GetComponent<Engine::SphereCollider>();
    EXPECT_NE(sphere, nullptr) << building.Owner().Name();
    if (sphere == nullptr) return range;
    EXPECT_TRUE(sphere->isTrigger) << building.Owner().Name();
    EXPECT_EQ(circle.Layer(), Engine::LayerMask::NameToLayer("Trigger")) << building.Owner().Name();
    range.centre = circle.GetTransform().Position() + sphere->center;
    range.radius = sphere->radius;
    return range;
  }
  std::vector<Range> AllRanges() const {
    std::vector<Range> ranges;
    for (const Zone* zone : Zones()) {
      for (const auto& building : zone->buildings) {
        if (building) ranges.push_back(RangeOf(*building));
      }
    }
    return ranges;
  }
  // Needs the miner that StartLevel finds, so it can be used in test bodies but not earlier.
  float MinerRadius() const { return miner->Owner().GetComponent<Engine::CapsuleCollider>()->radius; }

  /// Puts the miner down at `at`, body and all, and lets the physics see it there.
  void PlaceMiner(Vector3 at) {
    // Both the transform and the rigidbody are told the position, so the two agree when the frames
    // run. The 0.1 seconds are six frames, in which triggers at the new place can notice the
    // miner.
    miner->GetTransform().SetPosition(at);
    miner->Owner().GetComponent<Engine::Rigidbody>()->MovePosition(at);
    Seconds(0.1f);
  }

  // Raises only the walk event, north limit first; the miner itself does not move and no frame
  // runs. WalkTo(0) sends 10 and -10. The tests inspect the blocks right after the call, so rows
  // have to stream in and out within the event.
  static void WalkTo(float z) {
    Lodestride::Miner::OnMinerWalk.Invoke(z + kLoadingDistance, z - kLoadingDistance);
  }
  void Seconds(float seconds) {
    // Rounded rather than cut off, because the division can land just under a whole number and
    // would then lose a frame. 0.2 seconds give 12 frames.
    for (int i = 0; i < static_cast<int>(std::lround(seconds / kFrame)); ++i) scene->Frame(kFrame);
  }

  double StartingDamage() const { return content.Economy().pickaxeTable.GetLevelDamage(0); }
  const Lodestride::OreDefinition& Ore(const std::string& name) const {
    // at() throws for an unknown name, so a misspelt ore ends the test instead of adding an empty
    // definition.
    return content.Economy().oreTable.definitionsDictionary.at(name);
  }
  /// The northmost live block of pile A, whose north face is open.
  MiningBlock& NorthEdgeBlock() const {
    // Rows are kept from north to south like the lines of a drawing, so the first record of the
    // first row has no block north of it. Its object exists only while the row is within the walk
    // window.
    const BlockState& record = Terrain("Zone0 Pile A").StatesByZ().front().states.front();
    EXPECT_TRUE(record.blockObj) << "walk near pile A first";
    return *record.blockObj.Get();
  }
  /// Strikes `block` on its north face, as a miner standing north of it would.
  void StrikeNorthFace(MiningBlock& block) const {
    // The hit point is half a unit up and 0.55 north of the block's position, which is 0.05 in
    // front of the face at 0.5. The last argument is the direction the struck face looks in, north
    // here, as it is up for a hit from above.
    block.GetHit(StartingDamage(), block.GetTransform().Position() + Vector3{0.0f, 0.5f, 0.55f},
                 Vector3::Forward());
  }
  std::vector<CollectableOre*> Pieces() const { return scene->FindObjectsOfType<CollectableOre>(); }
  /// The layer of what lies right under `piece`, or -1.
  static int SurfaceUnder(const CollectableOre& piece) {
    // The ray starts at the piece's centre and reaches 0.05 past its radius, so it meets a surface
    // the piece rests on but not one it is still falling towards. Triggers are ignored, since zone
    // volumes and range circles would otherwise be reported in place of the ground.
    const auto hit = Engine::Physics::Raycast(
        piece.GetTransform().Position(), {0.0f, -1.0f, 0.0f}, kPieceRadius + 0.05f,
        {.layerMask = Engine::Physics::kAllLayers,
         .triggers = Engine::QueryTriggerInteraction::Ignore});
    return hit ? hit->collider->Owner().Layer() : -1;
  }
  // Not owned: Prefs holds the backend. It has to be pointed at the new one whenever a test
  // installs another.
  Engine::MemoryPrefsBackend* store = nullptr;
  Lodestride::GameContent content;
  // Declared after content, so it is destroyed first and the scene never outlives the content it
  // was loaded from.
  std::unique_ptr<Engine::Scene> scene;
  Lodestride::Miner* miner = nullptr;
  // Blocks still standing per terrain, as each terrain announced it at level start. A terrain that
  // announced nothing reads as 0.
  std::map<std::string, int> standing;
};

TEST_F(ShippedLevel, TerrainsReadTheirDiagramsAndShareTheEconomysTable) {
  // Without this a terrain added to the scene but not to kPiles would simply go unchecked in all
  // the loops over that list.
  ASSERT_EQ(scene->FindObjectsOfType<MiningTerrain>().size(), std::size(kPiles)) << "every terrain is listed here";
  for (const Pile& pile : kPiles) {
    SCOPED_TRACE(pile.terrain);
    const MiningTerrain& terrain = Terrain(pile.terrain);
    const std::vector<int> drawn = BlocksPerRow(pile.drawing);
    EXPECT_EQ(terrain.NumberOfBlocks(), Sum(drawn));
    EXPECT_EQ(standing[pile.terrain], Sum(drawn)) << "loaded at level start, nothing saved: every block stands";
    // Fatal, because the loop below indexes the terrain's rows with the drawing's row numbers.
    ASSERT_EQ(terrain.StatesByZ().size(), drawn.size());
    for (size_t row = 0; row < drawn.size(); ++row) {
      EXPECT_EQ(static_cast<int>(terrain.StatesByZ()[row].states.size()), drawn[row]) << "row " << row;
    }
    // Addresses are compared, so the terrain must refer to the economy's own table; an equal copy
    // would fail.
    EXPECT_EQ(terrain.oreTable.Get(), &content.Economy().oreTable);
    EXPECT_TRUE(terrain.GetTransform().IsChildOf(Zones()[static_cast<size_t>(pile.zone)]->GetTransform()));
  }
  for (size_t i = 1; i < std::size(kPiles); ++i) {
    // Strictly greater, so there is a gap in z between consecutive terrains, and a terrain listed
    // out of order fails as well.
    EXPECT_GT(Terrain(kPiles[i - 1].terrain).southLimit, Terrain(kPiles[i].terrain).northLimit)
        << kPiles[i].terrain << " lies south of " << kPiles[i - 1].terrain << ", so one walk crosses all";
  }
}

TEST_F(ShippedLevel, ZonesLieSideBySideInWalkingOrderOverTheGround) {
  const std::vector<Zone*> zones = Zones();
  ASSERT_GE(zones.size(), static_cast<size_t>(kZones));
  const Area groundArea = [&] {
    for (auto* box : scene->FindObjectsOfType<Engine::BoxCollider>()) {
      if (box->Owner().Name() != "Ground") continue;
      const Engine::Transform& at = box->Owner().GetTransform();
      // Unlike the zone boxes, the ground gets its extent from its scale, so a scale of 40 in x
      // means 40 units from west to east.
      const Vector3 c = at.Position(), s = at.LossyScale();
      return Area{c.x - s.x / 2, c.x + s.x / 2, c.z - s.z / 2, c.z + s.z / 2};
    }
    ADD_FAILURE() << "no Ground";
    return Area{};
  }();
  for (size_t k = 0; k < zones.size(); ++k) {
    const Zone& zone = *zones[k];
    SCOPED_TRACE(zone.zoneName);
    EXPECT_FALSE(zone.zoneName.empty());
    const Area area = ZoneArea(zone);
    // Both areas lie along the axes, so two opposite corners inside the ground mean the whole zone
    // is inside.
    EXPECT_TRUE(groundArea.Holds({area.west, 0, area.north}) && groundArea.Holds({area.east, 0, area.south}))
        << "the ground covers the whole zone";
    if (k > 0) {
      const Area previous = ZoneArea(*zones[k - 1]);
      // Zones share an edge exactly: a gap would leave the miner in no zone, and an overlap would
      // put it in two at once.
      EXPECT_FLOAT_EQ(area.north, previous.south) << "walking south leaves one zone straight into the next";
      EXPECT_FLOAT_EQ(area.west, previous.west);
      EXPECT_FLOAT_EQ(area.east, previous.east);
    }
    int blocks = 0;
    for (const Pile& pile : kPiles) {
      if (pile.zone != zone.id) continue;
      for (const auto& row : Terrain(pile.terrain).StatesByZ()) {
        for (const BlockState& record : row.states) {
          EXPECT_TRUE(area.Holds(record.worldPosition, kBlockHalf)) << pile.terrain << " lies inside its zone";
          ++blocks;
        }
      }
    }
    EXPECT_EQ(zone.NumberOfBlocks(), blocks) << "the zone counts exactly its own terrains";
    EXPECT_TRUE(area.Holds(SpawnPoint(zone), MinerRadius())) << "the spawn point lies in its zone";
    ASSERT_FALSE(zone.keyDropPercent.empty());
    for (size_t key = 0; key < zone.keyDropPercent.size(); ++key) {
      // Each threshold must exceed the one before, and the first must exceed 0. 30, 60, 90 passes,
      // while 30, 30, 90 fails at the second key.
      EXPECT_GT(zone.keyDropPercent[key], key == 0 ? 0 : zone.keyDropPercent[key - 1]) << "thresholds ascend";
      EXPECT_LT(zone.keyDropPercent[key], 100) << "a key drops before the last block";
    }
    EXPECT_EQ(zone.keyTemplate.Get(), content.Library().FindTemplate("Key"));
  }
  EXPECT_LT(GroundDistance(miner->GetTransform().Position(), SpawnPoint(*zones[0])), 0.01f)
      << "a new game puts the miner at zone 0's spawn point";
  EXPECT_EQ(Zone::Current(), zones[0]) << "and starts it in zone 0";
}

TEST_F(ShippedLevel, EveryZoneHasItsFourBuildingsOnOpenGroundBesideItsTerrains) {
  const std::vector<Vector3> blocks = AllBlocks();
  const std::vector<Range> ranges = AllRanges();
  const float capsule = MinerRadius();
  for (const Zone* zone : Zones()) {
    SCOPED_TRACE(zone->zoneName);
    ASSERT_EQ(zone->buildings.size(), 4u);
    // A multiset keeps duplicates, so two buildings of one kind in place of two different ones
    // cannot go unnoticed.
    std::multiset<BuildingType> kinds;
    const Area area = ZoneArea(*zone);
    for (const auto& ref : zone->buildings) {
      ASSERT_TRUE(ref);
      const Building& building = *ref;
      SCOPED_TRACE(building.Owner().Name());
      EXPECT_TRUE(building.GetTransform().IsChildOf(zone->GetTransform()));
      const auto* upgradable = dynamic_cast<const Building_Upgradable*>(&building);
      // The ore buyer is not a Building_Upgradable, so the cast gives null and it is entered as
      // Undefined; the expected set below counts on that.
      kinds.insert(upgradable != nullptr ? upgradable->type : BuildingType::Undefined);
      EXPECT_FALSE(building.movePositions.empty()) << "a flight path into the building";
      for (const auto& point : building.movePositions) EXPECT_TRUE(point);
      EXPECT_FALSE(building.activeOnlyObjects.empty());
      bool priceShown = false;
      for (const auto* label : building.Owner().GetComponentsInChildren<Engine::Label>(true)) {
        priceShown = priceShown || label->worldSpace;
      }
      EXPECT_TRUE(priceShown) << "a label over the building in the world";

      const Range range = RangeOf(building);
      EXPECT_GE(range.radius, 1.0f);
      EXPECT_TRUE(area.Holds(range.centre, range.radius + capsule)) << "the range lies inside its zone";
      // Distances run from the circle's centre to the nearest edge of a block. With radius 1.5 and
      // a miner radius of 0.5 the nearest block must be more than 2 away, so a miner whose centre
      // is on the rim still stands clear.
      EXPECT_GT(ClosestBlock(range.centre, blocks), range.radius + capsule)
          << "standing anywhere in the range touches no block";
      for (const Range& other : ranges) {
        if (other.building == &building) continue;
        // The gap between the two circles must be wider than the miner's diameter. For two radii
        // of 1.5 and a miner radius of 0.4 the centres have to be more than 3.8 apart.
        EXPECT_GT(GroundDistance(range.centre, other.centre), range.radius + other.radius + 2 * capsule)
            << "the miner can stand between two ranges touching neither";
      }
      // The way in from the corridor the spawn points stand in, straight east, crosses no block.
      for (float x = SpawnPoint(*zone).x; x <= range.centre.x; x += 0.1f) {
        // Fatal, so a blocked path reports the first x where it is blocked and not each sample
        // after it.
        ASSERT_GT(ClosestBlock({x, 0, range.centre.z}, blocks), capsule) << "at x " << x;
      }
    }
    EXPECT_EQ(kinds, (std::multiset<BuildingType>{BuildingType::Undefined, BuildingType::IdleMiner,
                                                   BuildingType::PickaxeUpgrader, BuildingType::StackUpgrader}))
        << "an ore buyer, a pickaxe building, a stack building and an idle miner";
  }
}

TEST_F(ShippedLevel, FromEachSpawnPointTheMinerWalksSouthToTheNextWithoutTouchingABlockOrARange) {
  const std::vector<Zone*> zones = Zones();
  const std::vector<Vector3> blocks = AllBlocks();
  const std::vector<Range> ranges = AllRanges();
  const float capsule = MinerRadius();
  // Written as k + 1 < size because the size is unsigned: size - 1 would wrap round to a huge
  // number for an empty list. The last zone has no next one to walk to.
  for (size_t k = 0; k + 1 < zones.size(); ++k) {
    const Vector3 from = SpawnPoint(*zones[k]);
    const Vector3 to = SpawnPoint(*zones[k + 1]);
    const float length = GroundDistance(from, to);
    for (float walked = 0; walked <= length; walked += 0.1f) {
      // walked / length is the share of the way covered: 10 of 40 units gives a quarter of the
      // vector from one spawn point to the next. Samples are 0.1 apart, so the path is tested
      // point by point.
      const Vector3 at = from + (to - from) * (walked / length);
      ASSERT_GT(ClosestBlock(at, blocks), capsule) << "zone " << k << " at z " << at.z;
      for (const Range& range : ranges) {
        ASSERT_GT(GroundDistance(at, range.centre), range.radius + capsule)
            << "zone " << k << " at z " << at.z << " steps into " << range.building->Owner().Name();
      }
    }
  }
}

/// The range a straight walk from `from` to `to` steps into, other than those of `ends`.
const Range* RangeCrossed(Vector3 from, Vector3 to, const std::vector<Range>& ranges, float capsule,
                          const std::vector<const Building*>& ends) {
  const float length = GroundDistance(from, to);
  for (float walked = 0; walked <= length; walked += 0.1f) {
    const Vector3 at = from + (to - from) * (walked / length);
    for (const Range& range : ranges) {
      // The walk starts or ends inside these circles, so they are bound to be touched and are left
      // out.
      if (std::find(ends.begin(), ends.end(), range.building) != ends.end()) continue;
      // Touching counts as stepping in, since the miner's capsule meets the circle when the
      // centres are the two radii apart. The result points into the caller's list and is valid
      // only as long as that list is.
      if (GroundDistance(at, range.centre) <= range.radius + capsule) return &range;
    }
  }
  return nullptr;
}

// Walking from one shop to another, or from the rock to the buyer, pays into no shop on the way.
TEST_F(ShippedLevel, NoStraightWayBetweenTwoPadsOrFromTheRockToTheBuyerCrossesAThirdPad) {
  const std::vector<Range> ranges = AllRanges();
  const std::vector<Vector3> blocks = AllBlocks();
  const float capsule = MinerRadius();
  for (const Zone* zone : Zones()) {
    SCOPED_TRACE(zone->zoneName);
    std::vector<Range> own;
    // Only the zone's own circles are gathered. The loops below take each pair in both directions,
    // skipping a building paired with itself by address.
    for (const auto& building : zone->buildings) own.push_back(RangeOf(*building));
    for (const Range& a : own) {
      for (const Range& b : own) {
        if (&a == &b) continue;
        const Range* crossed = RangeCrossed(a.centre, b.centre, own, capsule, {a.building, b.building});
        // Reading crossed in the message is fine although it is null on success: the text after
        // the macro is evaluated only when the check fails, and then crossed points to a range.
        EXPECT_EQ(crossed, nullptr) << a.building->Owner().Name() << " to " << b.building->Owner().Name()
                                    << " steps into " << crossed->building->Owner().Name();
      }
    }
    const auto buyer = std::find_if(own.begin(), own.end(), [](const Range& range) {
      return dynamic_cast<const Lodestride::Building_OreBuyer*>(range.building) != nullptr;
    });
    ASSERT_NE(buyer, own.end());
    const Area area = ZoneArea(*zone);
    for (const Vector3& block : blocks) {
      // The list covers the whole level, and blocks of other zones are not on a way to this zone's
      // buyer.
      if (!area.Holds(block)) continue;
      const Range* crossed = RangeCrossed(block, buyer->centre, own, capsule, {buyer->building});
      // Fatal, because neighbouring blocks have nearly the same way to the buyer and would repeat
      // one finding many times.
      ASSERT_EQ(crossed, nullptr) << "from the block at (" << block.x << ", " << block.z << ") the way steps into "
                                  << crossed->building->Owner().Name();
    }
  }
}

TEST_F(ShippedLevel, WalkingSouthEntersEachZoneInTurnWithOnlyItsBuildingsActive) {
  const std::vector<Zone*> zones = Zones();
  for (const Zone* zone : zones) {
    SCOPED_TRACE(zone->zoneName);
    PlaceMiner(SpawnPoint(*zone));
    EXPECT_EQ(Zone::Current(), zone);
    EXPECT_EQ(Lodestride::LevelManager::CurrentZone(), zone->id);
    for (const Zone* other : zones) {
      for (const auto& building : other->buildings) {
        // Compared with other == zone, so this demands both that the entered zone's buildings are
        // on and that those of all other zones, including the one just left, are off.
        EXPECT_EQ(building->IsActive(), other == zone) << other->zoneName << " / " << building->Owner().Name();
      }
    }
  }
  EXPECT_EQ(Lodestride::SaveSystem::GetInt("SavedZone"), zones.back()->id) << "the furthest zone reached";
}

TEST_F(ShippedLevel, EachBuildingsRangeMeetsTheMinerStandingOnItsPadAndNoOther) {
  const std::vector<Range> ranges = AllRanges();
  std::map<const Building*, int> entered;
  for (const Range& range : ranges) {
    // The lambda holds a reference to the list element, which stays put because ranges is constant
    // and never grows.
    range.interactable->OnPlayerEnterRangeInstance.Subscribe([&entered, &range] { ++entered[range.building]; });
  }
  for (const Range& range : ranges) {
    SCOPED_TRACE(range.building->Owner().Name() + " at z " + std::to_string(range.centre.z));
    // Emptied before each placement, so only events caused by this pad are counted.
    entered.clear();
    PlaceMiner(range.centre);
    // Exactly one entry event over the six frames. Reading with [] also creates the entry when no
    // event came, so a silent range fails here while the size check below still speaks only of
    // other buildings.
    EXPECT_EQ(entered[range.building], 1);
    EXPECT_EQ(entered.size(), 1u) << "no other building's range reaches this pad";
  }
}

TEST_F(ShippedLevel, ZonesGrowBiggerAndHarderInWalkingOrder) {
  // Totals for one zone over all its terrains. Blocks and hit points are kept apart so that the
  // average can be compared between zones of different size.
  struct Tally {
    int blocks = 0;
    double hitPoints = 0;
    double hardest = 0;
  };
  std::vector<Tally> tallies(static_cast<size_t>(kZones));
  for (const Pile& pile : kPiles) {
    Tally& tally = tallies[static_cast<size_t>(pile.zone)];
    for (const auto& row : Terrain(pile.terrain).StatesByZ()) {
      for (const BlockState& record : row.states) {
        const double hp = Ore(record.OreType()).blockHp;
        ++tally.blocks;
        tally.hitPoints += hp;
        tally.hardest = std::max(tally.hardest, hp);
      }
    }
  }
  EXPECT_GE(tallies[0].blocks, 150) << "the first zone is small";
  EXPECT_LE(tallies[0].blocks, 250);
  EXPECT_LE(tallies[0].hardest, Ore("Ore03").blockHp) << "and of cheap ores";
  for (size_t k = 1; k < tallies.size(); ++k) {
    SCOPED_TRACE("zone " + std::to_string(k));
    EXPECT_GT(tallies[k].blocks, tallies[k - 1].blocks);
    // Averages are compared because a larger zone has more hit points in total even with the same
    // ores. 200 blocks with 2000 hit points average 10, and the next zone has to exceed that.
    EXPECT_GT(tallies[k].hitPoints / tallies[k].blocks, tallies[k - 1].hitPoints / tallies[k - 1].blocks)
        << "harder blocks on average";
    EXPECT_GT(tallies[k].hardest, tallies[k - 1].hardest) << "a new, harder ore";
  }
}

TEST_F(ShippedLevel, TheFirstLoadBuysTheFirstUpgradeAndZone0StaysShort) {
  const Lodestride::DataHolder& economy = content.Economy();
  const int capacity = economy.stackCapacityTable.GetLevelCapacity(0);
  EXPECT_EQ(miner->currentCapacity, capacity) << "the miner starts with the table's backpack";
  // What a full starting backpack sells for when it holds only the first ore. Capacity 20 at a
  // price of 1 would be 20, and the first pickaxe level would then have to cost from 10 to 20.
  const double load = capacity * Ore("Ore01").price;
  const double pickaxe = economy.pickaxeTable.GetLevelPrice(1);
  // The tutorial's first step ends with a full backpack, and its first sale opens the pickaxe.
  EXPECT_LE(pickaxe, load) << "one load of the first ore buys the first pickaxe level";
  EXPECT_GE(pickaxe, load / 2) << "but not half a load";
  for (const double price : {economy.stackCapacityTable.GetLevelPrice(1), economy.idleMinerTable.GetLevelPrice(1)}) {
    EXPECT_GE(price, pickaxe) << "the pickaxe comes first, as the tutorial asks";
    EXPECT_LE(price, 5 * pickaxe) << "the other first levels are of the same order";
  }
  const auto hitsOnOre02 = [&](int level) {
    // Rounded up because a block needs whole hits. With 30 hit points, damage 10 takes 3 and
    // damage 15 takes 2; a rise to 14 would still take 3 and fail the check, since the player
    // would notice no difference.
    return std::ceil(Ore("Ore02").blockHp / economy.pickaxeTable.GetLevelDamage(level));
  };
  EXPECT_LT(hitsOnOre02(1), hitsOnOre02(0)) << "the first pickaxe level already breaks slate faster";

  // Swinging alone, one block a swing, the starting pickaxe clears zone 0 in well under 20 minutes.
  const float swing = miner->miningCooldown + miner->miningDelayAfterAnimation;
  double seconds = 0;
  for (const Pile& pile : kPiles) {
    if (pile.zone != 0) continue;
    for (const auto& row : Terrain(pile.terrain).StatesByZ()) {
      // Rounding is done per block, not on the total, because damage left over from the last swing
      // at a block does not carry over to the next. 25 hit points at damage 10 cost 3 swings.
      for (const BlockState& record : row.states) seconds += std::ceil(Ore(record.OreType()).blockHp / StartingDamage()) * swing;
    }
  }
  EXPECT_LT(seconds, 12 * 60.0);
}

TEST_F(ShippedLevel, EveryOreHasItsLookAndItsPooledHitEffect) {
  const ObjectPool* pool = ObjectPool::Instance();
  ASSERT_NE(pool, nullptr);
  ASSERT_NE(pool->Definition(MiningBlock::kPoolName), nullptr);
  ASSERT_NE(pool->Definition(CollectableOre::kPoolName), nullptr);
  // Holds the material objects themselves. Two ores sharing one material add a single entry, and
  // the size comparison after the loop then falls short.
  std::set<const Engine::Material*> blockLooks;
  for (const auto& [ore, definition] : content.Economy().oreTable.definitionsDictionary) {
    SCOPED_TRACE(ore);
    EXPECT_NE(pool->Definition(definition.hitEffectName), nullptr);
    Engine::Material* block = Lodestride::OreMaterials::Find(definition.blockMaterial);
    ASSERT_NE(block, nullptr);
    // The lookup the blocks use and the content library must give the same object for a name, so
    // both see one material and not two copies.
    EXPECT_EQ(block, content.Library().Find<Engine::Material>(definition.blockMaterial));
    EXPECT_NE(Lodestride::OreMaterials::Find(definition.rockInsideMaterial), nullptr);
    EXPECT_NE(Lodestride::OreMaterials::Find(definition.oreMaterial), nullptr);
    EXPECT_NE(content.Library().Find<Engine::Sprite>(definition.hudSprite), nullptr);
    blockLooks.insert(block);
  }
  EXPECT_EQ(blockLooks.size(), content.Economy().oreTable.definitionsDictionary.size())
      << "each ore looks different";
  const auto* block = content.Library().FindTemplate("MiningBlockBase")->GetComponent<MiningBlock>();
  ASSERT_NE(block, nullptr);
  // Fatal, because the lines below read entries 1 and 2.
  ASSERT_GE(block->randomTopObjs.size(), 3u) << "an intact top and at least two broken ones";
  EXPECT_NE(block->randomTopObjs[1].mesh.Get(), block->randomTopObjs[0].mesh.Get());
  EXPECT_NE(block->randomTopObjs[2].mesh.Get(), block->randomTopObjs[1].mesh.Get());
}

TEST_F(ShippedLevel, BlocksAppearExactlyForRowsWithinTenUnitsAllAlongTheLevel) {
  // Starts and ends 20 units beyond the outermost terrains, twice the window, so the walk covers
  // the level from nothing live to nothing live again.
  const float north = Terrain(kPiles[0].terrain).northLimit + 2 * kLoadingDistance;
  // std::end points one past the last entry, so index -1 is the southmost terrain.
  const float south = Terrain(std::end(kPiles)[-1].terrain).southLimit - 2 * kLoadingDistance;
  // This local number hides the fixture's miner pointer inside the loop. Steps of 2.5 are shorter
  // than the 20 unit window, so a row is seen coming in, staying and going out.
  for (float miner = north; miner >= south; miner -= 2.5f) {
    SCOPED_TRACE("miner at z " + std::to_string(miner));
    WalkTo(miner);
    for (const Pile& pile : kPiles) {
      const MiningTerrain& terrain = Terrain(pile.terrain);
      const std::vector<int> drawn = BlocksPerRow(pile.drawing);
      int expected = 0;
      for (size_t r = 0; r < terrain.StatesByZ().size(); ++r) {
        const auto& row = terrain.StatesByZ()[r];
        // The limit itself is included: with the walker at z 5 a row at -5 has its blocks and one
        // at -5.5 does not. Nothing is mined in this test, so each record in the window must have
        // a block.
        const bool inWindow = std::fabs(row.z - miner) <= kLoadingDistance;
        if (inWindow) expected += drawn[r];
        for (const BlockState& record : row.states) {
          ASSERT_EQ(static_cast<bool>(record.blockObj), inWindow) << pile.terrain << " row z " << row.z;
          if (!inWindow) continue;
          const MiningBlock& block = *record.blockObj.Get();
          EXPECT_EQ(block.GetTransform().Position(), record.worldPosition);
          EXPECT_EQ(block.OreName(), record.OreType());
          EXPECT_EQ(block.BlockRenderer()->SharedMaterial(), Lodestride::OreMaterials::Find(Ore(block.OreName()).blockMaterial));
        }
      }
      // Compared with the drawing, so live blocks left over from rows already passed show up even
      // though the records look right.
      EXPECT_EQ(static_cast<int>(terrain.LiveBlockCount()), expected) << pile.terrain;
    }
  }
  EXPECT_FALSE(Engine::Log::Contains("There is not")) << "every ore of the diagrams is in the table";
  // Checked after the whole walk, so it covers the point with the most live blocks. A block that
  // had to be made on demand would raise this count, and the prepared amount in the pool then
  // needs to grow.
  EXPECT_EQ(ObjectPool::Instance()->Definition(MiningBlock::kPoolName)->instantiations, 0)
      << "the prepared blocks cover the largest live set";
}

TEST_F(ShippedLevel, AMinedBlockDropsPiecesThatComeToRestAndBecomeCollectable) {
  WalkTo(0.0f);
  MiningBlock& block = NorthEdgeBlock();
  const Lodestride::OreDefinition& ore = content.Economy().oreTable.definitionsDictionary.at(block.OreName());
  // Rounded up to whole hits. A block whose hit points are twice the starting damage needs 2, one
  // a little tougher needs 3.
  const int hitsNeeded = static_cast<int>(std::ceil(ore.blockHp / StartingDamage()));
  StrikeNorthFace(block);
  int hits = 1;
  int effectsPlaying = 0;
  for (const Engine::ParticleEffect* effect : scene->FindObjectsOfType<Engine::ParticleEffect>()) {
    // Counted after the first strike alone, so one is the right number. Both the name and the
    // playing state are tested, so effects of other ores and idle ones add nothing.
    effectsPlaying += effect->Owner().Name() == ore.hitEffectName && effect->IsPlaying();
  }
  EXPECT_EQ(effectsPlaying, 1) << "the ore's pooled hit effect plays at the hit";
  // The limit of 100 ends the loop if hits stop wearing the block down; the comparison with
  // hitsNeeded then fails instead of the test hanging.
  while (block.Owner().ActiveSelf() && hits < 100) {
    StrikeNorthFace(block);
    ++hits;
  }
  EXPECT_EQ(hits, hitsNeeded);
  // Read from the terrain's record and not from the block, since the record is what streaming and
  // saving go by.
  EXPECT_GE(Terrain("Zone0 Pile A").StatesByZ().front().states.front().state, MiningBlock::kMinedStage);
  const std::vector<CollectableOre*> pieces = Pieces();
  // The pieces of all hits together make up the ore's worth. No frame has run between the strikes,
  // so they are all the same age and the waiting time below fits each of them.
  ASSERT_EQ(static_cast<int>(pieces.size()), ore.blockOreWorth);

  for (const CollectableOre* piece : pieces) {
    EXPECT_EQ(piece->id, block.OreName());
    EXPECT_EQ(piece->backpackRenderer->SharedMaterial(), Lodestride::OreMaterials::Find(ore.oreMaterial));
  }
  const float lieDown = pieces.front()->timeBeforeCollect;
  // Stops just short of the limit: for a time of 0.7 this runs 36 frames, or 0.6 seconds. By then
  // the pieces must already lie still, because they are fixed in place once they become
  // collectable.
  Seconds(lieDown - 0.1f);
  const int ground = Engine::LayerMask::NameToLayer("Ground");
  for (CollectableOre* piece : pieces) {
    EXPECT_FALSE(piece->CanBeCollected()) << "still within timeBeforeCollect";
    EXPECT_NEAR(piece->GetTransform().Position().y, kPieceRadius, 0.02f) << "at rest on the ground";
    EXPECT_EQ(SurfaceUnder(*piece), ground);
    EXPECT_NEAR(piece->rb->velocity.y, 0.0f, 0.01f);
  }
  // Twelve more frames carry the pieces past the limit, 0.8 seconds against 0.7.
  Seconds(0.2f);
  for (CollectableOre* piece : pieces) {
    EXPECT_TRUE(piece->CanBeCollected());
    EXPECT_TRUE(piece->collectable->Owner().ActiveSelf()) << "the pick-up volume shows";
    EXPECT_TRUE(piece->rb->isKinematic);
  }
}

TEST_F(ShippedLevel, APieceDroppedOverABlockRestsOnIt) {
  WalkTo(0.0f);
  MiningBlock& block = NorthEdgeBlock();
  const Vector3 above = block.GetTransform().Position() + Vector3{0.0f, 1.4f, 0.0f};
  // One hit of the starting pickaxe takes an Ore01 block to half its hit points: one piece.
  ASSERT_EQ(block.OreName(), "Ore01");
  block.GetHit(StartingDamage(), above, Vector3::Up());
  // The block has to survive the hit, otherwise there is nothing left for the piece to rest on.
  ASSERT_TRUE(block.Owner().ActiveSelf());
  ASSERT_EQ(Pieces().size(), 1u);
  // Long enough for the short fall onto the block, yet shorter than the 0.7 seconds after which a
  // piece turns kinematic, so it is physics that holds it there.
  Seconds(0.5f);
  const CollectableOre& piece = *Pieces().front();
  // The block stands on the ground and is one unit high, so the centre of the piece ends at 1.0 +
  // 0.2 = 1.2.
  EXPECT_NEAR(piece.GetTransform().Position().y, 1.0f + kPieceRadius, 0.02f);
  EXPECT_EQ(SurfaceUnder(piece), Engine::LayerMask::NameToLayer("Block"));
}

TEST_F(ShippedLevel, StagesSurviveWalkingAwayAndBack) {
  WalkTo(0.0f);
  MiningBlock& mined = NorthEdgeBlock();
  while (mined.Owner().ActiveSelf()) StrikeNorthFace(mined);
  MiningTerrain& pileA = Terrain("Zone0 Pile A");
  // A reference to the terrain's record, not to the block object. The record outlives the
  // streaming below, so the same reference shows the stage with the block gone and the new object
  // once it is back.
  const BlockState& neighbour = pileA.StatesByZ().front().states[1];
  MiningBlock& damaged = *neighbour.blockObj.Get();
  StrikeNorthFace(damaged);
  const float damagedStage = damaged.CurrentState();
  ASSERT_GT(damagedStage, 0.0f);
  // One strike must leave the neighbour between untouched and mined; at either end the test could
  // not tell a kept stage from a reset or a removed block.
  ASSERT_LT(damagedStage, MiningBlock::kMinedStage);

  // The window now runs from 110 to 90, far from pile A, so all its rows have to give up their
  // blocks.
  WalkTo(100.0f);
  EXPECT_EQ(pileA.LiveBlockCount(), 0u);
  EXPECT_TRUE(pileA.VisibleRows().empty());
  EXPECT_FLOAT_EQ(neighbour.state, damagedStage);

  WalkTo(0.0f);
  const BlockState& minedRecord = pileA.StatesByZ().front().states.front();
  EXPECT_FALSE(minedRecord.blockObj) << "a mined block is not made again";
  ASSERT_TRUE(neighbour.blockObj);
  EXPECT_FLOAT_EQ(neighbour.blockObj->CurrentState(), damagedStage);
  // The hit points are checked as well as the stage, so the block made from the record must need
  // as many further hits as the one that was struck.
  EXPECT_DOUBLE_EQ(neighbour.blockObj->CurrentHP(), damaged.startingHP - StartingDamage());
  // All of pile A fits in the window around 0, and just the mined block is missing from it.
  EXPECT_EQ(static_cast<int>(pileA.LiveBlockCount()), Sum(BlocksPerRow(kPiles[0].drawing)) - 1);
  for (const auto& row : Terrain("Zone0 Pile B").StatesByZ()) {
    for (const BlockState& record : row.states) {
      EXPECT_EQ(record.state, 0.0f) << "hits on pile A leave pile B alone";
    }
  }
}

TEST_F(ShippedLevel, SavedStagesComeBackInAFreshSceneAndStore) {
  WalkTo(0.0f);
  MiningBlock& mined = NorthEdgeBlock();
  while (mined.Owner().ActiveSelf()) StrikeNorthFace(mined);
  MiningBlock& damaged = *Terrain("Zone0 Pile A").StatesByZ().front().states[1].blockObj.Get();
  StrikeNorthFace(damaged);
  const float damagedStage = damaged.CurrentState();

  // Pausing stands for the player leaving the app, the moment at which progress has to reach the
  // store.
  Engine::Application::Pause(*scene, true);
  // Copied by value before the old backend is replaced, because the store pointer is no use after
  // that.
  const Engine::PrefsData saved = store->SavedData();
  // The old scene goes before the new store is installed, so nothing from the first run can write
  // into the second run's data.
  scene.reset();
  auto fresh = std::make_unique<Engine::MemoryPrefsBackend>(saved);
  store = fresh.get();
  Engine::Prefs::UseBackend(std::move(fresh));
  // StartLevel and not SetUp, which would install an empty store again. The loaded content is
  // kept; only the scene and the store are new.
  StartLevel();

  const MiningTerrain& pileA = Terrain("Zone0 Pile A");
  const int blocksA = Sum(BlocksPerRow(kPiles[0].drawing));
  // The terrain announces its count after reading the save, so the mined block is already missing
  // while the damaged one still counts as standing.
  EXPECT_EQ(standing["Zone0 Pile A"], blocksA - 1);
  EXPECT_EQ(standing["Zone0 Pile B"], Sum(BlocksPerRow(kPiles[1].drawing)));
  const auto& firstRow = pileA.StatesByZ().front().states;
  EXPECT_GE(firstRow[0].state, MiningBlock::kMinedStage);
  EXPECT_FLOAT_EQ(firstRow[1].state, damagedStage);
  // The first two records were changed before the restart; a stage restored to the wrong block of
  // the row would show up here.
  for (size_t i = 2; i < firstRow.size(); ++i) EXPECT_EQ(firstRow[i].state, 0.0f);
  WalkTo(0.0f);
  ASSERT_TRUE(firstRow[1].blockObj);
  EXPECT_DOUBLE_EQ(firstRow[1].blockObj->CurrentHP(), firstRow[1].blockObj->startingHP - StartingDamage());
}

// ---- Broken content --------------------------------------------------------------------------

struct Breakage {
  // Path below the content directory; the next two fields are the text to look for and its
  // replacement, and the last is a part of the message the check must give.
  const char* file;
  const char* from;
  const char* to;
  const char* expected;
};

class BrokenShippedContent : public testing::TestWithParam<Breakage> {
 protected:
  // The process id keeps test processes running side by side out of each other's copy. Tests
  // within one process use the same directory in turn.
  fs::path copy = fs::path(testing::TempDir()) / ("lodestride_shipped_" + std::to_string(::getpid()));

  void SetUp() override {
    // Clears what an aborted run with the same id may have left, so that each test begins with an
    // unaltered copy.
    fs::remove_all(copy);
    fs::copy(kContent, copy, fs::copy_options::recursive);
  }
  void TearDown() override { fs::remove_all(copy); }

  void Replace(const std::string& file, const std::string& from, const std::string& to) const {
    const fs::path path = copy / file;
    std::ifstream in(path, std::ios::binary);
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // Only the first occurrence is changed. When the text appears several times in a file, its
    // order there decides which object breaks and so which path the message must name.
    const size_t at = text.find(from);
    // Catches a breakage whose text no longer occurs in the content, which would otherwise look
    // like a check that finds nothing.
    ASSERT_NE(at, std::string::npos) << from << " not in " << file;
    text.replace(at, from.size(), to);
    // The stream is a temporary that closes at the end of this statement, so the changed file is
    // complete on disk before the content is read.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
  }
};

TEST_P(BrokenShippedContent, IsReportedWhereItIsAndNothingLoads) {
  const Breakage& breakage = GetParam();
  Replace(breakage.file, breakage.from, breakage.to);
  Lodestride::GameContent content;
  const std::vector<std::string> problems = content.Check(copy.string());
  // Other problems may be reported too, since one wrong name can have consequences elsewhere; only
  // the expected one is required.
  EXPECT_THAT(problems, testing::Contains(HasSubstr(breakage.expected)));
  Engine::Scene scene{"Mine"};
  scene.MakeActive();
  EXPECT_THAT(content.LoadScene("Mine", scene), testing::Not(IsEmpty()));
  // Loading is all or nothing: a failed load must not leave the objects that could have been built
  // in the scene.
  EXPECT_EQ(scene.ObjectCount(), 0u);
}

// Covers a value of the wrong type, names that do not exist in tables, scenes and templates, and a
// reference to a missing child. The hudSprite case uses a name that does exist but belongs to a
// Material, so the kind of asset has to be checked too.
INSTANTIATE_TEST_SUITE_P(
    Breakages, BrokenShippedContent,
    testing::Values(
        Breakage{"templates/BaseOre.json", "\"timeBeforeCollect\": 0.7", "\"timeBeforeCollect\": \"soon\"",
                 "templates/BaseOre.json: /: CollectableOre.timeBeforeCollect"},
        Breakage{"data/economy.json", "materials/Block_Ore02", "materials/Block_Ore20",
                 "data/economy.json: oreTable.Ore02.blockMaterial: no Material named "
                 "'materials/Block_Ore20'"},
        Breakage{"data/economy.json", "images/icons/OreIcon_Ore03", "materials/Block_Ore03",
                 "data/economy.json: oreTable.Ore03.hudSprite: no Sprite named 'materials/Block_Ore03'"},
        Breakage{"scenes/Mine.json", "@economy/OreTable", "@economy/OreTabel",
                 "scenes/Mine.json: /LevelManager: LevelManager.oreTable: no asset named "
                 "'economy/OreTabel'"},
        Breakage{"scenes/Mine.json", "@images/zone3_spur", "@images/zone3_spurs",
                 "scenes/Mine.json: /Zone3/Zone3 Spur/Diagram: SpriteRenderer.sprite: no asset named "
                 "'images/zone3_spurs'"},
        Breakage{"scenes/Mine.json", "\"./Idle Miner\"]", "\"./Idle Minor\"]",
                 "scenes/Mine.json: /Zone0: Zone.buildings"},
        Breakage{"templates/PickaxeBuilding.json", "@economy/PickaxeTable", "@economy/PickaxeTabel",
                 "templates/PickaxeBuilding.json: /: Building_ToolUpgrade.pickaxeTable: no asset named "
                 "'economy/PickaxeTabel'"}));

// Camera settings that load but cannot work: check names them; a game would still run them (a
// negative blend cuts).
class BrokenCameraContent : public BrokenShippedContent {};

// Only Check is held to these cases. Unlike the suite above, it does not ask LoadScene to refuse
// the content.
TEST_P(BrokenCameraContent, IsReportedWhereItIs) {
  const Breakage& breakage = GetParam();
  Replace(breakage.file, breakage.from, breakage.to);
  Lodestride::GameContent content;
  EXPECT_THAT(content.Check(copy.string()), testing::Contains(HasSubstr(breakage.expected)));
}

// The noise cases replace the closing brace along with the frequency, so an extra setting can be
// slipped in. 1e39 is a valid number in JSON and fits a double, but it is beyond the largest
// float, about 3.4e38.
INSTANTIATE_TEST_SUITE_P(
    Breakages, BrokenCameraContent,
    testing::Values(Breakage{"scenes/Mine.json", "\"defaultBlend\": 0.8", "\"defaultBlend\": -1",
                             "scenes/Mine.json: /Main Camera: CameraBrain.defaultBlend: -1"},
                    Breakage{"scenes/Mine.json", "\"frequency\": 14}", "\"frequency\": 14, \"amplitudeGain\": -0.5}",
                             "scenes/Mine.json: /Cameras/Far Camera: VirtualCamera.noise.amplitudeGain: -0.5"},
                    Breakage{"scenes/Mine.json", "\"frequency\": 14}", "\"frequency\": 14, \"frequencyGain\": 1e39}",
                             "scenes/Mine.json: /Cameras/Far Camera: VirtualCamera.noise.frequencyGain: the number 1e+39 is too large"}));

}  // namespace
