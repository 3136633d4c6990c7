// Named layers, masks and the layer-collision matrix.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/log.h"
#include "engine/core/statics.h"
#include "engine/physics/layer_mask.h"
#include "engine/physics/physics.h"

namespace {

using Engine::LayerMask;
using Engine::Log;
using Engine::Physics;

TEST(LayerMaskTest, EngineLayersCarryTheirNamesBothWays) {
  const struct {
    int layer;
    const char* name;
  } cases[] = {
      {0, "Default"}, {1, "TransparentFX"}, {2, "Ignore Raycast"}, {4, "Water"}, {5, "UI"}};
  // A row passes only if the lookup works from name to number and from number to name.
  for (const auto& c : cases) {
    EXPECT_EQ(LayerMask::NameToLayer(c.name), c.layer) << c.name;
    EXPECT_EQ(LayerMask::LayerToName(c.layer), c.name) << c.layer;
  }
  // A valid layer without a name and a number out of range give the same empty string, so the
  // result alone does not tell them apart.
  EXPECT_EQ(LayerMask::LayerToName(3), "");
  EXPECT_EQ(LayerMask::LayerToName(32), "");
  EXPECT_EQ(LayerMask::LayerToName(-1), "");
  // Other tests name a layer "Block", so this holds only while names do not carry over from one
  // test to the next.
  EXPECT_EQ(LayerMask::NameToLayer("Block"), -1);
  EXPECT_EQ(LayerMask::NameToLayer(""), -1) << "unnamed layers are not found by the empty name";
}

TEST(LayerMaskTest, ContentNamesLayersAndMasksPickThem) {
  ASSERT_TRUE(LayerMask::SetLayerName(8, "Ground"));
  ASSERT_TRUE(LayerMask::SetLayerName(9, "Block"));
  ASSERT_TRUE(LayerMask::SetLayerName(31, "Mountain"));
  EXPECT_EQ(LayerMask::NameToLayer("Block"), 9);
  // Each name adds the bit 1 << layer, here 256 + 512 = 768. The order of the names does not
  // matter, and layer 0 adds the value 1.
  EXPECT_EQ(LayerMask::GetMask({"Ground", "Block"}), (1 << 8) | (1 << 9));
  EXPECT_EQ(LayerMask::GetMask(std::vector<std::string>{"Block", "Default"}), (1 << 9) | 1);
  const LayerMask mountain = LayerMask::GetMask({"Mountain"});
  EXPECT_TRUE(mountain.Contains(31)) << "the sign bit is layer 31";
  EXPECT_FALSE(mountain.Contains(30));
  // Even the full mask holds only layers 0..31. The range has to be tested before shifting, since
  // shifting a 32-bit int by 32 or by -1 is undefined.
  EXPECT_FALSE(LayerMask(LayerMask::kAllLayers).Contains(32));
  EXPECT_FALSE(LayerMask(LayerMask::kAllLayers).Contains(-1));
  EXPECT_FALSE(LayerMask(LayerMask::kDefaultRaycastLayers).Contains(2));
  EXPECT_EQ(Log::Count(Engine::LogLevel::Warning), 0);
}

TEST(LayerMaskTest, MaskLeavesOutAnUnknownNameAndSaysWhich) {
  ASSERT_TRUE(LayerMask::SetLayerName(9, "Block"));
  // The misspelt name adds no bit, but the known one still counts.
  EXPECT_EQ(LayerMask::GetMask({"Block", "Blok"}), 1 << 9);
  EXPECT_TRUE(Log::Contains("Layer \"Blok\" is not named; left out of the mask"));
}

TEST(LayerMaskTest, RefusedNamesAreLoggedAndChangeNothing) {
  ASSERT_TRUE(LayerMask::SetLayerName(8, "Ground"));
  const struct {
    int layer;
    const char* name;
    const char* error;
  } cases[] = {
      {40, "Block", "Layer 40 is outside 0..31; cannot name it \"Block\""},
      {-1, "Block", "Layer -1 is outside 0..31"},
      {4, "Block", "Layer 4 is the engine's \"Water\"; cannot rename it \"Block\""},
      {0, "", "Layer 0 is the engine's \"Default\""},
      {9, "Ground", "Layer name \"Ground\" is already layer 8; cannot give it to layer 9"},
  };
  for (const auto& c : cases) {
    // Emptied for each row, so that a message from an earlier row cannot satisfy the check below.
    Log::Clear();
    EXPECT_FALSE(LayerMask::SetLayerName(c.layer, c.name)) << c.error;
    EXPECT_TRUE(Log::Contains(c.error)) << c.error;
  }
  // The refusals must leave the table as it was: engine names intact, "Ground" still on 8 and
  // layer 9 unnamed.
  EXPECT_EQ(LayerMask::LayerToName(4), "Water");
  EXPECT_EQ(LayerMask::LayerToName(0), "Default");
  EXPECT_EQ(LayerMask::NameToLayer("Ground"), 8);
  EXPECT_EQ(LayerMask::LayerToName(9), "");
}

TEST(LayerMaskTest, ContentLayerCanBeRenamedAndCleared) {
  ASSERT_TRUE(LayerMask::SetLayerName(8, "Ground"));
  ASSERT_TRUE(LayerMask::SetLayerName(8, "Ground")) << "naming a layer what it is already is fine";
  ASSERT_TRUE(LayerMask::SetLayerName(8, "Floor"));
  // Renaming frees the old name at once, as a layer holds one name at a time.
  EXPECT_EQ(LayerMask::NameToLayer("Ground"), -1);
  // An empty name clears a content layer, although the same call on an engine layer is refused.
  ASSERT_TRUE(LayerMask::SetLayerName(8, ""));
  EXPECT_EQ(LayerMask::LayerToName(8), "");
}

TEST(LayerMaskTest, NamesAndMatrixResetWithStatics) {
  ASSERT_TRUE(LayerMask::SetLayerName(8, "Ground"));
  Physics::IgnoreLayerCollision(8, 9);
  // Drops content names and ignored pairs, while the engine's own names are there again
  // afterwards.
  Engine::Statics::ResetAll();
  EXPECT_EQ(LayerMask::NameToLayer("Ground"), -1);
  EXPECT_EQ(LayerMask::NameToLayer("Water"), 4);
  EXPECT_TRUE(Physics::LayersCollide(8, 9));
}

TEST(LayerCollisionTest, IgnoringAPairWorksBothWaysAndOnlyForThatPair) {
  // Without any call, all 1024 ordered pairs collide; the checks below rely on this starting
  // state.
  for (int a = 0; a < 32; ++a) {
    for (int b = 0; b < 32; ++b) ASSERT_TRUE(Physics::LayersCollide(a, b)) << a << "," << b;
  }
  Physics::IgnoreLayerCollision(8, 31);
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(8, 31));
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(31, 8));
  EXPECT_TRUE(Physics::LayersCollide(8, 8));
  EXPECT_TRUE(Physics::LayersCollide(31, 31));
  EXPECT_TRUE(Physics::LayersCollide(8, 30));
  // Passing false lifts the ban, and naming the pair in the opposite order reaches the same entry.
  Physics::IgnoreLayerCollision(31, 8, false);
  EXPECT_TRUE(Physics::LayersCollide(8, 31));
  Physics::IgnoreLayerCollision(7, 7);
  EXPECT_FALSE(Physics::LayersCollide(7, 7)) << "a layer can ignore itself";
}

TEST(LayerCollisionTest, LayersOutsideTheRangeAreRefused) {
  Physics::IgnoreLayerCollision(3, 32);
  EXPECT_TRUE(Log::Contains("IgnoreLayerCollision(3, 32): layers are 0..31"));
  EXPECT_FALSE(Physics::GetIgnoreLayerCollision(3, 32));
  // Goes through the whole row of layer 3, because an index of 32 that wrapped around would show
  // as some other layer being ignored.
  for (int b = 0; b < 32; ++b) EXPECT_TRUE(Physics::LayersCollide(3, b));
}

}  // namespace
