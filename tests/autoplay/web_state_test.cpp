// The page's view of the player's standing (WebStateJson) read off the shipped level: every key
// is there from the first frame, each number is the one the game holds, and after a few minutes
// of the bot's play it still agrees with what a restart would give back. Also what the page
// takes from the content to draw the canvas: its style sheets and the sprites' picture files.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "app/game_content.h"
#include "app/sim_runner.h"
#include "app/web_state.h"
#include "economy/building_idle_miner.h"
#include "economy/building_stack_capacity.h"
#include "economy/building_tool_upgrade.h"
#include "economy/currency_manager.h"
#include "engine/core/scene.h"
#include "engine/core/statics.h"
#include "engine/core/time.h"
#include "miner/miner.h"

namespace {

using Lodestride::SimRunner;
using nlohmann::json;
using testing::IsEmpty;

const std::string kContent = LODESTRIDE_SOURCE_DIR "/content";
// A key added to WebStateJson has to be added here too, because ExpectEveryKey compares the number
// of keys as well as their names.
const char* const kKeys[] = {"coins",         "carried",     "capacity",         "pickaxe_level",
                             "stack_level",   "idle_miner_level", "pickaxe_price", "stack_price",
                             "idle_miner_price", "zone",     "saved_zone",       "game_seconds",
                             "miner"};

void ExpectEveryKey(const json& state) {
  // The size check catches an extra key and the loop catches an absent one, so together they ask
  // for exactly these 13 keys.
  EXPECT_EQ(state.size(), std::size(kKeys)) << state.dump();
  for (const char* key : kKeys) EXPECT_TRUE(state.contains(key)) << key << " in " << state.dump();
}

// Each test gets its own SimRunner, started but not yet told to play, so a test that needs the bot
// to move calls Play itself.
class WebState : public testing::Test {
 protected:
  void SetUp() override {
    Lodestride::SimOptions options;
    options.content = kContent;
    options.saveDir.clear();
    runner = std::make_unique<SimRunner>(options);
    // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use runner
    // and miner without checking them again.
    ASSERT_THAT(runner->Start(), IsEmpty());
    miner = runner->Level().FindObjectOfType<Lodestride::Miner>();
    ASSERT_NE(miner, nullptr);
  }

  json State() { return json::parse(Lodestride::WebStateJson(runner->Level())); }

  // The type and size are asserted before the elements are indexed. A failed ASSERT leaves this
  // helper but not the test that called it, which is why the callers use it as their last step.
  void ExpectMinerAt(const json& state) const {
    const Engine::Vector3 at = miner->Owner().GetTransform().Position();
    ASSERT_TRUE(state["miner"].is_array()) << state.dump();
    ASSERT_EQ(state["miner"].size(), 3u);
    EXPECT_FLOAT_EQ(state["miner"][0].get<float>(), at.x);
    EXPECT_FLOAT_EQ(state["miner"][1].get<float>(), at.y);
    EXPECT_FLOAT_EQ(state["miner"][2].get<float>(), at.z);
  }

  std::unique_ptr<SimRunner> runner;
  // A plain pointer to an object of runner's level, so it must not be used once runner is reset or
  // replaced.
  Lodestride::Miner* miner = nullptr;
};

TEST_F(WebState, AFreshGameShowsEveryKeyWithTheGamesOwnNumbers) {
  const json state = State();
  ExpectEveryKey(state);
  // The comparison is exact, so the JSON text has to carry the double without rounding it.
  EXPECT_EQ(state["coins"].get<double>(), Lodestride::CurrencyManager::Currency());
  EXPECT_EQ(state["carried"], 0);
  EXPECT_GT(state["capacity"].get<int>(), 0);
  EXPECT_EQ(state["capacity"], miner->currentCapacity);
  EXPECT_EQ(state["zone"], 0);
  EXPECT_EQ(state["saved_zone"], 0);
  EXPECT_EQ(state["game_seconds"].get<double>(), Engine::Time::GameTime());
  ExpectMinerAt(state);
}

TEST_F(WebState, AfterMinutesOfPlayItAgreesWithTheSavedStanding) {
  // Taken before Play so that the miner's starting position is still there to compare with at the
  // end.
  const json start = State();
  runner->Play(3 * SimRunner::kFramesPerMinute);
  const json state = State();
  const Lodestride::SimState game = runner->State();

  // Guards the equalities below: if the bot had carried nothing and bought nothing, they could
  // hold on zeros and prove little.
  EXPECT_GT(game.CarriedCount() + game.pickaxe.level + game.stack.level, 0) << "the bot played";
  EXPECT_EQ(state["coins"].get<double>(), game.coins);
  EXPECT_EQ(state["carried"], game.CarriedCount());
  EXPECT_EQ(state["capacity"], miner->currentCapacity);
  EXPECT_EQ(state["pickaxe_level"], game.pickaxe.level);
  EXPECT_EQ(state["stack_level"], game.stack.level);
  EXPECT_EQ(state["idle_miner_level"], game.idleMiner.level);
  EXPECT_EQ(state["saved_zone"], game.savedZone);
  // The page's clock and the runner's own count of seconds are compared with a tolerance of 0.05
  // s, not for equality.
  EXPECT_NEAR(state["game_seconds"].get<double>(), runner->GameSeconds(), 0.05);
  EXPECT_NE(state["miner"], start["miner"]) << "the miner walked";
  ExpectMinerAt(state);
}

// Each shared level and remaining price under its own key: a swap of two keys shows here.
TEST_F(WebState, EachSharedLevelAndPriceShowsUnderItsOwnKey) {
  // The two values are references to the buildings' shared statics, so assigning through a const
  // Case still changes the game's own value.
  struct Case {
    const char* level;
    Engine::StaticValue<int>& levelValue;
    const char* price;
    Engine::StaticValue<double>& priceValue;
  };
  using Lodestride::Building_IdleMiner;
  using Lodestride::Building_StackCapacity;
  using Lodestride::Building_ToolUpgrade;
  const Case cases[] = {
      {"pickaxe_level", Building_ToolUpgrade::sharedCurrentLevel, "pickaxe_price",
       Building_ToolUpgrade::sharedCurrentPrice},
      {"stack_level", Building_StackCapacity::sharedCurrentLevel, "stack_price", Building_StackCapacity::sharedCurrentPrice},
      {"idle_miner_level", Building_IdleMiner::sharedCurrentLevel, "idle_miner_price",
       Building_IdleMiner::sharedCurrentPrice}};
  // Each case gets numbers of its own: levels 11, 12 and 13, prices 100.5, 101.5 and 102.5. The
  // half shows a price cut to a whole number, and being exact in binary it can be compared with
  // EXPECT_EQ.
  for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) {
    cases[i].levelValue = 11 + i;
    cases[i].priceValue = 100.5 + i;
  }
  const json state = State();
  for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) {
    EXPECT_EQ(state[cases[i].level], 11 + i) << cases[i].level;
    EXPECT_EQ(state[cases[i].price], 100.5 + i) << cases[i].price;
  }
}

TEST(WebStateWithoutALevel, AnEmptySceneAnswersZerosAndNoMiner) {
  // The scene holds no miner, so the reader must cope with finding none: the key stays, with null
  // as its value. Levels, prices and game_seconds are checked here for presence, not for zero.
  Engine::Scene empty("Empty");
  empty.MakeActive();
  const json state = json::parse(Lodestride::WebStateJson(empty));
  ExpectEveryKey(state);
  for (const char* key : {"coins", "carried", "capacity", "zone", "saved_zone"}) EXPECT_EQ(state[key], 0) << key;
  EXPECT_TRUE(state["miner"].is_null());
}

TEST(WebContentForThePage, StyleSheetsInFileOrderAndTheBytesOfASpritesPicture) {
  Lodestride::GameContent content;
  ASSERT_THAT(content.Load(kContent), IsEmpty());
  const json sheets = json::parse(Lodestride::StyleSheetsJson(content.Library()));
  ASSERT_TRUE(sheets.is_array());
  ASSERT_FALSE(sheets.empty());
  EXPECT_EQ(sheets[0]["file"], "ui/base.css") << "the generic look comes before the widgets' own";
  for (size_t i = 0; i < sheets.size(); ++i) {
    EXPECT_FALSE(sheets[i]["text"].get<std::string>().empty()) << sheets[i]["file"];
    if (i > 0) {
      // Strictly less, so a file listed twice fails as well as one out of order.
      EXPECT_LT(sheets[i - 1]["file"].get<std::string>(), sheets[i]["file"].get<std::string>());
    }
  }

  const std::string sprite = "images/icons/OreIcon_Ore01";
  std::ifstream file(kContent + "/" + sprite + ".png", std::ios::binary);
  // Binary mode and stream-buffer iterators keep each byte, including whitespace and zeros, which
  // formatted reading would not.
  const std::string onDisk{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  // Shows that the file was opened and really is a PNG: an empty string would fail here instead of
  // being compared below. The hex escape ends at P, which is no hex digit, so the literal is four
  // bytes.
  ASSERT_EQ(onDisk.compare(0, 4, "\x89PNG"), 0);
  EXPECT_EQ(Lodestride::SpriteImageBytes(content.Library(), sprite), onDisk);
  EXPECT_EQ(Lodestride::SpriteImageBytes(content.Library(), "images/icons/NoSuchIcon"),
            std::nullopt);
  EXPECT_EQ(Lodestride::SpriteImageBytes(content.Library(), "materials/BlockEdge"), std::nullopt)
      << "a name of another kind of asset";
}

}  // namespace
