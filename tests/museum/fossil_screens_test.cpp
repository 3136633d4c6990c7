// The screens of the fossils: the fossil screen (one OnFossilCollected per reveal, overlapping
// reveals included, and the fossil put away when it closes), the letter (shown once per
// installation, the joystick off while it shows) and its signpost, and the museum's list of the
// collections found.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/physics/box_collider.h"
#include "engine/platform/joystick.h"
#include "engine/store/prefs.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_image.h"
#include "foundation/save_keys.h"
#include "foundation/save_system.h"
#include "miner/joystick_input_manager.h"
#include "museum/fossil_collected_ui.h"
#include "museum/letter_popup.h"
#include "museum/letter_signpost.h"
#include "museum/museum_ui.h"
#include "tests/museum/fossil_fixture.h"

namespace {

using Engine::SceneObject;
using Engine::Vector3;
using Lodestride::FossilCollectedUI;
using Lodestride::GroundFossil;
using Lodestride::LetterPopup;
using Lodestride::MuseumUI;
using Lodestride::SaveSystem;
namespace SaveKeys = Lodestride::SaveKeys;
namespace GlobalKeys = Lodestride::GlobalKeys;

// Drives the fossil screen, the letter and the museum through their own calls and button clicks,
// and checks the result in their state and in counters fed by their static events. The base
// fixture holds the panel, the close button and the count that the derived fixtures share.
// BeginScreen opens a load and leaves it open: the caller adds the screen's component, sets its
// fields and only then calls FinishLoad. Letter and museum tests get their screen from the
// fixture's constructor, while a fossil screen test must call MakeFossilScreen before it uses the
// panel or the button.
class FossilScreensTest : public TestSupport::FossilFixture {
 protected:
  FossilScreensTest() {
    FossilCollectedUI::OnFossilCollected.Subscribe([this] { ++fossilsCollected; });
  }

  /// A screen's parts are made inside a load, so its fields are set before it is created.
  SceneObject& BeginScreen(const std::string& name) {
    scene.BeginLoad();
    SceneObject& root = scene.CreateObject(name);
    panel = &scene.CreateObject("Panel", &root.GetTransform());
    // The button hangs under the panel, so hiding the panel hides the button with it. The tests
    // lean on this where Click returns false on a closed screen.
    closeButton = &scene.CreateObject("Close", &panel->GetTransform()).AddComponent<Engine::Button>();
    return root;
  }

  FossilCollectedUI& MakeFossilScreen() {
    SceneObject& root = BeginScreen("FossilScreen");
    auto& screen = root.AddComponent<FossilCollectedUI>();
    screen.fossilIcon = &scene.CreateObject("Icon", &panel->GetTransform()).AddComponent<Engine::UIImage>();
    screen.closeButton = closeButton;
    scene.FinishLoad();
    return screen;
  }

  SceneObject* panel = nullptr;
  Engine::Button* closeButton = nullptr;
  int fossilsCollected = 0;
};

// ---- The fossil screen -----------------------------------------------------------------------

TEST_F(FossilScreensTest, OverlappingRevealsGiveOneFossilCollectedEachAndPutEveryFossilAway) {
  FossilCollectedUI& screen = MakeFossilScreen();
  Lodestride::MiningTerrain& terrain = Column();
  GroundFossil& first = AddGroundFossil({0.0f, 0.0f, 0.0f}, "Bones");
  GroundFossil& second = AddGroundFossil({2.0f, 0.0f, 0.0f}, "Shells");
  Frames(1);
  // With the miner at z = 0 the row of both fossils is in the band, so its blocks are live.
  // LiveBlockAt gives nullptr otherwise, and Mine takes a reference.
  WalkTo(0.0f);
  Frames(2);
  EXPECT_FALSE(screen.isOpen);
  EXPECT_FALSE(panel->ActiveSelf()) << "the screen starts closed";
  // Both blocks break with no frame in between, which puts the two reveals in the same frame. A
  // Frames call between them would test the easier case of a screen already open.
  Mine(*LiveBlockAt(terrain, first.GetTransform().Position()));
  Mine(*LiveBlockAt(terrain, second.GetTransform().Position()));
  Frames(1);  // both are revealed in this frame, the first one first

  ASSERT_TRUE(first.revealed && second.revealed);
  // The first reveal opens the screen and counts nothing; the second closes it, which counts the
  // first fossil and puts it away, then opens it again for the second. So the count is 1 while the
  // screen is open.
  EXPECT_EQ(fossilsCollected, 1) << "the second reveal closed the screen on the first";
  EXPECT_FALSE(first.Owner().ActiveSelf());
  EXPECT_TRUE(second.Owner().ActiveSelf());
  EXPECT_TRUE(screen.isOpen);
  EXPECT_TRUE(panel->ActiveSelf());
  EXPECT_EQ(screen.collectedFossil.Get(), &second.GetTransform());
  EXPECT_EQ(screen.fossilIcon->sprite.Get(), second.fossilIcon.Get());

  EXPECT_TRUE(closeButton->Click());
  EXPECT_EQ(fossilsCollected, 2);
  EXPECT_FALSE(second.Owner().ActiveSelf());
  EXPECT_FALSE(screen.isOpen);
  EXPECT_FALSE(panel->ActiveSelf());
  EXPECT_FALSE(closeButton->Click()) << "a closed screen's button is hidden";
  EXPECT_EQ(fossilsCollected, 2);
}

enum class Closer { ItsButton, AnotherScreen };

class FossilScreenClosedBy : public FossilScreensTest, public testing::WithParamInterface<Closer> {};

TEST_P(FossilScreenClosedBy, PutsTheFossilAwayAndCountsItOnce) {
  FossilCollectedUI& screen = MakeFossilScreen();
  // A plain ScreenUI without a panel or a button. Showing it closes the fossil screen, so the
  // put-away has to hang on the closing itself and not on the button's click.
  auto& other = scene.CreateObject("OtherScreen").AddComponent<Lodestride::ScreenUI>();
  Lodestride::MiningTerrain& terrain = Column();
  GroundFossil& fossil = AddGroundFossil({1.0f, 0.0f, 0.0f}, "Bones");
  Frames(1);
  WalkTo(0.0f);
  Frames(2);
  Mine(*LiveBlockAt(terrain, fossil.GetTransform().Position()));
  Frames(1);
  ASSERT_TRUE(screen.isOpen);
  EXPECT_EQ(fossilsCollected, 0) << "counted when the screen closes";

  if (GetParam() == Closer::ItsButton) {
    closeButton->Click();
  } else {
    other.Show();
  }
  EXPECT_EQ(fossilsCollected, 1);
  EXPECT_FALSE(screen.isOpen);
  EXPECT_FALSE(fossil.Owner().ActiveSelf());
  EXPECT_EQ(screen.collectedFossil.Get(), nullptr);
  // A second close must leave the count alone, since each event stands for one fossil; counting on
  // every call would give 2 here.
  screen.CloseScreen();
  EXPECT_EQ(fossilsCollected, 1) << "closing a closed screen counts nothing";
}

INSTANTIATE_TEST_SUITE_P(Closers, FossilScreenClosedBy, testing::Values(Closer::ItsButton, Closer::AnotherScreen),
                         [](const testing::TestParamInfo<Closer>& info) {
                           return std::string(info.param == Closer::ItsButton ? "ItsButton" : "AnotherScreen");
                         });

// ---- The letter ------------------------------------------------------------------------------

class LetterTest : public FossilScreensTest {
 protected:
  // Two loads, one after the other: the joystick and its manager are finished before the letter's
  // load begins, so the letter finds a working manager in its field. That field takes the
  // JoystickInputManager, not the Engine::Joystick that the tests query through stick.
  LetterTest() {
    scene.BeginLoad();
    SceneObject& stickObject = scene.CreateObject("Joystick");
    stick = &stickObject.AddComponent<Engine::Joystick>();
    stickObject.AddComponent<Lodestride::JoystickInputManager>().joystick = stick;
    scene.FinishLoad();
    SceneObject& root = BeginScreen("Letter");
    letter = &root.AddComponent<LetterPopup>();
    letter->joystick = stickObject.GetComponent<Lodestride::JoystickInputManager>();
    letter->closeButton = closeButton;
    scene.FinishLoad();
    LetterPopup::OnLetterAppeared.Subscribe([this] { ++appeared; });
    LetterPopup::OnLetterHide.Subscribe([this] { ++hidden; });
  }

  Engine::Joystick* stick = nullptr;
  LetterPopup* letter = nullptr;
  int appeared = 0;
  int hidden = 0;
};

struct LetterCase {
  const char* name;
  /// 'A' Activate, 'D' Deactivate, 'C' a click on its button.
  const char* calls;
  /// Something else switched the joystick off before.
  bool stickOffBefore;
  /// The letter was shown on this installation before (another level, an earlier game).
  bool shownBefore;
  int appeared;
  int hidden;
  bool open;
  bool stickShown;
};

class LetterCalls : public LetterTest, public testing::WithParamInterface<LetterCase> {};

TEST_P(LetterCalls, ShowTheLetterOncePerInstallationWithTheJoystickOffMeanwhile) {
  const LetterCase c = GetParam();
  EXPECT_FALSE(panel->ActiveSelf()) << "the letter starts closed";
  if (c.stickOffBefore) stick->Disable();
  // Written after the letter was loaded, so the case holds only if the letter reads the flag when
  // it is activated, not once at load.
  if (c.shownBefore) Engine::Prefs::SetInt(GlobalKeys::LetterAppeared, 1);
  // Each character of the string is one call and no frame runs in between, so the letter must show
  // and hide within the call itself.
  for (const char* call = c.calls; *call != '\0'; ++call) {
    if (*call == 'A') letter->Activate();
    if (*call == 'D') letter->Deactivate();
    if (*call == 'C') closeButton->Click();
  }
  EXPECT_EQ(appeared, c.appeared);
  EXPECT_EQ(hidden, c.hidden);
  EXPECT_EQ(letter->isOpen, c.open);
  EXPECT_EQ(panel->ActiveSelf(), c.open);
  EXPECT_EQ(stick->IsShown(), c.stickShown);
  // The flag exists if it was set beforehand or the letter appeared in this run; a Deactivate
  // alone must not write it.
  EXPECT_EQ(Engine::Prefs::HasKey(GlobalKeys::LetterAppeared), c.shownBefore || c.appeared > 0);
  EXPECT_FALSE(Engine::Prefs::HasKey(SaveSystem::StoreKey(GlobalKeys::LetterAppeared)))
      << "the flag is the installation's, not the level's";
}

// In "ADA" the first A shows the letter and switches the joystick off, D hides it and switches it
// on, and the second A finds the flag and does nothing: 1 appeared, 1 hidden, closed, joystick
// shown. A lone D still raises OnLetterHide and brings back a joystick that something else had
// switched off.
INSTANTIATE_TEST_SUITE_P(
    Calls, LetterCalls,
    testing::Values(LetterCase{"ActivatedTwice", "AA", false, false, 1, 0, true, false},
                    LetterCase{"DeactivatedWithoutActivate", "D", true, false, 0, 1, false, true},
                    LetterCase{"ClosedByItsButton", "AC", false, false, 1, 1, false, true},
                    LetterCase{"ActivatedAgainAfterClosing", "ADA", false, false, 1, 1, false, true},
                    LetterCase{"ShownOnThisInstallationBefore", "A", false, true, 0, 0, false, true}),
    [](const testing::TestParamInfo<LetterCase>& info) { return std::string(info.param.name); });

TEST_F(LetterTest, TheSignpostOpensTheLetterWhenThePlayerWalksIntoIt) {
  SceneObject& post = scene.CreateObject("Signpost");
  post.GetTransform().SetPosition({20.0f, 0.0f, 0.0f});
  auto& volume = post.AddComponent<Engine::BoxCollider>();
  volume.isTrigger = true;
  volume.center = {0.0f, 1.0f, 0.0f};
  volume.SyncTransform();
  post.AddComponent<Lodestride::LetterSignpost>().letter = letter;
  SceneObject& player = AddPlayer({30.0f, 0.0f, 0.0f});
  Frames(2);
  EXPECT_FALSE(letter->isOpen);
  player.GetTransform().SetPosition({20.5f, 0.0f, 0.0f});
  Frames(2);
  EXPECT_TRUE(letter->isOpen);
  EXPECT_FALSE(stick->IsShown());
  closeButton->Click();
  // The player leaves and comes back so that the second visit is a new entry. With the player left
  // standing in the volume, the closed letter would prove little.
  player.GetTransform().SetPosition({30.0f, 0.0f, 0.0f});
  Frames(2);
  player.GetTransform().SetPosition({20.5f, 0.0f, 0.0f});
  Frames(2);
  EXPECT_FALSE(letter->isOpen) << "the letter shows once";
  EXPECT_EQ(appeared, 1);
  EXPECT_TRUE(stick->IsShown());
}

// ---- The museum ------------------------------------------------------------------------------

class MuseumTest : public FossilScreensTest {
 protected:
  // Each collection gets three pieces, as many as Definition's default total of 3, which is the
  // second number in the row texts. The fossils of both share one spot because the museum tests
  // depend on the definitions and the saves, not on places.
  MuseumTest() {
    for (const char* id : {"shell_1", "shell_2", "shell_3"}) {
      AddCollectableFossil({50.0f, -0.5f, 0.0f}, Definition(id, "Ancient Shells"));
    }
    for (const char* id : {"bone_1", "bone_2", "bone_3"}) {
      AddCollectableFossil({50.0f, -0.5f, 0.0f}, Definition(id, "Giant Bones"));
    }
    AddGroundFossil({60.0f, 0.0f, 0.0f}, "Giant Bones");
    SceneObject& root = BeginScreen("Museum");
    museum = &root.AddComponent<MuseumUI>();
    SceneObject& rows = scene.CreateObject("Collections", &panel->GetTransform());
    SceneObject& row = scene.CreateObject("Row", &rows.GetTransform());
    row.SetActive(false);
    row.AddComponent<Engine::RectTransform>().anchoredPosition = {0.0f, 300.0f};
    row.AddComponent<Engine::Label>();
    emptyNote = &scene.CreateObject("Empty", &panel->GetTransform());
    museum->rowsRoot = &rows.GetTransform();
    museum->rowTemplate = &row;
    museum->rowSpacing = 100.0f;
    museum->emptyNote = emptyNote;
    museum->backButton = closeButton;
    scene.FinishLoad();
    Frames(1);
    // Subscribed after the first frame, so a hide raised while the scene starts is not counted and
    // the test can expect exactly 1.
    MuseumUI::OnHide.Subscribe([this] { ++hides; });
  }

  // Keeps the order of Rows(), so comparing with the case's list checks the order too.
  std::vector<std::string> RowTexts() const {
    std::vector<std::string> texts;
    for (const Engine::Ref<SceneObject>& row : museum->Rows()) {
      EXPECT_TRUE(row->ActiveSelf());
      texts.push_back(row->GetComponent<Engine::Label>()->text);
    }
    return texts;
  }

  MuseumUI* museum = nullptr;
  SceneObject* emptyNote = nullptr;
  int hides = 0;
};

struct MuseumCase {
  const char* name;
  std::vector<std::pair<std::string, int>> saved;
  std::vector<std::string> rows;
};

class MuseumRows : public MuseumTest, public testing::WithParamInterface<MuseumCase> {};

TEST_P(MuseumRows, ListTheCollectionsFoundWithTheirPieces) {
  const MuseumCase& c = GetParam();
  for (const auto& [key, value] : c.saved) SaveSystem::SetInt(key, value);
  museum->Show();
  EXPECT_TRUE(museum->isOpen);
  EXPECT_EQ(RowTexts(), c.rows);
  EXPECT_EQ(emptyNote->ActiveSelf(), c.rows.empty());
  // Row 0 sits at the template's y of 300 and each next row 100 lower, so the second row of "Both"
  // is at 300 - 100 * 1 = 200. With no rows the loop checks nothing.
  for (size_t i = 0; i < museum->Rows().size(); ++i) {
    EXPECT_FLOAT_EQ(museum->Rows()[i]->GetComponent<Engine::RectTransform>()->anchoredPosition.y,
                    300.0f - 100.0f * static_cast<float>(i));
  }
  // Shown a second time without a close in between. If the old rows were kept, "Both" would now
  // list four texts instead of two.
  museum->Show();
  EXPECT_EQ(RowTexts(), c.rows) << "opened again, the rows are made afresh";
}

// The rows do not follow the order of the saves: "Both" saves Giant Bones first and lists it
// second. A ground fossil puts its collection on the list but is no piece of it, hence "0 / 3"
// with the ground fossil alone and "1 / 3" with one piece besides.
INSTANTIATE_TEST_SUITE_P(Saves, MuseumRows,
                         testing::Values(MuseumCase{"NothingFound", {}, {}},
                                         MuseumCase{"TwoPiecesOfOneCollection",
                                                    {{SaveKeys::FossilCollection("Ancient Shells"), 2}},
                                                    {"Ancient Shells 2 / 3"}},
                                         MuseumCase{"OnlyTheGroundFossilOfOne",
                                                    {{SaveKeys::GroundFossil("Giant Bones"), 1}},
                                                    {"Giant Bones 0 / 3"}},
                                         MuseumCase{"Both",
                                                    {{SaveKeys::GroundFossil("Giant Bones"), 1},
                                                     {SaveKeys::FossilCollection("Ancient Shells"), 3},
                                                     {SaveKeys::FossilCollection("Giant Bones"), 1}},
                                                    {"Ancient Shells 3 / 3", "Giant Bones 1 / 3"}}),
                         [](const testing::TestParamInfo<MuseumCase>& info) { return std::string(info.param.name); });

TEST_F(MuseumTest, ItsBackButtonClosesItAndTellsTheHud) {
  museum->Show();
  ASSERT_TRUE(closeButton->Click());
  EXPECT_FALSE(museum->isOpen);
  EXPECT_FALSE(panel->ActiveSelf());
  EXPECT_EQ(hides, 1);
}

}  // namespace
