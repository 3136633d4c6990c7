// What the HUD shows of ores and coins just gained: the per-kind ore list and the ore total,
// both rebuilt from the saved stack exactly as the miner rebuilds its own and both following the
// stack, rows that close up when a kind runs out, and the coin pop-up, reached from the HUD and
// from below it, with or without a pop-up in the scene.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "economy/coin_punch_calls.h"
#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/store/memory_prefs_backend.h"
#include "engine/store/prefs.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_image.h"
#include "engine/view/render_assets.h"
#include "foundation/save_keys.h"
#include "foundation/save_system.h"
#include "miner/miner.h"
#include "tests/world/world_fixture.h"
#include "ui/coin_collected_on_ui.h"
#include "ui/ore_collected_on_ui.h"
#include "ui/ore_collected_view.h"
#include "ui/simple_ore_collected_on_ui.h"
#include "ui/ui_components.h"
#include "world/ore_sprites.h"

namespace {

using Engine::SceneObject;
using Lodestride::CoinCollectedOnUI;
using Lodestride::Miner;
using Lodestride::OreCollectedOnUI;
using Lodestride::OreCollectedView;
using Lodestride::SaveSystem;
using Lodestride::SimpleOreCollectedOnUI;
using testing::ElementsAreArray;
namespace SaveKeys = Lodestride::SaveKeys;

// Runs the real miner beside the two ore counters on the same saved stack and checks that they
// agree. MakeLevel stores the stack before it builds the level, since the components read it as
// they start. Rows then gives what the player sees, ListedKinds what the list tracks and
// MinerKinds what the miner carries. Later changes come either from the miner or from its static
// events raised by hand, which move the counters and leave the miner's stack alone. The coin
// pop-up has its own small fixture and is asked through two static routes.
constexpr float kDistance = 70.0f;
constexpr Engine::Vector2 kFirstRow{12.0f, -8.0f};

/// A shown row: the kind's icon, its count text and its place under the start point.
struct Row {
  std::string icon;
  std::string count;
  float y = 0.0f;
  // Comparing floats exactly works here because the places are whole numbers: -8, -78 and -148.
  bool operator==(const Row&) const = default;
};

// GoogleTest finds this by its name and argument type, so it must stay in the namespace of Row.
// Failures then print the row's values instead of raw bytes.
void PrintTo(const Row& row, std::ostream* out) {
  *out << "{" << row.icon << ", " << row.count << ", " << row.y << "}";
}

// Places count from 0 and go down from the template's own position: place 0 is at -8, place 1 at
// -8 - 70 = -78 and place 2 at -148.
Row RowAt(const std::string& ore, int count, int place) {
  return {"icons/" + ore, std::to_string(count), kFirstRow.y - kDistance * static_cast<float>(place)};
}

class OreCounters : public TestSupport::WorldFixture {
 protected:
  OreCounters() {
    Engine::Prefs::UseBackend(std::make_unique<Engine::MemoryPrefsBackend>());
    Lodestride::RegisterUiComponents();
    // Indexing the table is enough to add a kind with default values. Ore09 is left out on purpose
    // of the table, as the tests need one unknown kind.
    oreTable.definitionsDictionary["Ore03"];
    oreTable.definitionsDictionary["Ore04"];
    for (auto& [name, ore] : oreTable.definitionsDictionary) {
      // The path doubles as the sprite's name, which is what Rows reads back and RowAt expects.
      ore.hudSprite = "icons/" + name;
      auto sprite = std::make_unique<Engine::Sprite>(ore.hudSprite);
      // The registry gets a plain pointer while the fixture's assets keep ownership. The pointer
      // is taken before the move and stays valid, since moving a unique_ptr does not move the
      // sprite.
      Lodestride::OreSprites::Add(ore.hudSprite, sprite.get());
      assets.push_back(std::move(sprite));
    }
    MakeRowTemplate();
  }

  /// The two counters and the miner reading `saved` as their saved stack, made as a loaded
  /// scene makes them; the first frame runs.
  void MakeLevel(const std::string& saved = "") {
    // Must come before the components are made; a stack saved later would be missed when they
    // start.
    SaveSystem::SetString(SaveKeys::OresMined, saved);
    scene.BeginLoad();
    SceneObject& canvas = scene.CreateObject("Canvas");
    SceneObject& start = scene.CreateObject("OreList", &canvas.GetTransform());
    // The list's start point sits on the list's own object, and the rows are made as its children,
    // which is where Rows looks for them.
    startPosition = &start.AddComponent<Engine::RectTransform>();
    list = &start.AddComponent<OreCollectedOnUI>();
    list->oreTable = &oreTable;
    list->oreCountHudTemplate = rowTemplate;
    list->distance = kDistance;
    list->startPosition = startPosition;
    SceneObject& total = scene.CreateObject("OreTotal", &canvas.GetTransform());
    totalText = &total.AddComponent<Engine::Label>();
    // The total uses the same view type as a row but is given only a text, because it stands for
    // no single kind and has no icon.
    auto& view = total.AddComponent<OreCollectedView>();
    view.quantityText = totalText;
    counter = &total.AddComponent<SimpleOreCollectedOnUI>();
    counter->oreView = &view;
    counter->oreTable = &oreTable;
    miner = &AddStackMiner(scene.CreateObject("Miner"));
    // The fields above are filled in after AddComponent, so start-up has to wait for this call to
    // find them.
    scene.FinishLoad();
    Frames(1);
  }

  std::vector<Row> Rows() const {
    std::vector<Row> rows;
    for (const Engine::Transform* child : startPosition->GetTransform().Children()) {
      // A removed row can stay among the children for a while after it is destroyed. Skipping it
      // lets a test look straight after a removal without running a frame.
      if (!child->Owner().IsAlive()) continue;
      const auto* view = child->Owner().GetComponent<OreCollectedView>();
      const auto* rect = child->Owner().GetComponent<Engine::RectTransform>();
      const Engine::Sprite* icon = view->oreImage->sprite.Get();
      // A missing icon becomes an empty name, so the test fails with a readable row instead of
      // crashing.
      rows.push_back({icon != nullptr ? icon->Name() : "", view->quantityText->text, rect->anchoredPosition.y});
    }
    return rows;
  }
  /// The miner's carried ores by kind, in order of first appearance.
  std::vector<std::pair<std::string, int>> MinerKinds() const {
    std::vector<std::pair<std::string, int>> kinds;
    // The miner keeps runs, so a kind can come up more than once: Ore02 1, Ore01 2, Ore02 3 is
    // folded into Ore02 4, Ore01 2. The order is kept because the comparison with the list depends
    // on it.
    for (const Miner::OreRun& run : miner->CarriedOres()) {
      auto same = std::find_if(kinds.begin(), kinds.end(), [&](const auto& kind) { return kind.first == run.name; });
      if (same == kinds.end()) {
        kinds.emplace_back(run.name, run.count);
      } else {
        same->second += run.count;
      }
    }
    return kinds;
  }
  std::vector<std::pair<std::string, int>> ListedKinds() const {
    std::vector<std::pair<std::string, int>> kinds;
    for (const OreCollectedOnUI::TrackedOre& ore : list->Tracked()) kinds.emplace_back(ore.name, ore.count);
    return kinds;
  }
  /// The log's lines of `owner` with the owner taken off.
  static std::vector<std::string> LinesOf(const std::string& owner) {
    std::vector<std::string> lines;
    const std::string tag = "[" + owner + "] ";
    for (const Engine::LogLine& line : Engine::Log::Lines()) {
      // Searching backwards from position 0 can match only at the start of the line. The opening
      // bracket is part of the tag, so a line of SimpleOreCollectedOnUI is not taken for one of
      // OreCollectedOnUI.
      if (line.text.rfind(tag, 0) == 0) lines.push_back(line.text.substr(tag.size()));
    }
    return lines;
  }

  // MakeLevel fills the pointers below except rowTemplate; they are stale between
  // scene.DestroyAllObjects and the next MakeLevel.
  Engine::RectTransform* startPosition = nullptr;
  OreCollectedOnUI* list = nullptr;
  Engine::Label* totalText = nullptr;
  SimpleOreCollectedOnUI* counter = nullptr;
  Miner* miner = nullptr;
  // Lives among the templates and not in the scene, so it survives the clearing between cases and
  // is made only once.
  SceneObject* rowTemplate = nullptr;

 private:
  void MakeRowTemplate() {
    rowTemplate = &templates.CreateObject("OreCountRow");
    // The first row keeps this position, and the rows after it are placed downwards from it.
    rowTemplate->AddComponent<Engine::RectTransform>().anchoredPosition = kFirstRow;
    auto& view = rowTemplate->AddComponent<OreCollectedView>();
    // The view points to children of the template. A copied row must point to its own icon and
    // count instead, or the rows would all show the same text.
    view.oreImage = &templates.CreateObject("Icon", &rowTemplate->GetTransform()).AddComponent<Engine::UIImage>();
    view.quantityText = &templates.CreateObject("Count", &rowTemplate->GetTransform()).AddComponent<Engine::Label>();
  }
};

// ---- Rebuilt from the saved stack ------------------------------------------------------------

TEST_F(OreCounters, TheSavedStackIsReadExactlyAsTheMinerReadsIt) {
  struct Case {
    const char* saved;
    std::vector<Row> rows;
    const char* total;
    int warnings;
  };
  // A bad entry is skipped whole and costs one warning: in "Ore01,2,7;Ore03,1;" nothing of Ore01
  // is kept and the total is 1. A missing last semicolon and an empty save are both fine. A kind
  // that comes up twice is added to its first row, so 1 and 3 of Ore02 make 4.
  const std::vector<Case> cases = {
      {"Ore01,2;Ore03,1;", {RowAt("Ore01", 2, 0), RowAt("Ore03", 1, 1)}, "3", 0},
      {"Ore01,x;Ore02,3;", {RowAt("Ore02", 3, 0)}, "3", 1},
      {"Ore01,2;Ore02;Ore03,1;", {RowAt("Ore01", 2, 0), RowAt("Ore03", 1, 1)}, "3", 1},
      {"Ore01,2,7;Ore03,1;", {RowAt("Ore03", 1, 0)}, "1", 1},
      {"Ore09,4;Ore01,1;", {RowAt("Ore01", 1, 0)}, "1", 1},
      {"Ore01,2;Ore02,3", {RowAt("Ore01", 2, 0), RowAt("Ore02", 3, 1)}, "5", 0},
      {"Ore01,0;Ore02,1;", {RowAt("Ore02", 1, 0)}, "1", 1},
      {"Ore01,-3;Ore02,1;", {RowAt("Ore02", 1, 0)}, "1", 1},
      {"Ore02,1;Ore01,2;Ore02,3;", {RowAt("Ore02", 4, 0), RowAt("Ore01", 2, 1)}, "6", 0},
      {"", {}, "0", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.saved);
    // Cleared for each case, because the warnings are counted from the whole log.
    Engine::Log::Clear();
    MakeLevel(c.saved);
    EXPECT_THAT(Rows(), ElementsAreArray(c.rows));
    EXPECT_EQ(totalText->text, c.total);
    // The checks above look at the counters as first built. Waiting past the miner's report delay
    // makes the ones below hold after the miner has reported its stack too.
    Seconds(Miner::kStackReportDelay + 0.05f);
    EXPECT_EQ(ListedKinds(), MinerKinds()) << "the list holds what the miner carries";
    EXPECT_EQ(counter->oreQuantity, miner->BlocksCollected()) << "the total is what the miner carries";
    // The miner's warnings are the reference: both counters must give the same texts in the same
    // order, with only the owner's name different.
    const std::vector<std::string> minerSaw = LinesOf("Miner");
    EXPECT_EQ(static_cast<int>(minerSaw.size()), c.warnings) << testing::PrintToString(minerSaw);
    EXPECT_EQ(LinesOf("OreCollectedOnUI"), minerSaw) << "the list skips what the miner skips, saying so";
    EXPECT_EQ(LinesOf("SimpleOreCollectedOnUI"), minerSaw) << "so does the total";
    scene.DestroyAllObjects();
    Frames(1);
  }
}

// A saved stack past the backpack (a hand-edited save): the miner drops the excess at load and
// both counters follow it, so nothing shows ores the miner does not carry.
TEST_F(OreCounters, OresTheMinerDropsFromAnOverfullSaveLeaveTheCountersToo) {
  MakeLevel("Ore01,4;Ore02,1000000000;");
  Seconds(Miner::kStackReportDelay + 0.05f);
  // The save holds 4 + 1000000000 ores. If the miner kept them all, the comparisons below would
  // pass without testing anything, so the test stops here.
  ASSERT_LT(miner->BlocksCollected(), 1000000004) << "the miner capped the stack";
  EXPECT_EQ(ListedKinds(), MinerKinds());
  EXPECT_EQ(counter->oreQuantity, miner->BlocksCollected());
  EXPECT_EQ(totalText->text, std::to_string(miner->BlocksCollected()));
}

// ---- Following the stack ---------------------------------------------------------------------

TEST_F(OreCounters, BothCountersFollowOresPickedUpAndSold) {
  MakeLevel("Ore01,2;");
  // No frame runs between a change and its check, so the counters have to answer within the event
  // itself.
  miner->CollectBlock("Ore01", 0.0f);
  miner->CollectBlock("Ore02", 0.0f);
  EXPECT_THAT(Rows(), ElementsAreArray({RowAt("Ore01", 3, 0), RowAt("Ore02", 1, 1)}));
  EXPECT_EQ(totalText->text, "4");
  // One ore is taken, and it is the Ore02 picked up last. Its count drops from 1 to 0, so its row
  // goes, and the total drops from 4 to 3.
  miner->DecreaseOreQuantity(1);
  EXPECT_THAT(Rows(), ElementsAreArray({RowAt("Ore01", 3, 0)})) << "the kind that ran out goes";
  EXPECT_EQ(totalText->text, "3");
}

TEST_F(OreCounters, ARowThatRunsOutGoesAndTheRowsBelowCloseUp) {
  MakeLevel("Ore01,1;Ore02,1;Ore03,2;");
  // Raised by hand, so the miner still carries the ore and only the counters are tested. Ore03
  // moves up from -148 to -78.
  Miner::OnOreRemoved.Invoke("Ore02");
  EXPECT_THAT(Rows(), ElementsAreArray({RowAt("Ore01", 1, 0), RowAt("Ore03", 2, 1)}));
  // Two rows are left, so the new one belongs at place 2. A place worked out from the three kinds
  // listed earlier would leave a gap.
  Miner::OnOreCollected.Invoke("Ore04");
  EXPECT_THAT(Rows(), ElementsAreArray({RowAt("Ore01", 1, 0), RowAt("Ore03", 2, 1), RowAt("Ore04", 1, 2)}))
      << "a new kind takes the next free place, never one in use";
  Miner::OnOreRemoved.Invoke("Ore01");
  EXPECT_THAT(Rows(), ElementsAreArray({RowAt("Ore03", 2, 0), RowAt("Ore04", 1, 1)}));
}

TEST_F(OreCounters, AnOreOfAKindNotListedLowersOnlyTheTotalAndNeverBelowZero) {
  MakeLevel("Ore01,1;");
  // The total counts ores of whatever kind and goes from 1 to 0, while the list has no Ore02 row
  // to change.
  Miner::OnOreRemoved.Invoke("Ore02");
  EXPECT_THAT(Rows(), ElementsAreArray({RowAt("Ore01", 1, 0)}));
  EXPECT_EQ(totalText->text, "0");
  // The row goes now, but the total is already 0 and must not become -1.
  Miner::OnOreRemoved.Invoke("Ore01");
  EXPECT_THAT(Rows(), testing::IsEmpty());
  EXPECT_EQ(totalText->text, "0");
}

TEST_F(OreCounters, DestroyedCountersFollowNothing) {
  MakeLevel();
  const size_t collected = Miner::OnOreCollected.Count();
  const size_t removed = Miner::OnOreRemoved.Count();
  Engine::Destroy(*list);
  Engine::Destroy(*counter);
  // Two fewer, one for the list and one for the total. Whatever else listens to the miner keeps
  // its subscription.
  EXPECT_EQ(Miner::OnOreCollected.Count(), collected - 2);
  EXPECT_EQ(Miner::OnOreRemoved.Count(), removed - 2);
  // The miner still works and announces the ore, so unchanged texts show that neither counter
  // heard it.
  miner->CollectBlock("Ore01", 0.0f);
  EXPECT_THAT(Rows(), testing::IsEmpty());
  EXPECT_EQ(totalText->text, "0");
}

// ---- The coin pop-up -------------------------------------------------------------------------

class CoinPopUp : public testing::Test {
 protected:
  CoinPopUp() {
    // Both triggers must be declared in the controller, as the tests read them back by name.
    looks.AddTrigger(CoinCollectedOnUI::kPunchTrigger);
    looks.AddTrigger(CoinCollectedOnUI::kInactiveTrigger);
    scene.MakeActive();
  }

  /// A pop-up with its holder and text, made as a loaded scene makes it.
  CoinCollectedOnUI& MakePopUp(const std::string& name) {
    scene.BeginLoad();
    SceneObject& root = scene.CreateObject(name);
    // The pop-up's anim field is not filled in by the fixture, so the pop-up has to find this
    // animator on its own object.
    root.AddComponent<Engine::Animator>().SetController(&looks);
    SceneObject& holder = scene.CreateObject("Holder", &root.GetTransform());
    auto& popUp = root.AddComponent<CoinCollectedOnUI>();
    // The holder is a child, so hiding it takes the amount off the screen while the pop-up's own
    // object stays on and can still be asked.
    popUp.holder = &holder;
    popUp.valueText = &scene.CreateObject("Value", &holder.GetTransform()).AddComponent<Engine::Label>();
    // No frame is run here or in the tests below, so what they check must hold as soon as the call
    // returns.
    scene.FinishLoad();
    return popUp;
  }
  static bool Punched(const CoinCollectedOnUI& popUp) {
    // Both halves are needed: a punch on a hidden holder would not be seen, and a shown holder
    // without the trigger would not move.
    return popUp.holder->ActiveSelf() && popUp.anim->GetBool(CoinCollectedOnUI::kPunchTrigger);
  }

  // Declared before the scene and so destroyed after it, which keeps the controller alive for as
  // long as an animator may use it.
  Engine::AnimatorController looks{"CoinPopUp"};
  Engine::Scene scene{"Mine"};
};

TEST_F(CoinPopUp, ShowsTheAmountWithItsSignAndAPunchHowEverItIsAsked) {
  struct Case {
    const char* what;
    // Both routes take the same arguments, so one table can ask the pop-up directly or through the
    // calls the economy code uses.
    void (*ask)(double, const std::string&);
    double value;
    const char* sign;
    const char* shown;
  };
  // The sign is put in front of the shortened amount: 1500 becomes "+1.5K" and 2.5e6 becomes
  // "+2.5M", while 39 is short enough to stay as it is.
  const Case cases[] = {{"from the HUD", &CoinCollectedOnUI::ShowWithPunchAnimation, 1500, "+", "+1.5K"},
                        {"from the ore buyer", &Lodestride::CoinPunchCalls::ShowWithPunchAnimation, 39, "+", "+39"},
                        {"a treasure chest", &CoinCollectedOnUI::ShowWithPunchAnimation, 2.5e6, "+", "+2.5M"}};
  for (const Case& c : cases) {
    // The pop-up of the previous case has to go first, since only the first one in a scene
    // answers.
    scene.DestroyAllObjects();
    CoinCollectedOnUI& popUp = MakePopUp("CoinPopUp");
    EXPECT_FALSE(popUp.holder->ActiveSelf()) << c.what << ": hidden until coins come";
    c.ask(c.value, c.sign);
    EXPECT_EQ(popUp.valueText->text, c.shown) << c.what;
    EXPECT_TRUE(Punched(popUp)) << c.what;
  }
}

TEST_F(CoinPopUp, HideLetsTheAnimationTakeItAway) {
  CoinCollectedOnUI& popUp = MakePopUp("CoinPopUp");
  // Checked first, so the trigger found below can only have been set by Hide.
  EXPECT_FALSE(popUp.anim->GetBool(CoinCollectedOnUI::kInactiveTrigger));
  popUp.Hide();
  EXPECT_TRUE(popUp.anim->GetBool(CoinCollectedOnUI::kInactiveTrigger));
}

TEST_F(CoinPopUp, OnlyTheScenesFirstPopUpShows) {
  CoinCollectedOnUI& first = MakePopUp("CoinPopUp");
  CoinCollectedOnUI& second = MakePopUp("CoinPopUp 2");
  // A single request must reach one pop-up. If the second one also listened, the same coins would
  // be shown twice.
  Lodestride::CoinPunchCalls::ShowWithPunchAnimation(10, "+");
  EXPECT_TRUE(Punched(first));
  EXPECT_FALSE(second.holder->ActiveSelf());
  EXPECT_EQ(second.valueText->text, "");
}

TEST_F(CoinPopUp, WithoutAPopUpNothingShowsAndNothingBreaks) {
  CoinCollectedOnUI::ShowWithPunchAnimation(1500, "+");
  Lodestride::CoinPunchCalls::ShowWithPunchAnimation(1500, "+");
  CoinCollectedOnUI& gone = MakePopUp("CoinPopUp");
  // The text is kept by reference before the pop-up goes. It belongs to another object, so it
  // outlives the destroyed component and can show a late write.
  Engine::Label& text = *gone.valueText;
  Engine::Destroy(gone);
  CoinCollectedOnUI::ShowWithPunchAnimation(1500, "+");
  Lodestride::CoinPunchCalls::ShowWithPunchAnimation(1500, "+");
  EXPECT_EQ(text.text, "") << "a destroyed pop-up shows nothing";
  // The economy code reaches the pop-up through this event, so an empty list means the
  // subscription ended with the component.
  EXPECT_TRUE(Lodestride::CoinPunchCalls::OnPunchAsked.Empty()) << "and is no longer asked";
}

}  // namespace
