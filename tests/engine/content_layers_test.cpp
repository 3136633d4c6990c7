// The content's layers file: layer names, and the layers that list what they touch, which set the
// physics' collision matrix (solid and trigger contacts alike).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/content/content_library.h"
#include "engine/core/statics.h"
#include "engine/physics/layer_mask.h"
#include "engine/physics/physics.h"
#include "tests/engine/content_test_support.h"

namespace {

using Engine::LayerMask;
using Engine::Physics;
using testing::IsEmpty;

// Checks a throwaway folder holding only this layers.json and returns the errors found. The folder
// goes away on return, but the layer names and the collision matrix are static state that stays,
// and that is what the tests look at afterwards.
std::vector<std::string> LoadLayers(const std::string& layers) {
  ContentTest::Folder folder;
  folder.WriteAll({{"layers.json", layers}});
  return Engine::CheckContent(folder.Path());
}

// Asks about layers by name, so a wrong answer can come from the name table as well as from the
// matrix.
bool Touch(const char* a, const char* b) {
  return Physics::LayersCollide(LayerMask::NameToLayer(a), LayerMask::NameToLayer(b));
}

struct PairCase {
  const char* a;
  const char* b;
  bool touch;
};

// Asks each pair in both orders, because contact has no direction and a list written on one side
// only must still set both halves of the matrix. Failures are EXPECTs, so one run reports every
// wrong pair.
void ExpectPairs(const std::vector<PairCase>& cases) {
  for (const PairCase& c : cases) {
    EXPECT_EQ(Touch(c.a, c.b), c.touch) << c.a << " and " << c.b;
    EXPECT_EQ(Touch(c.b, c.a), c.touch) << c.b << " and " << c.a << " (the other way)";
  }
}

// Pickup lists only Player, so it loses Ground, Default, Sensor and even other Pickups, while
// Ground and Player, written as plain numbers, keep touching each other. Sensor's list can only
// work if names are looked up after the whole file has been read.
TEST(ContentLayersTest, ALayerThatListsWhatItTouchesTouchesNothingElse) {
  // Sensor names Block, written after it.
  ASSERT_THAT(LoadLayers(R"({"Ground": 8, "Player": 11,
                            "Pickup": {"layer": 13, "touches": ["Player"]},
                            "Sensor": {"layer": 14, "touches": ["Block"]}, "Block": 9})"),
              IsEmpty());
  EXPECT_EQ(LayerMask::NameToLayer("Pickup"), 13);
  ExpectPairs({
      {"Pickup", "Player", true},
      {"Pickup", "Ground", false},
      {"Pickup", "Pickup", false},
      {"Pickup", "Default", false},
      {"Pickup", "Sensor", false},
      {"Sensor", "Block", true},
      {"Sensor", "Player", false},
      {"Ground", "Block", true},
      {"Player", "Ground", true},
      {"Player", "Player", true},
  });
}

// A lists B, but B lists only C, so A and B do not touch. C is a plain number and refuses nobody,
// so B's list alone decides B and C. A layer touches itself only if it lists itself, as A does and
// B does not.
TEST(ContentLayersTest, APairTouchesOnlyWhenNeitherSideLeavesItOut) {
  ASSERT_THAT(LoadLayers(R"({"A": {"layer": 8, "touches": ["B", "A"]},
                            "B": {"layer": 9, "touches": ["C"]}, "C": 10})"),
              IsEmpty());
  ExpectPairs({
      {"A", "B", false},
      {"A", "A", true},
      {"A", "C", false},
      {"B", "C", true},
      {"B", "B", false},
      {"C", "C", true},
  });
}

// No reset happens between the two loads, so the second one must switch Pickup and Ground back on
// after the first switched them off.
TEST(ContentLayersTest, LoadingAgainSetsTheListedLayersAfresh) {
  ASSERT_THAT(LoadLayers(R"({"Ground": 8, "Player": 11,
                            "Pickup": {"layer": 13, "touches": ["Player"]}})"),
              IsEmpty());
  // Without this check the later true could just be a pair that was never switched off.
  ASSERT_FALSE(Touch("Pickup", "Ground"));
  ASSERT_THAT(LoadLayers(R"({"Ground": 8, "Player": 11,
                            "Pickup": {"layer": 13, "touches": ["Player", "Ground"]}})"),
              IsEmpty());
  ExpectPairs({{"Pickup", "Ground", true}, {"Pickup", "Player", true}, {"Pickup", "Default", false}});
}

// Errors are compared as whole lists. The second case has two bad entries and expects both
// messages, so the first must not end the reading of the list.
TEST(ContentLayersTest, BadTouchListsAreNamedAndChangeNoContact) {
  const struct {
    const char* what;
    const char* layers;
    std::vector<std::string> errors;
  } cases[] = {
      {"a name instead of a list", R"({"Player": 11, "Pickup": {"layer": 13, "touches": "Player"}})",
       {R"(layers.json: Pickup.touches: lists layer names, as ["Player"], not the text "Player")"}},
      {"a layer nobody named", R"({"Player": 11, "Pickup": {"layer": 13, "touches": ["Playr", 11]}})",
       {"layers.json: Pickup.touches: no layer is named 'Playr'",
        "layers.json: Pickup.touches: lists layer names, not the number 11"}},
      {"a misspelt key", R"({"Player": 11, "Pickup": {"layer": 13, "touch": ["Player"]}})",
       {R"(layers.json: Pickup: unknown key 'touch' (a layer is written as its number, or as {"layer": 13, "touches": ["Player"]}))"}},
      {"no number", R"({"Player": 11, "Pickup": {"touches": ["Player"]}})",
       {R"(layers.json: Pickup: a layer is written as its number, or as {"layer": 13, "touches": ["Player"]})"}},
  };
  for (const auto& c : cases) {
    // Clears the static layer state, so contacts switched off by an earlier test or case cannot
    // show up here.
    Engine::Statics::ResetAll();
    EXPECT_EQ(LoadLayers(c.layers), c.errors) << c.what;
    // Walks the matrix by number to cover layers the file never names too. ASSERT stops at the
    // first wrong pair instead of flooding the output.
    for (int a = 0; a < LayerMask::kLayerCount; ++a) {
      for (int b = 0; b < LayerMask::kLayerCount; ++b) {
        ASSERT_TRUE(Physics::LayersCollide(a, b)) << c.what << ": " << a << " and " << b;
      }
    }
  }
}

}  // namespace
