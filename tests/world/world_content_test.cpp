// A mining level written as content: the block template and a terrain scene in JSON, the
// diagram as a PNG, a zone over its terrains with its key template, read through the content
// library with the world's registered components.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include "engine/content/content_library.h"
#include "engine/content/engine_components.h"
#include "level/zone.h"
#include "miner/miner_components.h"
#include "tests/world/world_fixture.h"
#include "world/world_components.h"

namespace {

namespace fs = std::filesystem;
using Lodestride::MiningBlock;
using Lodestride::MiningTerrain;
using Lodestride::Zone;
using testing::ElementsAre;

constexpr const char* kBlockTemplate = R"({
  "components": [{"type": "MiningBlock", "blockObject": "./Body", "topObject": "./Top",
                  "topObjMeshFilter": "./Top", "topObjRenderer": "./Top", "blockRenderer": "./Body",
                  "topObjectHeight": 1.0,
                  "randomTopObjs": [{"mesh": "@Cube"}, {"mesh": "@Quad", "material0": "@materials/Crack"}]}],
  "children": [
    {"name": "Body", "components": [{"type": "MeshFilter", "mesh": "@Cube"}, {"type": "MeshRenderer"}]},
    {"name": "Top", "position": [0, 1, 0],
     "components": [{"type": "MeshFilter", "mesh": "@Cube"}, {"type": "MeshRenderer"}]}
  ]
})";

constexpr const char* kScene = R"({"name": "Mine", "objects": [
  {"name": "PileA", "components": [{"type": "MiningTerrain", "diagram": "./Diagram", "forceOldSavingSystem": false}],
   "children": [{"name": "Diagram", "position": [1.5, 0, 0],
                 "components": [{"type": "SpriteRenderer", "sprite": "@images/PileA"}]}]},
  {"name": "Volume", "components": [{"type": "MiningTerrainTrigger"}, {"type": "MiningBlockSettings"}]}
]})";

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

std::string Png(const Engine::Image& image) {
  std::vector<Engine::Color32> topRowFirst;
  for (int y = image.height - 1; y >= 0; --y) {
    for (int x = 0; x < image.width; ++x) topRowFirst.push_back(image.At(x, y));
  }
  std::string bytes;
  const auto append = [](void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
  };
  stbi_write_png_to_func(append, &bytes, image.width, image.height, 4, topRowFirst.data(), image.width * 4);
  return bytes;
}

class WorldContent : public TestSupport::WorldFixture {
 protected:
  fs::path folder = fs::path(testing::TempDir()) / ("lodestride_world_" + std::to_string(::getpid()));
  Engine::ContentLibrary library;

  WorldContent() {
    fs::remove_all(folder);
    Write("templates/MiningBlockBase.json", kBlockTemplate);
    Write("assets/materials/Crack.json", R"({"type": "Material"})");
    Write("images/PileA.png", Png(TestSupport::Picture({"RB.R", "BRBR", "RRBB"})));
  }
  ~WorldContent() override { fs::remove_all(folder); }

  void Write(const std::string& file, const std::string& text) const {
    fs::create_directories((folder / file).parent_path());
    std::ofstream(folder / file, std::ios::binary) << text;
  }
};

TEST_F(WorldContent, ATerrainSceneAndTheBlockTemplateLoadAndStream) {
  Write("scenes/Mine.json", kScene);
  ASSERT_THAT(library.Load(folder.string()), ElementsAre());
  Engine::SceneObject* blockBase = library.FindTemplate("MiningBlockBase");
  ASSERT_NE(blockBase, nullptr);
  blockBase->GetComponent<MiningBlock>()->oreTable = &oreTable;  // the ore table is not content yet
  ASSERT_THAT(library.LoadScene("Mine", scene), ElementsAre());
  auto* terrain = scene.FindObjectOfType<MiningTerrain>();
  ASSERT_NE(terrain, nullptr);
  EXPECT_EQ(terrain->NumberOfBlocks(), 8) << "read from the PNG at creation";
  EXPECT_FLOAT_EQ(terrain->westLimit, 0.0f);
  ASSERT_EQ(terrain->StatesByZ().size(), 3u);
  ASSERT_EQ(terrain->StatesByZ()[1].states.size(), 3u);
  EXPECT_EQ(terrain->StatesByZ()[1].states[2].OreType(), "Ore02");

  // The content template stands in for the block pool's template: its copies point at their own
  // parts, through the described references.
  Engine::SceneObject& copy = scene.Instantiate(*blockBase);
  MiningBlock& block = *copy.GetComponent<MiningBlock>();
  ASSERT_TRUE(block.blockObject);
  EXPECT_EQ(block.blockObject->Parent(), &copy.GetTransform());
  EXPECT_EQ(block.TopObjRenderer()->Owner().GetTransform().Parent(), &copy.GetTransform());
  ASSERT_EQ(block.randomTopObjs.size(), 2u);
  EXPECT_EQ(block.randomTopObjs[1].material0.Get(), library.Find<Engine::Material>("materials/Crack"));
  block.SetAsBlock("Ore01");
  block.GetHit(4.0, {}, {});
  EXPECT_FLOAT_EQ(block.blockObject->LocalScale().y, 0.6f);
  EXPECT_FLOAT_EQ(block.topObject->LocalPosition().y, 0.6f);
}

TEST_F(WorldContent, AWrongFieldInATerrainIsNamedWithItsFileAndObject) {
  Write("scenes/Mine.json", R"({"name": "Mine", "objects": [
    {"name": "PileA", "components": [{"type": "MiningTerrain", "forceOldSavingSystem": "yes", "diagram": "./Nowhere"}]},
    {"name": "PileB", "components": [{"type": "MiningTerian"}]}]})");
  ASSERT_THAT(library.Load(folder.string()), ElementsAre());
  const std::vector<std::string> errors = library.LoadScene("Mine", scene);
  ASSERT_EQ(errors.size(), 3u);
  EXPECT_THAT(errors, testing::Contains(testing::AllOf(testing::HasSubstr("scenes/Mine.json: /PileA"),
                                                       testing::HasSubstr("forceOldSavingSystem"))));
  EXPECT_THAT(errors, testing::Contains(testing::AllOf(testing::HasSubstr("/PileA"), testing::HasSubstr("diagram"))));
  EXPECT_THAT(errors, testing::Contains(testing::HasSubstr("unknown component type 'MiningTerian'")));
  EXPECT_EQ(scene.FindObjectOfType<MiningTerrain>(), nullptr) << "nothing is built from a scene with errors";
}

TEST_F(WorldContent, AZoneBindsItsFieldsAndCountsTheTerrainsBelowIt) {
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

TEST_F(WorldContent, AZoneWithAThresholdThatIsNoNumberIsNamedWithItsFileAndObject) {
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
