// UI widget models: clicks that reach listeners only when the button can be pressed, values kept
// in range, and listeners that stay with the widget they were added to.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/ui_image.h"

namespace {

// Exercises the widget models directly: tests call clicks, edits and setters themselves, then
// compare the returned answer, the stored value and what the listeners heard. ScreenTree builds a
// button two levels below a canvas, so that locks and active flags can be placed on it or above
// it. NaN is among the inputs because ordered comparisons with it are false, so a clamp made only
// of comparisons may let it through.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

/// Canvas > Panel > Close (a button that counts its clicks).
struct ScreenTree {
  // The tree holds only references into the scene, so the scene must outlive it.
  explicit ScreenTree(Engine::Scene& scene)
      : canvas(scene.CreateObject("Canvas")),
        panel(scene.CreateObject("Panel", &canvas.GetTransform())),
        closeObject(scene.CreateObject("Close", &panel.GetTransform())),
        close(closeObject.AddComponent<Engine::Button>()) {
    // The listener keeps this tree's address, so the tree must stay where it is for as long as the
    // button can be clicked.
    close.onClick.Subscribe([this] { ++clicks; });
  }

  // Members are initialised in the order declared here, and each of the first three is needed by
  // the one after it.
  Engine::SceneObject& canvas;
  Engine::SceneObject& panel;
  Engine::SceneObject& closeObject;
  Engine::Button& close;
  int clicks = 0;
};

TEST(ButtonTest, AClickReachesTheListenersOnlyWhenTheButtonCanBePressed) {
  struct Case {
    const char* what;
    std::function<void(ScreenTree&)> prepare;
    bool reaches;
  };
  const std::vector<Case> cases = {
      {"plain", [](ScreenTree&) {}, true},
      {"not interactable", [](ScreenTree& t) { t.close.interactable = false; }, false},
      {"hidden", [](ScreenTree& t) { t.close.enabled = false; }, false},
      {"object inactive", [](ScreenTree& t) { t.closeObject.SetActive(false); }, false},
      {"parent inactive", [](ScreenTree& t) { t.canvas.SetActive(false); }, false},
      {"destroyed", [](ScreenTree& t) { Engine::Destroy(t.close); }, false},
      {"group above not interactable",
       [](ScreenTree& t) { t.canvas.AddComponent<Engine::CanvasGroup>().interactable = false; },
       false},
      {"group above lets clicks through",
       [](ScreenTree& t) { t.panel.AddComponent<Engine::CanvasGroup>().blocksRaycasts = false; },
       false},
      {"group on the button itself",
       [](ScreenTree& t) {
         // A group counts on the button's own object too, not only on the objects above.
         t.closeObject.AddComponent<Engine::CanvasGroup>().interactable = false;
       },
       false},
      {"faded group still takes clicks",
       [](ScreenTree& t) { t.panel.AddComponent<Engine::CanvasGroup>().SetAlpha(0.0f); }, true},
      {"locking group destroyed again",
       [](ScreenTree& t) {
         auto& group = t.panel.AddComponent<Engine::CanvasGroup>();
         group.interactable = false;
         // The group must stop counting at once, since no frame runs between this and the click.
         Engine::Destroy(group);
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new scene and tree for each case, so that a lock set by one can't decide the next.
    Engine::Scene scene("Mine");
    ScreenTree tree(scene);
    c.prepare(tree);
    // No frame has run since the case was prepared, so even the destroyed button is still in
    // memory and can be asked. The answer and the listener's count are checked separately, as
    // either could be wrong alone.
    EXPECT_EQ(tree.close.Click(), c.reaches);
    EXPECT_EQ(tree.clicks, c.reaches ? 1 : 0);
  }
}

TEST(ButtonTest, ACopyFromATemplateKeepsItsSettingsButNotTheListeners) {
  Engine::Scene templates("Templates", Engine::Scene::Mode::Dormant);
  Engine::Scene scene("Mine");
  ScreenTree tree(templates);
  tree.close.interactable = false;
  // The template's listener points at the template's own tree. Had it been copied, a click on the
  // copy would raise the counter checked at the end.
  Engine::SceneObject& copy = scene.Instantiate(tree.closeObject);
  Engine::Button* copied = copy.GetComponent<Engine::Button>();
  ASSERT_NE(copied, nullptr);
  EXPECT_FALSE(copied->interactable);
  EXPECT_TRUE(copied->onClick.Empty());
  copied->interactable = true;
  // The answer is true although nobody listens: it tells that the press was accepted, not that it
  // was heard.
  EXPECT_TRUE(copied->Click());
  EXPECT_EQ(tree.clicks, 0);
}

TEST(ButtonTest, AListenerMayLockTheButtonWithoutStoppingTheOthersOfThisClick) {
  Engine::Scene scene("Mine");
  ScreenTree tree(scene);
  // This listener sits between the tree's counter and the one below. The lock it sets must not
  // keep the third from hearing the current click, but must refuse the next.
  tree.close.onClick.Subscribe([&tree] { tree.close.interactable = false; });
  int later = 0;
  tree.close.onClick.Subscribe([&later] { ++later; });
  EXPECT_TRUE(tree.close.Click());
  EXPECT_FALSE(tree.close.Click());
  EXPECT_EQ(tree.clicks, 1);
  EXPECT_EQ(later, 1);
}

TEST(RangeTest, FillAmountAndAlphaStayWithinZeroAndOne) {
  struct Case {
    float given;
    float kept;
  };
  // Values outside the range go to the nearer end, and NaN, which has no nearer end, must become
  // 0.
  const std::vector<Case> cases = {{-0.5f, 0.0f}, {0.0f, 0.0f}, {0.3f, 0.3f},
                                   {1.0f, 1.0f},  {1.7f, 1.0f}, {kNaN, 0.0f}};
  Engine::UIImage image;
  Engine::CanvasGroup group;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.given);
    image.SetFillAmount(c.given);
    group.SetAlpha(c.given);
    EXPECT_EQ(image.FillAmount(), c.kept);
    EXPECT_EQ(group.Alpha(), c.kept);
  }
}

class SliderTest : public testing::Test {
 protected:
  Engine::Slider slider;
  std::vector<float> announced;

  SliderTest() {
    slider.SetMinValue(-2.0f);
    slider.SetMaxValue(8.0f);
    // Subscribed after the bounds are set, so that the setup itself leaves nothing in the list.
    slider.onValueChanged.Subscribe([this](float v) { announced.push_back(v); });
  }
};

TEST_F(SliderTest, ValuesAreClampedIntoTheRangeAndEveryChangeIsAnnounced) {
  struct Case {
    float given;
    float kept;
    bool announced;
  };
  // The steps share one slider, so whether a step is announced depends on the value before it. 12
  // is cut to 8 and announced; 9 is then cut to 8 as well, which changes nothing and stays silent.
  // NaN leaves the -2 of the step before.
  const std::vector<Case> steps = {{3.0f, 3.0f, true},  {3.0f, 3.0f, false},  {12.0f, 8.0f, true},
                                   {9.0f, 8.0f, false}, {-5.0f, -2.0f, true}, {kNaN, -2.0f, false}};
  for (const Case& step : steps) {
    SCOPED_TRACE(step.given);
    announced.clear();
    slider.SetValue(step.given);
    EXPECT_EQ(slider.Value(), step.kept);
    EXPECT_EQ(announced.size(), step.announced ? 1u : 0u);
  }
}

TEST_F(SliderTest, NarrowingTheRangeMovesTheValueAndSaysSo) {
  slider.SetValue(6.0f);
  // (6 - -2) / (8 - -2) = 8 / 10.
  EXPECT_FLOAT_EQ(slider.NormalizedValue(), 0.8f);
  announced.clear();
  // The value 6 now lies above the range, so it is pulled down to 4 and listeners are told, though
  // nobody set the value itself.
  slider.SetMaxValue(4.0f);
  EXPECT_EQ(slider.Value(), 4.0f);
  EXPECT_EQ(announced, std::vector<float>{4.0f});
  slider.SetValueWithoutNotify(-1.0f);
  EXPECT_EQ(slider.Value(), -1.0f);
  // Still the one entry from narrowing the range: the quiet setter changed the value but added
  // none.
  EXPECT_EQ(announced.size(), 1u);
}

TEST(InputFieldTest, AFinishedEditIsStoredAndAnnouncedOnlyWhenTheFieldTakesInput) {
  Engine::Scene scene("Mine");
  Engine::SceneObject& menu = scene.CreateObject("CameraMenu");
  Engine::InputField& field =
      scene.CreateObject("OffsetY", &menu.GetTransform()).AddComponent<Engine::InputField>();
  std::vector<std::string> edits;
  field.onEndEdit.Subscribe([&edits](const std::string& text) { edits.push_back(text); });
  EXPECT_TRUE(field.EndEdit("4.5"));
  field.interactable = false;
  EXPECT_FALSE(field.EndEdit("7"));
  // The field is unlocked again so that the next refusal can come only from the group on its
  // parent.
  field.interactable = true;
  menu.AddComponent<Engine::CanvasGroup>().interactable = false;
  EXPECT_FALSE(field.EndEdit("8"));
  // Both refused edits must leave the text alone as well as the listeners.
  EXPECT_EQ(field.text, "4.5");
  EXPECT_EQ(edits, std::vector<std::string>{"4.5"});
}

TEST(RectTransformTest, ScaleIsTheObjectsTransformScale) {
  Engine::Scene scene("Mine");
  Engine::SceneObject& background = scene.CreateObject("Background");
  Engine::RectTransform& rect = background.AddComponent<Engine::RectTransform>();
  rect.SetLocalScale({0.7f, 0.7f, 0.7f});
  EXPECT_EQ(background.GetTransform().LocalScale(), (Engine::Vector3{0.7f, 0.7f, 0.7f}));
  // Written through the transform this time and read through the rect. A rect keeping its own copy
  // of the scale would still answer 0.7.
  background.GetTransform().SetLocalScale(Engine::Vector3::One());
  EXPECT_EQ(rect.LocalScale(), Engine::Vector3::One());
}

}  // namespace
