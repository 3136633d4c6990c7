// A zone written as content, as the shipped level writes one: its fields bound by their names,
// the terrains below it counted at level start, and a field of the wrong type named with its
// file and object.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "level/zone.h"
#include "tests/world/world_content_fixture.h"
#include "world/mining_block.h"
#include "world/mining_terrain.h"

namespace {

using Lodestride::MiningBlock;
using Lodestride::Zone;
using testing::ElementsAre;

// A zone as the shipped level writes one: its fields by their names, a trigger over its
// stretch, a terrain below it, and the key template it copies at each threshold.
constexpr const char* kZoneScene = R"({"name": "Mine", "objects": [
  {"name": "Zone0", "position": [0, 0, 9.5],
   "components": [
     {"type": "Zone", "id": 0, "zoneName": "Sandstone Quarry", "playerLocalSpawnPoint": [9, 0, -9.5],
      "keyTemplate": "#Key", "keyDropPercent": [30, 60, 90]},
     {"type": "BoxCollider", "isTrigger": true, "center": [1, 1.5, -17], "size": [34, 3, 34]}],
   "children": [
     {"name": "Zone0 Pile A", "components": [{"type": "MiningTerrain", "diagram": "./Diagram"}],
      "children": [{"name": "Diagram", "position": [1.5, 0, -9],
                    "components": [{"type": "SpriteRenderer", "sprite": "@images/PileA"}]}]}]},
  {"name": "Volume", "components": [{"type": "MiningBlockSettings"}]}
]})";

using ZoneContent = TestSupport::WorldContentFixture;

TEST_F(ZoneContent, AZoneBindsItsFieldsAndCountsTheTerrainsBelowIt) {
  Write("scenes/Mine.json", kZoneScene);
  Write("templates/Key.json", R"({"components": [{"type": "MeshFilter", "mesh": "@Cube"}, {"type": "MeshRenderer"}]})");
  ASSERT_THAT(library.Load(folder.string()), ElementsAre());
  library.FindTemplate("MiningBlockBase")->GetComponent<MiningBlock>()->oreTable = &oreTable;
  ASSERT_THAT(library.LoadScene("Mine", scene), ElementsAre());
  Zone* zone = scene.FindObjectOfType<Zone>();
  ASSERT_NE(zone, nullptr);
  EXPECT_EQ(zone->zoneName, "Sandstone Quarry");
  EXPECT_EQ(zone->playerLocalSpawnPoint, (Engine::Vector3{9.0f, 0.0f, -9.5f}));
  EXPECT_THAT(zone->keyDropPercent, ElementsAre(30, 60, 90));
  EXPECT_EQ(zone->keyTemplate.Get(), library.FindTemplate("Key"));
  EXPECT_EQ(zone->NumberOfBlocks(), -1) << "counted at level start, not at creation";
  zone->UpdateNumberOfBlocks();
  EXPECT_EQ(zone->NumberOfBlocks(), 8) << "the blocks of the terrain below it";
  ASSERT_EQ(zone->miningTerrains.size(), 1u);
  EXPECT_EQ(zone->miningTerrains[0]->Name(), "Zone0 Pile A");
}

TEST_F(ZoneContent, AZoneWithAThresholdThatIsNoNumberIsNamedWithItsFileAndObject) {
  std::string text = kZoneScene;
  const std::string thresholds = "[30, 60, 90]";
  text.replace(text.find(thresholds), thresholds.size(), R"([30, "sixty", 90])");
  Write("scenes/Mine.json", text);
  Write("templates/Key.json", R"({"components": []})");
  ASSERT_THAT(library.Load(folder.string()), ElementsAre());
  const std::vector<std::string> errors = library.LoadScene("Mine", scene);
  EXPECT_THAT(errors, testing::Contains(testing::HasSubstr("scenes/Mine.json: /Zone0: Zone.keyDropPercent")));
  EXPECT_EQ(scene.FindObjectOfType<Zone>(), nullptr) << "nothing is built from a scene with errors";
}

}  // namespace
