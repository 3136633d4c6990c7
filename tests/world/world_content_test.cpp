// A mining level written as content: the block template and a terrain scene in JSON, the
// diagram as a PNG, read through the content library with the world's registered components.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "engine/content/content_library.h"
#include "tests/world/world_content_fixture.h"
#include "world/mining_block.h"
#include "world/mining_terrain.h"

namespace {

using Lodestride::MiningBlock;
using Lodestride::MiningTerrain;
using testing::ElementsAre;

// The diagram's local x of 1.5 matters: PileA stays at the origin and the picture is 4 pixels
// wide, so at one unit per pixel the columns sit at x 0, 1, 2 and 3. That is where the west limit
// of 0 expected below comes from.
constexpr const char* kScene = R"({"name": "Mine", "objects": [
  {"name": "PileA", "components": [{"type": "MiningTerrain", "diagram": "./Diagram", "forceOldSavingSystem": false}],
   "children": [{"name": "Diagram", "position": [1.5, 0, 0],
                 "components": [{"type": "SpriteRenderer", "sprite": "@images/PileA"}]}]},
  {"name": "Volume", "components": [{"type": "MiningTerrainTrigger"}, {"type": "MiningBlockSettings"}]}
]})";

using WorldContent = TestSupport::WorldContentFixture;

TEST_F(WorldContent, ATerrainSceneAndTheBlockTemplateLoadAndStream) {
  // The file has to be on disk before Load is given the folder.
  Write("scenes/Mine.json", kScene);
  ASSERT_THAT(library.Load(folder.string()), ElementsAre());
  Engine::SceneObject* blockBase = library.FindTemplate("MiningBlockBase");
  ASSERT_NE(blockBase, nullptr);
  blockBase->GetComponent<MiningBlock>()->oreTable = &oreTable;  // the ore table is not content yet
  ASSERT_THAT(library.LoadScene("Mine", scene), ElementsAre());
  auto* terrain = scene.FindObjectOfType<MiningTerrain>();
  ASSERT_NE(terrain, nullptr);
  // The picture's last column is palette, not blocks. The other three columns hold RB., BRB and
  // RRB, which makes 2 + 3 + 3 = 8.
  EXPECT_EQ(terrain->NumberOfBlocks(), 8) << "read from the PNG at creation";
  EXPECT_FLOAT_EQ(terrain->westLimit, 0.0f);
  ASSERT_EQ(terrain->StatesByZ().size(), 3u);
  ASSERT_EQ(terrain->StatesByZ()[1].states.size(), 3u);
  // The middle row reads B, R, B from the west, so its third state is blue, the second ore.
  EXPECT_EQ(terrain->StatesByZ()[1].states[2].OreType(), "Ore02");

  // The content template stands in for the block pool's template: its copies point at their own
  // parts, through the described references.
  Engine::SceneObject& copy = scene.Instantiate(*blockBase);
  MiningBlock& block = *copy.GetComponent<MiningBlock>();
  ASSERT_TRUE(block.blockObject);
  EXPECT_EQ(block.blockObject->Parent(), &copy.GetTransform());
  EXPECT_EQ(block.TopObjRenderer()->Owner().GetTransform().Parent(), &copy.GetTransform());
  ASSERT_EQ(block.randomTopObjs.size(), 2u);
  // The material is a shared asset: the copy refers to the library's own one, unlike the parts,
  // which belong to each copy.
  EXPECT_EQ(block.randomTopObjs[1].material0.Get(), library.Find<Engine::Material>("materials/Crack"));
  block.SetAsBlock("Ore01");
  // Ore01 has 10 hit points in the fixture, so a hit of 4 leaves 6 / 10 = 0.6. The body shrinks to
  // that height and the top piece, which started at 1, comes down with it.
  block.GetHit(4.0, {}, {});
  EXPECT_FLOAT_EQ(block.blockObject->LocalScale().y, 0.6f);
  EXPECT_FLOAT_EQ(block.topObject->LocalPosition().y, 0.6f);
}

TEST_F(WorldContent, AWrongFieldInATerrainIsNamedWithItsFileAndObject) {
  Write("scenes/Mine.json", R"({"name": "Mine", "objects": [
    {"name": "PileA", "components": [{"type": "MiningTerrain", "forceOldSavingSystem": "yes", "diagram": "./Nowhere"}]},
    {"name": "PileB", "components": [{"type": "MiningTerian"}]}]})");
  // Loading the folder reports nothing, although the scene in it is wrong: its components are
  // checked when the scene itself is loaded.
  ASSERT_THAT(library.Load(folder.string()), ElementsAre());
  const std::vector<std::string> errors = library.LoadScene("Mine", scene);
  // One error for the text given to a bool, one for the path to a child that does not exist, one
  // for the misspelt type. A mistake does not stop the reading, so all three come back together,
  // and the checks below accept them in any order.
  ASSERT_EQ(errors.size(), 3u);
  EXPECT_THAT(errors, testing::Contains(testing::AllOf(testing::HasSubstr("scenes/Mine.json: /PileA"),
                                                       testing::HasSubstr("forceOldSavingSystem"))));
  EXPECT_THAT(errors, testing::Contains(testing::AllOf(testing::HasSubstr("/PileA"), testing::HasSubstr("diagram"))));
  EXPECT_THAT(errors, testing::Contains(testing::HasSubstr("unknown component type 'MiningTerian'")));
  EXPECT_EQ(scene.FindObjectOfType<MiningTerrain>(), nullptr) << "nothing is built from a scene with errors";
}

}  // namespace
