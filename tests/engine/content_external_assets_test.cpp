// Assets the game makes itself (its economy tables, read from sheets) added to a content library
// before Load: content names them like the folder's own, they outlive reloads, and a folder file
// or a second addition under the same name and type is refused.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/content/content_library.h"
#include "engine/core/log.h"
#include "tests/engine/content_test_support.h"

namespace ExternalAssetsTest {

/// Shaped like a game table: an asset type no content file may write, reached only by reference.
class PriceTable : public Engine::Asset {
 public:
  double firstPrice = 0.0;
};

class Shop : public Engine::Behaviour {
 public:
  Engine::Ref<PriceTable> prices;
  Engine::Ref<Engine::Material> sign;

  static void Describe(Engine::Describer<Shop>& d) {
    d.Field("prices", &Shop::prices);
    d.Field("sign", &Shop::sign);
  }
};

}  // namespace ExternalAssetsTest

namespace {

using ExternalAssetsTest::PriceTable;
using ExternalAssetsTest::Shop;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

constexpr const char* kShopScene = R"({"name": "Town", "objects": [
  {"name": "Shop", "components": [{"type": "TestShop", "prices": "@economy/Prices", "sign": "@materials/Sign"}]}
]})";

class ContentExternalAssetsTest : public testing::Test {
 protected:
  void SetUp() override {
    Engine::ComponentRegistry::Register<Shop>("TestShop");
    folder.Write("scenes/Town.json", kShopScene);
    prices.firstPrice = 25.0;
  }

  /// Adds the caller-kept table and a library-kept material, as the game does before Load.
  void AddGameAssets() {
    ASSERT_TRUE(library.AddAsset("economy/Prices", prices));
    auto sign = std::make_unique<Engine::Material>();
    sign->color = Engine::Color{1.0f, 0.5f, 0.0f, 1.0f};
    ASSERT_TRUE(library.AddAsset("materials/Sign", std::move(sign)));
  }

  Shop* LoadTown() {
    EXPECT_THAT(library.LoadScene("Town", scene), IsEmpty());
    return scene.FindObjectOfType<Shop>();
  }

  ContentTest::Folder folder;
  PriceTable prices;
  Engine::ContentLibrary library;
  Engine::Scene scene{"Town"};
};

TEST_F(ContentExternalAssetsTest, ContentNamesGameAssetsLikeItsOwn) {
  AddGameAssets();
  ASSERT_THAT(library.Load(folder.Path()), IsEmpty());
  EXPECT_EQ(prices.Name(), "economy/Prices") << "the asset takes the name it was added under";
  EXPECT_EQ(library.Find<PriceTable>("economy/Prices"), &prices);
  Engine::Material* sign = library.Find<Engine::Material>("materials/Sign");
  ASSERT_NE(sign, nullptr);
  EXPECT_FLOAT_EQ(sign->color.g, 0.5f);

  Shop* shop = LoadTown();
  ASSERT_NE(shop, nullptr);
  EXPECT_EQ(shop->prices.Get(), &prices);
  EXPECT_DOUBLE_EQ(shop->prices->firstPrice, 25.0);
  EXPECT_EQ(shop->sign.Get(), sign);
}

TEST_F(ContentExternalAssetsTest, GameAssetsStayThroughAReload) {
  AddGameAssets();
  ASSERT_THAT(library.Load(folder.Path()), IsEmpty());
  ASSERT_THAT(library.Load(folder.Path()), IsEmpty());
  Shop* shop = LoadTown();
  ASSERT_NE(shop, nullptr);
  EXPECT_EQ(shop->prices.Get(), &prices);
  EXPECT_NE(shop->sign.Get(), nullptr) << "the library keeps the material it was given";
}

TEST_F(ContentExternalAssetsTest, AFolderAssetOfTheSameNameAndTypeIsADuplicate) {
  AddGameAssets();
  folder.Write("assets/materials/Sign.json", R"({"type": "Material", "color": "#00ff00"})");
  // Another type under the same name is no clash, as an image's Texture and Sprite share one.
  folder.Write("assets/economy/Prices.json", R"({"type": "Material"})");
  EXPECT_THAT(library.Load(folder.Path()),
              ElementsAre("assets/materials/Sign.json: there is already a Material named 'materials/Sign'"));
  EXPECT_FLOAT_EQ(library.Find<Engine::Material>("materials/Sign")->color.g, 0.5f)
      << "the game's own material is the one kept";
}

TEST_F(ContentExternalAssetsTest, AddingTheSameNameAndTypeTwiceIsRefused) {
  AddGameAssets();
  PriceTable other;
  EXPECT_FALSE(library.AddAsset("economy/Prices", other));
  EXPECT_TRUE(Engine::Log::Contains("there is already a PriceTable named 'economy/Prices'"));
  EXPECT_TRUE(other.Name().empty()) << "a refused asset is left as it was";
  EXPECT_FALSE(library.AddAsset("materials/Sign", std::make_unique<Engine::Material>()));
  ASSERT_THAT(library.Load(folder.Path()), IsEmpty());
  EXPECT_EQ(library.Find<PriceTable>("economy/Prices"), &prices);
}

TEST_F(ContentExternalAssetsTest, AGameAssetOfTheWrongTypeIsNamedInTheError) {
  AddGameAssets();
  folder.Write("scenes/Town.json", R"({"name": "Town", "objects": [
    {"name": "Shop", "components": [{"type": "TestShop", "sign": "@economy/Prices"}]}]})");
  ASSERT_THAT(library.Load(folder.Path()), IsEmpty());
  EXPECT_THAT(library.LoadScene("Town", scene),
              ElementsAre(HasSubstr("the asset 'economy/Prices' is a PriceTable, not a Material")));
}

}  // namespace
