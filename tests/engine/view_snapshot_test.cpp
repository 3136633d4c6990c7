// The frame snapshot a front-end draws: renderers grouped by mesh, slot and material with their
// world matrices, hidden things left out, the live camera, particle bursts counted once, world
// texts, the canvas tree (layout, canvas groups, animator states), the outlined meshes and the
// sounds started; and the input a front-end sends back.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/anim/particle_effect.h"
#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_image.h"
#include "engine/view/camera.h"
#include "engine/view/canvas.h"
#include "engine/view/outline_effect.h"
#include "engine/view/renderers.h"
#include "engine/view/snapshot_frame.h"
#include "engine/view/snapshot_json.h"
#include "engine/platform/audio_clip.h"
#include "engine/platform/audio_source.h"
#include "engine/platform/haptics.h"
#include "engine/platform/joystick.h"
#include "engine/view/view_input.h"
#include "engine/view/view_snapshot.h"

namespace {

using Engine::SceneObject;
using Engine::Vector2;
using Engine::Vector3;
using Engine::ViewSnapshot;
using testing::ElementsAre;
using testing::IsEmpty;

// Batches and renderers refer to the mesh and materials by address, so the tests compare pointers
// to these members. Tests that need an untouched scene for each case build their own and share
// just the snapshot and the assets.
class ViewSnapshotTest : public testing::Test {
 protected:
  // The position is local: with a parent given, it is an offset from that parent and not a place
  // in the world.
  SceneObject& Box(const std::string& name, Engine::Material& material, Vector3 at, SceneObject* parent = nullptr) {
    SceneObject& object = scene.CreateObject(name, parent != nullptr ? &parent->GetTransform() : nullptr);
    object.GetTransform().SetLocalPosition(at);
    object.AddComponent<Engine::MeshFilter>().mesh = &cube;
    object.AddComponent<Engine::MeshRenderer>().materials = {&material};
    return object;
  }

  // The first batch with this material is returned, or null when nothing is drawn with it. That is
  // enough while a test uses a material with one mesh and in one slot.
  const ViewSnapshot::DrawBatch* BatchOf(const Engine::Material& material) const {
    for (const auto& batch : snapshot.Batches()) {
      if (batch.material == &material) return &batch;
    }
    return nullptr;
  }

  // The matrix is stored column by column, so its last column, elements 12 to 14, is the position
  // in the world. The instance number counts through the matrices of all batches, not from the
  // start of one.
  Vector3 Translation(uint32_t instance) const {
    const float* m = &snapshot.Matrices()[instance * ViewSnapshot::kMatrixFloats];
    return {m[12], m[13], m[14]};
  }

  SceneObject& Widget(const std::string& name, SceneObject* parent = nullptr) {
    SceneObject& object =
        scene.CreateObject(name, parent != nullptr ? &parent->GetTransform() : nullptr);
    object.AddComponent<Engine::RectTransform>();
    return object;
  }

  /// The node of the widget named `name` in the last capture; fails the test when absent.
  const ViewSnapshot::UiNode& Node(const std::string& name) const {
    for (const ViewSnapshot::UiNode& node : snapshot.Ui()) {
      if (node.name == name) return node;
    }
    ADD_FAILURE() << "no widget " << name;
    // A reported failure does not stop the test, so a node still has to be returned. It is static
    // because the caller receives a reference that must outlive this call.
    static const ViewSnapshot::UiNode none;
    return none;
  }

  Engine::Scene scene{"View"};
  Engine::Mesh cube{"Cube"};
  Engine::Material stone{"Stone"};
  Engine::Material gold{"Gold"};
  ViewSnapshot snapshot;
};

TEST_F(ViewSnapshotTest, RenderersOfOneMeshAndMaterialShareABatchAndHiddenOnesAreLeftOut) {
  Box("A", stone, {1, 0, 0});
  Box("B", gold, {2, 0, 0});
  SceneObject& parent = Box("C", stone, {3, 0, 0});
  Box("Child", stone, {0, 1, 0}, &parent);
  // The two hidden boxes cover two separate switches: here the whole object is inactive, and below
  // just the renderer is disabled on an active object.
  Box("Off", stone, {9, 0, 0}).SetActive(false);
  SceneObject& hiddenRenderer = Box("Disabled", gold, {8, 0, 0});
  hiddenRenderer.GetComponent<Engine::MeshRenderer>()->enabled = false;

  snapshot.Capture(scene);

  ASSERT_EQ(snapshot.Batches().size(), 2u);
  const auto* stoneBatch = BatchOf(stone);
  const auto* goldBatch = BatchOf(gold);
  ASSERT_NE(stoneBatch, nullptr);
  ASSERT_NE(goldBatch, nullptr);
  EXPECT_EQ(stoneBatch->count, 3u);
  EXPECT_EQ(goldBatch->count, 1u);
  EXPECT_EQ(snapshot.InstanceCount(), 4u);
  std::vector<float> xs;
  // A batch owns a run of matrices that starts at its first instance. The stone run holds A, C and
  // Child in the order they were created, at x = 1, 3 and 3 + 0.
  for (uint32_t i = stoneBatch->first; i < stoneBatch->first + stoneBatch->count; ++i) xs.push_back(Translation(i).x);
  EXPECT_EQ(xs, (std::vector<float>{1, 3, 3}));
  EXPECT_FLOAT_EQ(Translation(stoneBatch->first + 2).y, 1.0f) << "the child sits one unit above its parent";
}

TEST_F(ViewSnapshotTest, EachMaterialSlotOfARendererIsItsOwnBatch) {
  SceneObject& two = Box("Two", stone, {});
  // Replacing the list gives one renderer two slots. The same mesh is then drawn twice, once for
  // each material, and the slot tells the front-end which part of the mesh is meant.
  two.GetComponent<Engine::MeshRenderer>()->materials = {&stone, &gold};
  snapshot.Capture(scene);
  ASSERT_EQ(snapshot.Batches().size(), 2u);
  EXPECT_EQ(BatchOf(stone)->slot, 0);
  EXPECT_EQ(BatchOf(gold)->slot, 1);
}

TEST_F(ViewSnapshotTest, TheWorldMatrixComposesPositionRotationAndScale) {
  SceneObject& object = Box("Turned", stone, {1, 2, 3});
  object.GetTransform().SetLocalRotation(Engine::Quaternion::Euler(0, 90, 0));
  object.GetTransform().SetLocalScale({2, 3, 4});
  float m[ViewSnapshot::kMatrixFloats];
  ViewSnapshot::WorldMatrix(object.GetTransform(), m);
  // A point one unit along local x, scaled by 2, turned 90 degrees about y.
  const Vector3 expected = object.GetTransform().TransformPoint({1, 0, 0});
  // Adding the first column to the translation column is the matrix applied to the point (1, 0,
  // 0). Worked through: scaled to (2, 0, 0), turned to (0, 0, -2), moved to (1, 2, 1).
  EXPECT_NEAR(m[0] + m[12], expected.x, 1e-5);
  EXPECT_NEAR(m[1] + m[13], expected.y, 1e-5);
  EXPECT_NEAR(m[2] + m[14], expected.z, 1e-5);
  EXPECT_FLOAT_EQ(m[15], 1.0f);
}

TEST_F(ViewSnapshotTest, TheLiveCameraIsTheFirstEnabledOneOnAnActiveObject) {
  SceneObject& off = scene.CreateObject("Off");
  // This camera comes first in the scene but is disabled, so the search has to pass over it and
  // take the next one.
  off.AddComponent<Engine::Camera>().enabled = false;
  SceneObject& main = scene.CreateObject("Main");
  main.GetTransform().SetLocalPosition({0, 10, -8});
  main.AddComponent<Engine::Camera>().fieldOfView = 40;
  snapshot.Capture(scene);
  ASSERT_TRUE(snapshot.Camera().present);
  EXPECT_FLOAT_EQ(snapshot.Camera().position.y, 10.0f);
  EXPECT_FLOAT_EQ(snapshot.Camera().fieldOfView, 40.0f);
  // With the last usable camera gone, the capture must report none. Keeping the view of the
  // capture before would leave the front-end drawing from a camera that is switched off.
  main.SetActive(false);
  snapshot.Capture(scene);
  EXPECT_FALSE(snapshot.Camera().present);
}

TEST_F(ViewSnapshotTest, AParticleBurstIsReportedOnceWithEveryPlaySinceTheLastCapture) {
  SceneObject& dust = scene.CreateObject("Dust");
  auto& effect = dust.AddComponent<Engine::ParticleEffect>();
  effect.color = {0.5f, 0.25f, 0.125f, 1.0f};
  effect.count = 12;
  // Two plays before a capture become one entry with a count of two, not two entries.
  effect.Play();
  effect.Play();
  snapshot.Capture(scene);
  ASSERT_EQ(snapshot.Particles().size(), 1u);
  EXPECT_EQ(snapshot.Particles()[0].plays, 2);
  EXPECT_EQ(snapshot.Particles()[0].name, "Dust");
  EXPECT_EQ(snapshot.Particles()[0].color, effect.color) << "the front-end draws the effect in its colour";
  EXPECT_EQ(snapshot.Particles()[0].count, 12);
  // A capture takes the plays since the one before it. The third capture therefore reports one
  // play and not three in total.
  snapshot.Capture(scene);
  EXPECT_TRUE(snapshot.Particles().empty()) << "nothing new was played";
  effect.Play();
  snapshot.Capture(scene);
  ASSERT_EQ(snapshot.Particles().size(), 1u);
  EXPECT_EQ(snapshot.Particles()[0].plays, 1);
}

TEST_F(ViewSnapshotTest, WorldTextsAndTheCanvasTreeCarryTheirState) {
  SceneObject& price = scene.CreateObject("Price");
  auto& priceLabel = price.AddComponent<Engine::Label>();
  priceLabel.text = "120";
  // A label marked as world space goes to the world texts with its place in the scene. It has no
  // rect and stays out of the canvas list, which is why that list holds three nodes below.
  priceLabel.worldSpace = true;
  price.GetTransform().SetLocalPosition({4, 2, 0});

  SceneObject& canvas = scene.CreateObject("Canvas");
  canvas.AddComponent<Engine::RectTransform>();
  SceneObject& coins = scene.CreateObject("Coins", &canvas.GetTransform());
  coins.AddComponent<Engine::RectTransform>().anchoredPosition = {10, -20};
  coins.AddComponent<Engine::Label>().text = "1.2K";
  SceneObject& gauge = scene.CreateObject("Gauge", &canvas.GetTransform());
  gauge.AddComponent<Engine::RectTransform>();
  gauge.AddComponent<Engine::UIImage>().SetFillAmount(0.25f);
  auto& button = gauge.AddComponent<Engine::Button>();
  button.interactable = false;
  SceneObject& closed = scene.CreateObject("Closed", &canvas.GetTransform());
  closed.AddComponent<Engine::RectTransform>();
  // An inactive widget gets no node at all, so the indices after it close up and the list has no
  // gap.
  closed.SetActive(false);

  snapshot.Capture(scene);

  ASSERT_EQ(snapshot.WorldTexts().size(), 1u);
  EXPECT_EQ(snapshot.WorldTexts()[0].text, "120");
  EXPECT_FLOAT_EQ(snapshot.WorldTexts()[0].position.x, 4.0f);
  const auto& ui = snapshot.Ui();
  ASSERT_EQ(ui.size(), 3u) << "the closed screen is not listed";
  EXPECT_EQ(ui[0].name, "Canvas");
  // The parent is an index into this same list, and -1 marks a root. The canvas is listed before
  // its children, so their parent index of 0 points back to a node already read.
  EXPECT_EQ(ui[0].parent, -1);
  EXPECT_EQ(ui[1].parent, 0);
  EXPECT_TRUE(ui[1].hasText);
  EXPECT_EQ(ui[1].text, "1.2K");
  EXPECT_FLOAT_EQ(ui[1].position.y, -20.0f);
  EXPECT_TRUE(ui[2].hasImage);
  EXPECT_FLOAT_EQ(ui[2].fill, 0.25f);
  // The button is still listed when it cannot be pressed. Having a button and being pressable are
  // two flags, so the front-end can draw it greyed out.
  EXPECT_TRUE(ui[2].hasButton);
  EXPECT_FALSE(ui[2].pressable);
  EXPECT_EQ(ui[2].id, gauge.InstanceId());
}

TEST_F(ViewSnapshotTest, AClickByWidgetIdReachesOnlyAPressableButtonOnAnActiveObject) {
  struct Case {
    const char* what;
    bool interactable;
    bool active;
    bool clicked;
  };
  // The returned answer and the subscriber's count are checked together: a refused click must
  // neither report success nor reach the handler.
  for (const Case& c : {Case{"pressable", true, true, true}, Case{"greyed out", false, true, false},
                        Case{"switched off", true, false, false}}) {
    SCOPED_TRACE(c.what);
    Engine::Scene ownScene{"Buttons"};
    SceneObject& object = ownScene.CreateObject("Play");
    auto& button = object.AddComponent<Engine::Button>();
    button.interactable = c.interactable;
    int clicks = 0;
    button.onClick.Subscribe([&clicks] { ++clicks; });
    object.SetActive(c.active);
    Engine::ViewInput input(ownScene);
    EXPECT_EQ(input.ClickButton(object.InstanceId()), c.clicked);
    EXPECT_EQ(clicks, c.clicked ? 1 : 0);
    // An id that belongs to no widget is answered with false, so a click on something that has
    // since gone is harmless to the caller.
    EXPECT_FALSE(input.ClickButton(object.InstanceId() + 1000)) << "no widget has that id";
  }
}

TEST_F(ViewSnapshotTest, TheJoystickFollowsTheFingerAndKeyDirections) {
  SceneObject& object = scene.CreateObject("Joystick");
  auto& stick = object.AddComponent<Engine::Joystick>();
  stick.radius = 100;
  Engine::ViewInput input(scene);
  input.JoystickPress({200, 200});
  // The finger moved 50 units to the right with a radius of 100, so the direction is 50 / 100 =
  // 0.5 on x.
  input.JoystickDrag({250, 200});
  EXPECT_TRUE(stick.IsPressed());
  EXPECT_FLOAT_EQ(stick.Direction().x, 0.5f);
  input.JoystickRelease();
  EXPECT_FALSE(stick.IsPressed());
  // Keys set the direction directly, without a press before them, so the stick answers it although
  // the finger has been lifted.
  input.JoystickDirection({0, 1});
  EXPECT_FLOAT_EQ(stick.Direction().y, 1.0f);
}

TEST_F(ViewSnapshotTest, TheJsonFormCarriesColoursExtentsTextsAndButtons) {
  // These parts are sums of powers of two, which floats hold exactly. The text form then shows
  // 0.125 and not a long string of digits.
  stone.color = {0.5f, 0.25f, 0.125f, 1.0f};
  Box("A", stone, {1, 0, 0});
  SceneObject& canvas = scene.CreateObject("Canvas");
  canvas.AddComponent<Engine::RectTransform>();
  // The quotes inside the text must come out escaped, or the front-end could not parse the frame.
  canvas.AddComponent<Engine::Label>().text = "say \"hi\"";
  canvas.AddComponent<Engine::Button>();
  snapshot.Capture(scene);
  const std::string json = Engine::SnapshotJson(snapshot);
  for (const char* part : {"\"instances\":1", "\"mesh\":\"Cube\"", "\"material\":\"Stone\"",
                           "\"color\":[0.5,0.25,0.125,1.0]", "\"extents\":[0.5,0.5,0.5]",
                           "\"text\":\"say \\\"hi\\\"\"", "\"button\":true", "\"present\":false"}) {
    EXPECT_NE(json.find(part), std::string::npos) << part << " in " << json;
  }
}

TEST_F(ViewSnapshotTest, AVibrationPresetOfNoneNeverReachesTheFrontEnd) {
  Engine::Haptics::Preset(Engine::HapticFeedback::None, true, false, nullptr);
  Engine::Haptics::PlainVibration();
  snapshot.Capture(scene);
  // The snapshot records both requests, the one of kind None included. Leaving it out is the job
  // of the JSON step, so the two stages are checked apart.
  ASSERT_EQ(snapshot.Vibrations().size(), 2u) << "the snapshot keeps what was asked";
  const std::string json = Engine::SnapshotJson(snapshot);
  const size_t list = json.find("\"vibrations\":[");
  ASSERT_NE(list, std::string::npos);
  // The search forward from the start of the list and the search backward from the end of the text
  // land on the same spot, so there is no second pulse.
  EXPECT_EQ(json.find("\"kind\"", list), json.rfind("\"kind\"")) << "one pulse, the plain one: " << json;
}

TEST_F(ViewSnapshotTest, AWidgetCarriesItsAnchorsPivotScaleAndARootItsCanvasFit) {
  SceneObject& canvas = Widget("Canvas");
  auto& fit = canvas.AddComponent<Engine::Canvas>();
  fit.referenceResolution = {720, 1280};
  fit.matchWidthOrHeight = 1.0f;
  SceneObject& corner = Widget("Corner", &canvas);
  auto& rect = *corner.GetComponent<Engine::RectTransform>();
  // The values below differ from what a bare widget answers, so a field that was not copied shows
  // up as a mismatch. The z of the scale, 2, is dropped, since a node's scale has two parts.
  rect.anchorMin = {1, 1};
  rect.anchorMax = {1, 1};
  rect.pivot = {1, 0.25f};
  rect.anchoredPosition = {-40, -30};
  rect.sizeDelta = {200, 80};
  corner.GetTransform().SetLocalScale({1.5f, 0.5f, 2});
  // This root has a rect but no Canvas. It shows what the front-end is told then: a reference of
  // 1080 by 1920, a match of 0.5 and anchors in the middle.
  Widget("Loose");

  snapshot.Capture(scene);

  const ViewSnapshot::UiNode& node = Node("Corner");
  EXPECT_EQ(node.anchorMin, (Vector2{1, 1}));
  EXPECT_EQ(node.anchorMax, (Vector2{1, 1}));
  EXPECT_EQ(node.pivot, (Vector2{1, 0.25f}));
  EXPECT_EQ(node.position, (Vector2{-40, -30}));
  EXPECT_EQ(node.size, (Vector2{200, 80}));
  EXPECT_EQ(node.scale, (Vector2{1.5f, 0.5f}));
  EXPECT_EQ(Node("Canvas").referenceResolution, (Vector2{720, 1280}));
  EXPECT_EQ(Node("Canvas").matchWidthOrHeight, 1.0f);
  EXPECT_EQ(Node("Loose").referenceResolution, (Vector2{1080, 1920})) << "a root without a Canvas";
  EXPECT_EQ(Node("Loose").matchWidthOrHeight, 0.5f);
  EXPECT_EQ(Node("Loose").anchorMin, (Vector2{0.5f, 0.5f}));
}

TEST_F(ViewSnapshotTest, ACanvasGroupReportsItsAlphaAndLocksTheButtonsBelowIt) {
  struct Case {
    const char* what;
    bool interactable;
    bool blocksRaycasts;
    bool open;
  };
  // The buttons below the group are open only when it is both interactable and blocking raycasts;
  // either one being false locks them. The alpha is reported as it is in all three cases.
  for (const Case& c : {Case{"open", true, true, true}, Case{"locked", false, true, false},
                        Case{"letting clicks through", true, false, false}}) {
    SCOPED_TRACE(c.what);
    Engine::Scene ownScene{"Screen"};
    SceneObject& panel = ownScene.CreateObject("Panel");
    panel.AddComponent<Engine::RectTransform>();
    auto& group = panel.AddComponent<Engine::CanvasGroup>();
    group.SetAlpha(0.25f);
    group.interactable = c.interactable;
    group.blocksRaycasts = c.blocksRaycasts;
    SceneObject& close = ownScene.CreateObject("Close", &panel.GetTransform());
    close.AddComponent<Engine::RectTransform>();
    close.AddComponent<Engine::Button>();
    snapshot.Capture(ownScene);
    const auto ui = snapshot.Ui();
    ASSERT_EQ(ui.size(), 2u);
    EXPECT_TRUE(ui[0].hasGroup);
    EXPECT_FLOAT_EQ(ui[0].groupAlpha, 0.25f);
    EXPECT_EQ(ui[0].groupInteractable, c.open);
    EXPECT_FALSE(ui[1].hasGroup);
    // The button's own settings are untouched, so a false here comes from the group above it.
    EXPECT_EQ(ui[1].pressable, c.open);
  }
}

/// A widget with an animator whose controller has two flags and two triggers, "punch" taken
/// at once by a transition.
class UiAnimatorTest : public ViewSnapshotTest {
 protected:
  // The body runs after the members below have been initialised, so the controller and the
  // animator both exist. "inactive" is used by no transition, while "punch" is used by the one
  // from Idle to Punched, which has no way back.
  UiAnimatorTest() {
    controller->AddBool("stackFull");
    controller->AddBool("magnet");
    controller->AddTrigger("punch");
    controller->AddTrigger("inactive");
    const int idle = controller->AddState("Idle", nullptr);
    const int punched = controller->AddState("Punched", nullptr);
    Engine::AnimatorTransition punch;
    punch.from = idle;
    punch.to = punched;
    punch.conditions = {{"punch"}};
    controller->transitions.push_back(punch);
    animator.SetController(controller.get());
  }

  // The animator is handed a raw pointer in the constructor above, so this shared pointer is what
  // keeps the controller alive for the test. The widget must be declared before the animator that
  // is added to it.
  std::shared_ptr<Engine::AnimatorController> controller =
      std::make_shared<Engine::AnimatorController>("Hud");
  SceneObject& capacity = Widget("Capacity");
  Engine::Animator& animator = capacity.AddComponent<Engine::Animator>();
};

TEST_F(UiAnimatorTest, TrueFlagsAreListedAndEachTriggerFireIsReportedByOneCaptureOnly) {
  struct Step {
    const char* what;
    std::function<void(Engine::Animator&)> act;
    std::vector<std::string> flags;
    std::vector<std::string> triggers;
  };
  // The steps act on one animator in turn, so flags raised in one step are still up in the next.
  // Changing the order changes what the later steps expect.
  const Step steps[] = {
      {"nothing set", [](Engine::Animator&) {}, {}, {}},
      {"a flag raised",
       [](Engine::Animator& a) { a.SetBool("stackFull", true); },
       {"stackFull"},
       {}},
      {"both flags",
       [](Engine::Animator& a) { a.SetBool("magnet", true); },
       {"stackFull", "magnet"},
       {}},
      {"a trigger the frame's transition takes",
       [](Engine::Animator& a) { a.SetTrigger("punch"); },
       {"stackFull", "magnet"},
       {"punch"}},
      {"the next capture, nothing fired", [](Engine::Animator&) {}, {"stackFull", "magnet"}, {}},
      {"fired twice between captures, reported once",
       [](Engine::Animator& a) {
         a.SetBool("stackFull", false);
         // Two fires of one trigger between captures give one entry, as the list tells which
         // triggers fired and not how often.
         a.SetTrigger("inactive");
         a.SetTrigger("inactive");
       },
       {"magnet"},
       {"inactive"}},
      {"two triggers at once",
       [](Engine::Animator& a) {
         // The fires come in the order inactive, punch, but the list gives punch first, as the
         // controller declares them. The animator is also in Punched by now, so no transition
         // takes this punch, and it is reported all the same.
         a.SetTrigger("inactive");
         a.SetTrigger("punch");
       },
       {"magnet"},
       {"punch", "inactive"}},
      {"the animator switched off, keeping its state",
       [](Engine::Animator& a) {
         // Keeping the state does not keep it on show: while the animator is disabled both lists
         // are empty, even with a flag up and a trigger just fired.
         a.keepStateOnDisable = true;
         a.SetTrigger("punch");
         a.SetEnabled(false);
       },
       {},
       {}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.act(animator);
    // The frame runs before the capture, so the transition has already had its chance to use up
    // "punch". The capture must still report the fire, which it could not do by looking just at
    // triggers that are still set.
    scene.Frame(0.02f);
    snapshot.Capture(scene);
    EXPECT_EQ(Node("Capacity").flags, step.flags);
    EXPECT_EQ(Node("Capacity").triggers, step.triggers);
  }
}

TEST_F(UiAnimatorTest, ASecondSnapshotSeesTheFiresSinceItsOwnLastCapture) {
  ViewSnapshot other;
  // This gives the second snapshot a capture of its own from before the fire. Each snapshot
  // measures from its own last capture, so the first one reporting the punch must not use it up
  // for the other.
  other.Capture(scene);
  animator.SetTrigger("punch");
  snapshot.Capture(scene);
  EXPECT_THAT(Node("Capacity").triggers, ElementsAre("punch"));
  other.Capture(scene);
  ASSERT_EQ(other.Ui().size(), 1u);
  EXPECT_THAT(other.Ui()[0].triggers, ElementsAre("punch"));
  snapshot.Capture(scene);
  EXPECT_THAT(Node("Capacity").triggers, IsEmpty());
}

TEST_F(ViewSnapshotTest, AReusedNodeKeepsNothingOfTheWidgetThatHadItBefore) {
  SceneObject& full = Widget("Full");
  auto& label = full.AddComponent<Engine::Label>();
  label.text = "a text long enough to live on the heap";
  full.AddComponent<Engine::UIImage>().SetFillAmount(0.5f);
  full.AddComponent<Engine::Button>();
  full.AddComponent<Engine::CanvasGroup>().SetAlpha(0.5f);
  // A pivot of zero differs from the default of 0.5, so a pivot left in the reused node would be
  // caught at the end.
  full.GetComponent<Engine::RectTransform>()->pivot = {0, 0};
  Widget("Bare");
  snapshot.Capture(scene);
  ASSERT_EQ(snapshot.Ui().size(), 2u);
  // With Full hidden, Bare moves from the second node to the first, the one that held a text, an
  // image, a button and a group. Every field that Bare does not set must be back at its default
  // there.
  full.SetActive(false);
  snapshot.Capture(scene);
  ASSERT_EQ(snapshot.Ui().size(), 1u);
  const ViewSnapshot::UiNode& bare = snapshot.Ui()[0];
  EXPECT_EQ(bare.name, "Bare");
  EXPECT_FALSE(bare.hasText);
  EXPECT_THAT(bare.text, IsEmpty());
  EXPECT_FALSE(bare.hasImage);
  EXPECT_FLOAT_EQ(bare.fill, 1.0f);
  EXPECT_FALSE(bare.hasButton);
  EXPECT_FALSE(bare.hasGroup);
  EXPECT_EQ(bare.pivot, (Vector2{0.5f, 0.5f}));
}

TEST_F(ViewSnapshotTest, OutlinedMeshesAreThoseDrawnUnderAnEnabledOutlineEffect) {
  struct Case {
    const char* what;
    bool effectEnabled;
    bool parentActive;
    bool childRendered;
    std::vector<std::string> outlined;
  };
  const Case cases[] = {
      {"the object and the mesh below it", true, true, true, {"Fossil", "Shine"}},
      {"a child whose renderer is off", true, true, false, {"Fossil"}},
      {"the effect switched off", false, true, true, {}},
      {"the object switched off", true, false, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Engine::Scene ownScene{"Outlines"};
    auto add = [&](const std::string& name, SceneObject* parent, Vector3 at) -> SceneObject& {
      SceneObject& object =
          ownScene.CreateObject(name, parent != nullptr ? &parent->GetTransform() : nullptr);
      object.GetTransform().SetLocalPosition(at);
      object.AddComponent<Engine::MeshFilter>().mesh = &cube;
      object.AddComponent<Engine::MeshRenderer>().materials = {&stone};
      return object;
    };
    // Rock is drawn but stands outside the object with the effect, so an outline on everything
    // drawn would show up as an extra entry.
    add("Rock", nullptr, {9, 0, 0});
    SceneObject& fossil = add("Fossil", nullptr, {1, 2, 3});
    auto& effect = fossil.AddComponent<Engine::OutlineEffect>();
    effect.color = {1, 0.5f, 0, 1};
    effect.width = 0.08f;
    effect.enabled = c.effectEnabled;
    // Shine has no effect of its own. It is outlined because the effect covers the meshes below
    // its object as well.
    SceneObject& shine = add("Shine", &fossil, {0, 1, 0});
    shine.GetComponent<Engine::MeshRenderer>()->enabled = c.childRendered;
    fossil.SetActive(c.parentActive);

    snapshot.Capture(ownScene);

    std::vector<std::string> outlined;
    for (const ViewSnapshot::OutlineDraw& rim : snapshot.Outlines()) {
      // An outline carries no name, so the height tells the two apart: Fossil stands at y = 2 and
      // Shine at 2 + 1 = 3, with 2.5 between them.
      outlined.push_back(rim.matrix[13] > 2.5f ? "Shine" : "Fossil");
      EXPECT_EQ(rim.mesh, &cube);
      EXPECT_EQ(rim.color, effect.color);
      EXPECT_FLOAT_EQ(rim.width, 0.08f);
      // Shine's local x is 0, so the 1 comes from its parent and shows that the matrix is in world
      // space.
      EXPECT_FLOAT_EQ(rim.matrix[12], 1.0f) << "in the world";
    }
    EXPECT_EQ(outlined, c.outlined);
  }
}

TEST_F(ViewSnapshotTest, TheJsonFormOfTheCanvasLeavesOutDefaultsAndCarriesStatesAndOutlines) {
  SceneObject& canvas = Widget("Canvas");
  canvas.AddComponent<Engine::Canvas>().referenceResolution = {720, 1280};
  SceneObject& corner = Widget("Corner", &canvas);
  corner.GetComponent<Engine::RectTransform>()->anchorMin = {0, 1};
  corner.AddComponent<Engine::UIImage>();
  corner.AddComponent<Engine::CanvasGroup>().SetAlpha(0.5f);
  SceneObject& fossil = Box("Fossil", stone, {});
  fossil.AddComponent<Engine::OutlineEffect>().width = 0.25f;

  snapshot.Capture(scene);
  const nlohmann::json frame = nlohmann::json::parse(Engine::SnapshotJson(snapshot));

  const nlohmann::json& root = frame["ui"][0];
  // The canvas sets its resolution and leaves the match alone, so 0.5 here is the default. A root
  // carries both fields even when one was not changed.
  EXPECT_EQ(root["referenceResolution"], nlohmann::json::parse("[720.0, 1280.0]"));
  EXPECT_EQ(root["matchWidthOrHeight"], 0.5);
  for (const char* left :
       {"anchorMin", "anchorMax", "pivot", "scale", "alpha", "flags", "triggers", "sprite"}) {
    // A key that is left out means the default, so a reader of this form has to fill in the same
    // defaults itself.
    EXPECT_FALSE(root.contains(left)) << left << " in " << root.dump();
  }
  const nlohmann::json& node = frame["ui"][1];
  EXPECT_EQ(node["anchorMin"], nlohmann::json::parse("[0.0, 1.0]"));
  EXPECT_FALSE(node.contains("anchorMax")) << "still the default";
  // The size is written even though nobody set it, unlike the anchors and the pivot.
  EXPECT_EQ(node["size"], nlohmann::json::parse("[100.0, 100.0]"));
  EXPECT_EQ(node["alpha"], 0.5);
  // This key comes with the canvas group, as the alpha does. The fill is likewise written for the
  // widget's image although it is at its default of 1.
  EXPECT_EQ(node["interactable"], true);
  EXPECT_EQ(node["fill"], 1.0);
  EXPECT_FALSE(node.contains("referenceResolution")) << "only a root carries its canvas";
  ASSERT_EQ(frame["outlines"].size(), 1u);
  EXPECT_EQ(frame["outlines"][0]["mesh"], "Cube");
  EXPECT_EQ(frame["outlines"][0]["width"], 0.25);
  EXPECT_EQ(frame["outlines"][0]["matrix"].size(), 16u);
  EXPECT_EQ(frame["outlines"][0]["extents"].size(), 3u);
}

TEST_F(ViewSnapshotTest, TheSoundsStartedSinceTheLastCaptureComeOnceWithTheirSource) {
  Engine::AudioClip clip("audio/clips/Mine1");
  clip.file = "sounds/mine_1";
  auto& source = scene.CreateObject("Source").AddComponent<Engine::AudioSource>();
  source.pitch = 1.5f;
  source.PlayOneShot(&clip, 1.0f, "Mine");
  snapshot.Capture(scene);
  ASSERT_EQ(snapshot.Sounds().size(), 1u);
  const std::string json = Engine::SnapshotJson(snapshot);
  // The entry is compared as one piece of text, so the order of the keys and the number format are
  // part of the check. The pitch comes from the source, while the volume and the key come from the
  // call.
  const std::string expected = "\"sounds\":[{\"clip\":\"audio/clips/Mine1\",\"file\":\"sounds/mine_1\",\"key\":\"Mine\","
                               "\"pitch\":1.5,\"source\":" + std::to_string(source.Number()) + ",\"volume\":1.0}]";
  EXPECT_NE(json.find(expected), std::string::npos) << json;
  snapshot.Capture(scene);
  EXPECT_TRUE(snapshot.Sounds().empty()) << "each sound starts once";
}

/// A small level for the change cases: a rig of two boxes under an outline, a pool of boxes
/// (one switched off), an empty row to move boxes into, a price over the world, a camera and a
/// canvas with a coin counter.
struct ChangingLevel {
  // The objects and assets below are initialised before this body runs. What it draws is the arm
  // and blocks 0 and 2 in stone and block 1 in gold, four instances in two batches. Block 3 is
  // gold and starts switched off, so a case can show it.
  ChangingLevel() {
    camera.AddComponent<Engine::Camera>();
    row.GetTransform().SetLocalPosition({0, 0, 10});
    camera.GetTransform().SetLocalPosition({0, 10, -8});
    // The rig has no mesh of its own, so the outline it causes is the arm's.
    rig.AddComponent<Engine::OutlineEffect>();
    Box("Arm", stone, {1, 0, 0}, &rig);
    for (int i = 0; i < 4; ++i) pool.push_back(&Box("Block", i % 2 == 0 ? stone : gold, {0, 0, float(i)}, &poolRoot));
    pool[3]->SetActive(false);
    auto& price = priceTag.AddComponent<Engine::Label>();
    price.text = "120";
    price.worldSpace = true;
    canvas.AddComponent<Engine::RectTransform>();
    coins.AddComponent<Engine::RectTransform>();
    coins.AddComponent<Engine::Label>().text = "10";
  }

  SceneObject& Box(const std::string& name, Engine::Material& material, Vector3 at, SceneObject* parent) {
    SceneObject& object = scene.CreateObject(name, &parent->GetTransform());
    object.GetTransform().SetLocalPosition(at);
    object.AddComponent<Engine::MeshFilter>().mesh = &cube;
    object.AddComponent<Engine::MeshRenderer>().materials = {&material};
    return object;
  }

  Engine::Scene scene{"Changes"};
  Engine::Mesh cube{"Cube"};
  Engine::Material stone{"Stone"};
  Engine::Material gold{"Gold"};
  SceneObject& camera = scene.CreateObject("Camera");
  SceneObject& rig = scene.CreateObject("Rig");
  SceneObject& poolRoot = scene.CreateObject("Pool");
  SceneObject& row = scene.CreateObject("Row");
  SceneObject& priceTag = scene.CreateObject("Price");
  SceneObject& canvas = scene.CreateObject("Canvas");
  SceneObject& coins = scene.CreateObject("Coins", &canvas.GetTransform());
  // These pointers are borrowed from the scene. Once a case destroys a block and a frame has run,
  // its entry must not be used again.
  std::vector<SceneObject*> pool;
};

/// What a front-end holds after the capture before and the changes of `now` passed on: the
/// matrices of its changed ranges and its changed widgets written over the old ones.
std::vector<float> MatricesPassedOn(std::vector<float> before, const ViewSnapshot& now) {
  // The number of instances can grow or shrink with a change. Added places start as zeros, so if
  // no changed range covers them the comparison with the real matrices fails.
  before.resize(now.Matrices().size());
  for (const ViewSnapshot::Range& range : now.ChangedRanges()) {
    // Ranges count instances while the array holds floats, so both the start and the length are
    // multiplied by the floats in one matrix.
    const size_t first = range.first * ViewSnapshot::kMatrixFloats;
    std::copy_n(&now.Matrices()[first], range.count * ViewSnapshot::kMatrixFloats, &before[first]);
  }
  return before;
}

std::vector<ViewSnapshot::UiNode> UiPassedOn(std::vector<ViewSnapshot::UiNode> before, const ViewSnapshot& now) {
  before.resize(now.Ui().size());
  // The list holds the positions of the changed nodes. A node that merely moved to another
  // position must be listed too, since the front-end keeps its nodes by position.
  for (const uint32_t changed : now.ChangedUi()) before[changed] = now.Ui()[changed];
  return before;
}

void ExpectSameOutlines(const ViewSnapshot& kept, const ViewSnapshot& fresh) {
  // The sizes must agree before the loop, because it indexes both lists with one counter. A
  // mismatch ends this helper, not the test that called it.
  ASSERT_EQ(kept.Outlines().size(), fresh.Outlines().size());
  for (size_t i = 0; i < kept.Outlines().size(); ++i) {
    const ViewSnapshot::OutlineDraw& a = kept.Outlines()[i];
    const ViewSnapshot::OutlineDraw& b = fresh.Outlines()[i];
    EXPECT_TRUE(a.mesh == b.mesh && a.slot == b.slot && a.color == b.color && a.width == b.width &&
                std::equal(a.matrix, a.matrix + ViewSnapshot::kMatrixFloats, b.matrix))
        << "outline " << i;
  }
}

TEST(ViewSnapshotChanges, EachCaptureAfterAChangeIsWhatAFreshSnapshotTakesAndItsChangesBringTheOldOneThere) {
  using Change = std::function<void(ChangingLevel&)>;
  const std::vector<std::pair<const char*, Change>> cases = {
      {"a box moved", [](ChangingLevel& l) { l.pool[1]->GetTransform().SetLocalPosition({5, 0, 0}); }},
      {"its parent moved", [](ChangingLevel& l) { l.rig.GetTransform().SetLocalPosition({0, 2, 0}); }},
      {"a box hidden", [](ChangingLevel& l) { l.pool[0]->SetActive(false); }},
      {"a box shown", [](ChangingLevel& l) { l.pool[3]->SetActive(true); }},
      {"a branch hidden", [](ChangingLevel& l) { l.rig.SetActive(false); }},
      {"a box destroyed", [](ChangingLevel& l) { Engine::Destroy(*l.pool[1]); }},
      {"a box created", [](ChangingLevel& l) { l.Box("New", l.gold, {7, 0, 0}, &l.poolRoot); }},
      {"a material swapped", [](ChangingLevel& l) { l.pool[0]->GetComponent<Engine::MeshRenderer>()->materials = {&l.gold}; }},
      {"a renderer switched off", [](ChangingLevel& l) { l.pool[2]->GetComponent<Engine::MeshRenderer>()->enabled = false; }},
      {"a box moved under another parent",
       [](ChangingLevel& l) { l.pool[2]->GetTransform().SetParent(&l.row.GetTransform(), false); }},
      {"a box moved under the outlined rig",
       [](ChangingLevel& l) { l.pool[0]->GetTransform().SetParent(&l.rig.GetTransform()); }},
      {"a box taken out and another shown",
       [](ChangingLevel& l) {
         // The pool shows blocks 0, 1 and 2 before and 1, 2 and 3 after. Their number stays at
         // three, so a check that merely counted them would miss this change.
         l.pool[0]->GetTransform().SetParent(&l.row.GetTransform());
         l.pool[3]->SetActive(true);
       }},
      {"the outline switched off", [](ChangingLevel& l) { l.rig.GetComponent<Engine::OutlineEffect>()->enabled = false; }},
      {"a UI text changed", [](ChangingLevel& l) { l.coins.GetComponent<Engine::Label>()->text = "11"; }},
      {"a widget hidden", [](ChangingLevel& l) { l.coins.SetActive(false); }},
      {"the price changed", [](ChangingLevel& l) { l.priceTag.GetComponent<Engine::Label>()->text = "150"; }},
      {"the camera moved", [](ChangingLevel& l) { l.camera.GetTransform().SetLocalPosition({1, 9, -8}); }},
  };
  for (const auto& [name, change] : cases) {
    SCOPED_TRACE(name);
    // Each case gets a new level, so the cases do not depend on each other and can be reordered or
    // added to freely.
    ChangingLevel level;
    ViewSnapshot kept;
    kept.Capture(level.scene);
    // The second capture finds the scene standing still. What is copied below is then a settled
    // state, and the changes of the very first capture are out of the way.
    kept.Capture(level.scene);
    // These are copies because the next capture writes over the snapshot's own data.
    const std::vector<float> matricesBefore = kept.Matrices();
    const std::vector<ViewSnapshot::UiNode> uiBefore(kept.Ui().begin(), kept.Ui().end());
    const std::vector<ViewSnapshot::WorldText> textsBefore = kept.WorldTexts();
    const ViewSnapshot::CameraView cameraBefore = kept.Camera();
    const size_t outlinesBefore = kept.Outlines().size();
    change(level);
    // A destroyed object is freed while the frame runs, so the capture after it also shows that
    // the kept snapshot no longer reaches for it.
    level.scene.Frame(0.02f);
    kept.Capture(level.scene);
    // A new snapshot has nothing to reuse and must read the whole scene. That makes it the measure
    // for the kept one, which may take shortcuts.
    ViewSnapshot fresh;
    fresh.Capture(level.scene);

    EXPECT_EQ(kept.Camera(), fresh.Camera());
    EXPECT_EQ(kept.Batches(), fresh.Batches());
    EXPECT_EQ(kept.Matrices(), fresh.Matrices());
    EXPECT_EQ(kept.WorldTexts(), fresh.WorldTexts());
    EXPECT_TRUE(std::equal(kept.Ui().begin(), kept.Ui().end(), fresh.Ui().begin(), fresh.Ui().end()));
    ExpectSameOutlines(kept, fresh);
    // This plays the front-end's part: the old matrices with just the announced ranges written
    // over them must equal the new ones. A range missing from the list would leave an old matrix
    // behind.
    EXPECT_EQ(MatricesPassedOn(matricesBefore, kept), kept.Matrices());
    EXPECT_TRUE(std::ranges::equal(UiPassedOn(uiBefore, kept), kept.Ui()));
    EXPECT_EQ(kept.WorldTextsChanged(), kept.WorldTexts() != textsBefore);
    // This guards the cases themselves. A change that altered nothing in the capture would pass
    // all the comparisons above without testing anything.
    EXPECT_TRUE(kept.Matrices() != matricesBefore || !std::ranges::equal(uiBefore, kept.Ui()) ||
                kept.WorldTexts() != textsBefore || !(kept.Camera() == cameraBefore) ||
                kept.Outlines().size() != outlinesBefore || kept.BatchesChanged())
        << "the change shows in the capture";
  }
}

TEST(ViewSnapshotChanges, AStandingSceneIsNotWalkedAgainAndPassesNoChanges) {
  ChangingLevel level;
  ViewSnapshot kept;
  kept.Capture(level.scene);
  // For the first capture everything counts as changed, because a front-end has nothing yet.
  EXPECT_TRUE(kept.BatchesChanged());
  EXPECT_TRUE(kept.UiChanged());
  const uint64_t walks = kept.Walks();
  level.scene.Frame(0.02f);
  kept.Capture(level.scene);
  // The walk count shows how the result was reached: the frame in between must not lead to another
  // pass over the scene. Equal results alone would not reveal a needless walk.
  EXPECT_EQ(kept.Walks(), walks);
  EXPECT_FALSE(kept.BatchesChanged());
  EXPECT_THAT(kept.ChangedRanges(), IsEmpty());
  EXPECT_FALSE(kept.UiChanged());
  EXPECT_FALSE(kept.WorldTextsChanged());
}

TEST(ViewSnapshotChanges, OneMovedBoxIsOneChangedRange) {
  ChangingLevel level;
  ViewSnapshot kept;
  kept.Capture(level.scene);
  // Block 1 is the one gold box on show, and moving it leaves every batch as it was. The change
  // must come out as a single range of one instance and not as a resend of the whole array.
  level.pool[1]->GetTransform().SetLocalPosition({5, 0, 0});
  kept.Capture(level.scene);
  ASSERT_EQ(kept.ChangedRanges().size(), 1u);
  EXPECT_EQ(kept.ChangedRanges()[0].count, 1u);
  const float* m = &kept.Matrices()[kept.ChangedRanges()[0].first * ViewSnapshot::kMatrixFloats];
  EXPECT_FLOAT_EQ(m[12], 5.0f);
}

TEST(ViewSnapshotChanges, APartSetBackWhereItWasIsNoChangedRange) {
  // An animated pose is laid on again every frame: the stamp moves, the matrix does not.
  ChangingLevel level;
  ViewSnapshot kept;
  kept.Capture(level.scene);
  Engine::Transform& box = level.pool[1]->GetTransform();
  const Engine::Vector3 at = box.LocalPosition();
  box.SetLocalPosition({5, 0, 0});
  // Both writes count as changes to the transform, though it ends where it began. The capture
  // therefore has to compare the matrix itself before it announces a range.
  box.SetLocalPosition(at);
  kept.Capture(level.scene);
  EXPECT_THAT(kept.ChangedRanges(), IsEmpty());
  ViewSnapshot fresh;
  // The comparison with a new snapshot makes sure that the empty list means nothing moved, and not
  // that a movement was missed.
  fresh.Capture(level.scene);
  EXPECT_EQ(kept.Matrices(), fresh.Matrices());
}

TEST(SnapshotFrameNumbers, TheBatchTableAndNamesGoOverOnceAndAStandingFrameSendsNoText) {
  ChangingLevel level;
  level.stone.color = {0.5f, 0.25f, 0.125f, 1.0f};
  ViewSnapshot snapshot;
  Engine::SnapshotFrame frame;
  snapshot.Capture(level.scene);
  frame.Encode(snapshot);
  const std::vector<float>& n = frame.Numbers();
  constexpr int kHeader = Engine::SnapshotFrame::kHeaderFloats;
  // The checks below read fixed places in the header, so its full length is made sure of first.
  // Place 0 holds the instances, 1 whether the batch table is sent, 2 its number of batches, 3 the
  // changed ranges and 4 the outlines.
  ASSERT_GE(n.size(), static_cast<size_t>(kHeader));
  EXPECT_EQ(n[0], 4.0f) << "the arm and the three boxes switched on";
  EXPECT_EQ(n[1], 1.0f) << "the first frame sends its batch table";
  ASSERT_EQ(n[2], 2.0f);
  EXPECT_EQ(n[8], 1.0f) << "a camera";
  EXPECT_EQ(n[10], 10.0f) << "its height";
  // The batch table starts right after the header, and the arm, drawn first, makes stone its first
  // row. Places 0 and 2 of a row are indices into the names sent as text, 3 to 6 are the colour
  // and 11 is the number of instances.
  const float* stoneBatch = &n[kHeader];
  EXPECT_EQ(stoneBatch[1], 0.0f) << "slot";
  EXPECT_EQ((std::vector<float>(stoneBatch + 3, stoneBatch + 7)), (std::vector<float>{0.5f, 0.25f, 0.125f, 1.0f}));
  EXPECT_EQ(stoneBatch[11], 3.0f) << "the arm and two stone boxes";
  const nlohmann::json text = nlohmann::json::parse(frame.Text());
  const auto& names = text.at("names");
  EXPECT_EQ(names.at(static_cast<size_t>(stoneBatch[0])), "Cube");
  EXPECT_EQ(names.at(static_cast<size_t>(stoneBatch[2])), "Stone");
  // The two widgets are the canvas and the coin counter; the price is sent among the world texts.
  EXPECT_EQ(text.at("ui").at("count"), 2);
  EXPECT_EQ(text.at("worldTexts").at(0).at("text"), "120");

  level.scene.Frame(0.02f);
  snapshot.Capture(level.scene);
  frame.Encode(snapshot);
  EXPECT_EQ(frame.Numbers()[1], 0.0f) << "the table stands";
  EXPECT_EQ(frame.Numbers()[3], 0.0f) << "no range moved";
  EXPECT_EQ(frame.Numbers()[4], 1.0f) << "the arm's rim, sent every frame";
  // The exact size shows that nothing else was sent: the header, then the one outline, with no
  // batch table and no matrices between them.
  EXPECT_EQ(frame.Numbers().size(), static_cast<size_t>(kHeader + Engine::SnapshotFrame::kOutlineFloats));
  EXPECT_THAT(frame.Text(), IsEmpty());

  // A widget's text and a box's place change together, so one frame must carry both: the text part
  // for the widget and the numbers for the matrix.
  level.coins.GetComponent<Engine::Label>()->text = "11";
  level.pool[1]->GetTransform().SetLocalPosition({5, 0, 0});
  snapshot.Capture(level.scene);
  frame.Encode(snapshot);
  ASSERT_EQ(frame.Numbers()[3], 1.0f);
  // No batch table is sent this time, so the range comes straight after the header, with its count
  // in second place.
  EXPECT_EQ(frame.Numbers()[kHeader + 1], 1.0f) << "one instance in the range";
  const nlohmann::json changes = nlohmann::json::parse(frame.Text());
  // Names are sent once and then referred to by index, so the receiver has to keep them from frame
  // to frame.
  EXPECT_FALSE(changes.contains("names")) << "every name was sent before";
  EXPECT_FALSE(changes.contains("worldTexts"));
  ASSERT_EQ(changes.at("ui").at("nodes").size(), 1u);
  // Just the changed counter is listed and not the canvas above it. In each entry the node itself
  // is the second element.
  EXPECT_EQ(changes.at("ui").at("nodes").at(0).at(1).at("text"), "11");
}

}  // namespace
