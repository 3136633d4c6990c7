// Content for the engine's own types: bodies, colliders, animators with their controllers and
// clips, particle effects, UI widgets and the joystick, written as JSON, loaded, read back
// field by field and run; the field kinds they brought (Vector2, flags, state indices,
// properties), their remapping in template copies, and the mistakes a designer can make.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animation_clip.h"
#include "engine/anim/animation_event_receiver.h"
#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/anim/particle_effect.h"
#include "engine/content/content_library.h"
#include "engine/content/engine_components.h"
#include "engine/content/field_text.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/platform/joystick.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/input_field.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/ui_image.h"
#include "tests/engine/content_test_support.h"

namespace {

using Engine::RigidbodyConstraints;
using Engine::SceneObject;
using Engine::Vector2;
using Engine::Vector3;
using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::IsEmpty;

using Files = std::map<std::string, std::string>;

constexpr float kFrame = 1.0f / 64.0f;  // binary-exact, so clip and event times add up exactly

/// Keeps its anchor behind a getter and a setter, and counts the setter's calls.
class Leash : public Engine::Component {
 public:
  // Describe does not list this count, yet a copied component starts with the original's value.
  // The copy test depends on that: it expects 2 on a copy, which is the original's 1 plus one
  // setter call made while copying.
  int sets = 0;

  Engine::Transform* Anchor() const { return anchor_.Get(); }
  // Counts calls rather than changes, so setting the same anchor twice adds two. The tests use the
  // count to tell whether a reference went through this setter or was left as it was.
  void SetAnchor(Engine::Ref<Engine::Transform> anchor) {
    anchor_ = std::move(anchor);
    ++sets;
  }

  // Registers getter and setter together as one field named anchor, so loading and the retargeting
  // of copies reach the private reference through SetAnchor. The name is also the key content
  // writes, as in "anchor": "./Post".
  static void Describe(Engine::Describer<Leash>& d) {
    d.Property("anchor", &Leash::Anchor, &Leash::SetAnchor);
  }

 private:
  Engine::Ref<Engine::Transform> anchor_;
};

/// Keeps the names of the animation events its object's animator fires.
class Hearer : public Engine::Behaviour, public Engine::AnimationEventReceiver {
 public:
  // Kept in firing order with repeats, so a test can check the order of events and that none fired
  // twice.
  std::vector<std::string> heard;

  // The name arrives as a view and is copied into a string of its own, so the list stays valid
  // whatever happens to the clip's text afterwards.
  bool OnAnimationEvent(std::string_view name) override {
    heard.emplace_back(name);
    return true;
  }
};

// Both arguments are pasted in as raw JSON, so a state name has to bring its own quotes: the
// default gives "entryState": "Idle", while the text 0 would give a state number.
std::string ControllerWith(const std::string& transitions,
                           const std::string& entryState = "\"Idle\"") {
  // The entry state and the transitions come before the states on purpose. A name such as "Swing"
  // cannot be resolved when it is met, so the loader has to read the states before it turns names
  // into indices.
  return R"({"type": "AnimatorController", "entryState": )" + entryState +
         R"(, "transitions": )" + transitions + R"(,
  "parameters": [{"name": "mine", "type": "Trigger"},
                 {"name": "mineSpeed", "type": "Float", "floatValue": 1.5}],
  "states": [{"name": "Idle", "clip": "@anim/Idle"},
             {"name": "Swing", "clip": "@anim/Swing", "speed": 2}]})";
}

// Into the swing from any state on "mine"; back to the first state (by number) once it ends.
const std::string kSwingTransitions = R"([
  {"from": "Any", "to": "Swing", "conditions": [{"parameter": "mine", "mode": "If"}],
   "canTransitionToSelf": false},
  {"from": "Swing", "to": 0, "hasExitTime": true, "exitTime": 1}])";

// The argument follows the "events" key as raw JSON and only the closing brace is added, so a
// caller can go on with further keys. The pose key case passes an empty list followed by "tracks".
std::string SwingClipWith(const std::string& events) {
  return R"({"type": "AnimationClip", "length": 0.8, "speedParameter": "mineSpeed", "events": )" +
         events + "}";
}

// Takes the root objects as comma-separated JSON, which become the scene's roots in that order.
// The result belongs in scenes/Mine.json, because a scene has to carry the name of its file.
std::string SceneWith(const std::string& objects) {
  return R"({"name": "Mine", "objects": [)" + objects + "]}";
}

// Several values here are chosen to test a rule: the slider's value stands before its range, the
// fill amount of 1.5 lies above the top of its range, and colours appear both as a hex text and as
// three channels without alpha. Tidying them would empty the checks that read them back.
const std::string kCanvas = R"({"name": "Canvas",
  "components": [{"type": "CanvasGroup", "alpha": 0.5, "blocksRaycasts": false}],
  "children": [
    {"name": "Buy", "components": [
      {"type": "RectTransform", "anchoredPosition": [10, -20], "sizeDelta": [200, 80],
       "anchorMin": [1, 0], "anchorMax": [1, 0.25], "pivot": [1, 0]},
      {"type": "Button", "interactable": false},
      {"type": "Label", "text": "<b>Buy</b>", "fontSize": 28, "color": "#ffcc00"}]},
    {"name": "Volume", "components": [
      {"type": "Slider", "value": 7, "minValue": 5, "maxValue": 10, "interactable": false}]},
    {"name": "Gauge", "components": [
      {"type": "UIImage", "sprite": "@images/icon", "color": [0, 1, 0], "fillAmount": 1.5,
       "enabled": false}]},
    {"name": "Seed", "components": [{"type": "InputField", "text": "42", "interactable": false}]}
  ]})";

// Has to stay below kSwingTransitions and kCanvas. These strings are built at program start in the
// order they are defined, so a folder defined above them would read strings that do not exist yet.
const Files kFolder = {
    {"images/icon.png", ContentTest::PngBytes(2, 2, std::vector<Engine::Color32>(4))},
    {"assets/anim/Idle.json", R"({"type": "AnimationClip", "length": 2, "loop": true})"},
    {"assets/anim/Swing.json",
     SwingClipWith(R"([{"name": "Mine", "time": 0.5}, {"name": "Wind", "time": 0.1}])")},
    {"assets/anim/Miner.json", ControllerWith(kSwingTransitions)},
    {"templates/Miner.json", R"({"components": [
       {"type": "Rigidbody", "velocity": [0, -1, 2], "useGravity": false, "isKinematic": true,
        "drag": 0.5, "constraints": ["FreezeRotation", "FreezePositionY"]},
       {"type": "CapsuleCollider", "radius": 0.3, "height": 1.8, "center": [0, 0.9, 0]},
       {"type": "Animator", "controller": "@anim/Miner", "speed": 1.25, "keepStateOnDisable": true},
       {"type": "TestHearer"}],
     "children": [{"name": "Pick", "components": [
       {"type": "BoxCollider", "enabled": false, "isTrigger": true, "center": [0, 0, 0.5],
        "size": [0.2, 0.2, 1]},
       {"type": "SphereCollider", "radius": 0.75},
       {"type": "ParticleEffect", "duration": 0.4, "loop": true, "playOnEnable": true}]}]})"},
    {"templates/Stick.json", R"({"components": [
       {"type": "Joystick", "deadZone": 0.1, "handleRange": 0.8, "radius": 120,
        "background": "./Background"}],
     "children": [{"name": "Background", "components": [
       {"type": "RectTransform", "sizeDelta": [240, 240]}]}]})"},
    {"scenes/Mine.json", SceneWith(R"({"template": "Miner"}, {"template": "Stick"}, )" + kCanvas)},
};

// Throws instead of returning null, so a wrong name ends the test with a message naming the child
// and the callers can use the result without a check.
SceneObject& Child(SceneObject& parent, const std::string& name) {
  Engine::Transform* child = parent.GetTransform().FindChild(name);
  if (child == nullptr) throw std::runtime_error("no child " + name);
  return child->Owner();
}

// The same bargain for components: a reference that is there, or an exception naming the object.
// Where an object holds several components of one type, the tests call GetComponents instead.
template <class T>
T& The(SceneObject& object) {
  T* found = object.GetComponent<T>();
  if (found == nullptr) throw std::runtime_error("the component is missing on " + object.Name());
  return *found;
}

// Gives a whole template whose only component is a Rigidbody. The text follows a comma, so it must
// hold at least one field: "constraints": 14 becomes {"type": "Rigidbody", "constraints": 14}.
std::string MinerWithBody(const std::string& bodyFields) {
  return R"({"components": [{"type": "Rigidbody", )" + bodyFields + "}]}";
}

// Walks the described fields of a component or an asset and returns the text of the first one with
// the wanted name. The text is returned by value, since the list it comes from is gone once the
// loop ends.
template <class Holder>
std::string FieldTextOf(const Holder& holder, const std::string& field) {
  for (const auto& entry : Engine::FieldText::Read(holder)) {
    if (entry.name == field) return entry.text;
  }
  // A wrong field name comes back as readable text, so the comparison in the test fails and shows
  // which field was not found.
  return "(no field " + field + ")";
}

class EngineTypesTest : public testing::Test {
 protected:
  // Runs before each test, so when the tests share a process the same types are registered again
  // and again, and registration has to accept that. The names given here, not the class names, are
  // what content writes as "type".
  void SetUp() override {
    Engine::RegisterEngineComponents();
    Engine::ComponentRegistry::Register<Leash>("TestLeash");
    Engine::ComponentRegistry::Register<Hearer>("TestHearer");
  }

  // Lays the changes over a fresh copy of the good folder, so cases cannot affect each other. The
  // folder is checked as a whole, which is why a changed clip can also bring up a message under
  // the controller that uses it.
  std::vector<std::string> Check(const Files& changes) {
    Files files = kFolder;
    // A path that is already there is replaced and a new one is added. A change cannot take a file
    // away.
    for (const auto& [file, text] : changes) files[file] = text;
    ContentTest::Folder folder;
    folder.WriteAll(files);
    return Engine::CheckContent(folder.Path());
  }
};

// The whole folder, loaded into a running scene.
class LoadedTypesTest : public EngineTypesTest {
 protected:
  void SetUp() override {
    // Registration has to come first: the Miner template uses TestHearer, which would otherwise be
    // an unknown component type.
    EngineTypesTest::SetUp();
    folder.WriteAll(kFolder);
    // Load comes before LoadScene, which refuses to work without a loaded folder. A failed
    // assertion in SetUp also keeps the test body from running, so the tests can rely on the three
    // pointers below.
    ASSERT_THAT(library.Load(folder.Path()), IsEmpty());
    ASSERT_THAT(library.LoadScene("Mine", scene), IsEmpty());
    // Guards the indexing that follows. The roots keep the order of the scene file: the Miner
    // copy, the Stick copy, then the canvas written in place.
    ASSERT_EQ(scene.Roots().size(), 3u);
    miner = scene.Roots()[0];
    stick = scene.Roots()[1];
    canvas = scene.Roots()[2];
  }

  ContentTest::Folder folder;
  // Declared before the scene and therefore destroyed after it, so the assets outlive the
  // components that refer to them.
  Engine::ContentLibrary library;
  Engine::Scene scene{"Mine"};
  // The three pointers own nothing: the objects belong to the scene. They are null until SetUp has
  // loaded it.
  SceneObject* miner = nullptr;
  SceneObject* stick = nullptr;
  SceneObject* canvas = nullptr;
};

TEST_F(LoadedTypesTest, TheFolderChecksClean) {
  // The mistake cases rest on this: since the unchanged folder gives no message, whatever a case
  // reports comes from its own change.
  EXPECT_THAT(Engine::CheckContent(folder.Path()), IsEmpty());
}

TEST_F(LoadedTypesTest, BodyCollidersAndEffectTakeTheirFields) {
  // Floats are compared exactly here and below, so a value such as 0.3 has to arrive as the same
  // float the compiler makes of 0.3f.
  const Engine::Rigidbody& body = The<Engine::Rigidbody>(*miner);
  EXPECT_EQ(body.velocity, (Vector3{0.0f, -1.0f, 2.0f}));
  EXPECT_FALSE(body.useGravity);
  EXPECT_TRUE(body.isKinematic);
  EXPECT_EQ(body.drag, 0.5f);
  // The names of a list are joined with a bitwise or, so their order in the file does not matter.
  EXPECT_EQ(body.constraints,
            RigidbodyConstraints::FreezeRotation | RigidbodyConstraints::FreezePositionY);

  const Engine::CapsuleCollider& capsule = The<Engine::CapsuleCollider>(*miner);
  EXPECT_EQ(capsule.radius, 0.3f);
  EXPECT_EQ(capsule.height, 1.8f);
  EXPECT_EQ(capsule.center, (Vector3{0.0f, 0.9f, 0.0f}));
  // Content does not write this field for the capsule, so it keeps its default, while the box
  // below has it switched on.
  EXPECT_FALSE(capsule.isTrigger);

  SceneObject& pick = Child(*miner, "Pick");
  const Engine::BoxCollider& box = The<Engine::BoxCollider>(pick);
  EXPECT_FALSE(box.Enabled()) << "switched off by the loader's \"enabled\"";
  EXPECT_TRUE(box.isTrigger);
  EXPECT_EQ(box.center, (Vector3{0.0f, 0.0f, 0.5f}));
  EXPECT_EQ(box.size, (Vector3{0.2f, 0.2f, 1.0f}));
  EXPECT_EQ(The<Engine::SphereCollider>(pick).radius, 0.75f);

  const Engine::ParticleEffect& effect = The<Engine::ParticleEffect>(pick);
  EXPECT_EQ(effect.duration, 0.4f);
  EXPECT_TRUE(effect.loop);
  EXPECT_TRUE(effect.playOnEnable);
  // No frame has run since the load, so the effect must have started while the scene was being
  // loaded and not in a first update.
  EXPECT_TRUE(effect.IsPlaying()) << "played as its object became active";
}

TEST_F(LoadedTypesTest, ControllerStatesNamedInContentBecomeIndices) {
  // An asset's name is its path below assets/ without the extension, so assets/anim/Miner.json is
  // found as anim/Miner. Images keep their folder: images/icon.png is images/icon.
  const Engine::AnimatorController& controller =
      *library.Find<Engine::AnimatorController>("anim/Miner");
  const Engine::AnimationClip* idle = library.Find<Engine::AnimationClip>("anim/Idle");
  const Engine::AnimationClip* swing = library.Find<Engine::AnimationClip>("anim/Swing");
  ASSERT_EQ(controller.parameters.size(), 2u);
  EXPECT_EQ(controller.parameters[0].type, Engine::AnimatorParameterType::Trigger);
  EXPECT_EQ(controller.parameters[1].name, "mineSpeed");
  EXPECT_EQ(controller.parameters[1].floatValue, 1.5f);
  ASSERT_EQ(controller.states.size(), 2u);
  // Compares addresses, not contents: the state has to refer to the library's own clip rather than
  // to a copy of it.
  EXPECT_EQ(controller.states[0].clip.Get(), idle);
  EXPECT_EQ(controller.states[1].clip.Get(), swing);
  EXPECT_EQ(controller.states[1].speed, 2.0f);
  EXPECT_EQ(controller.entryState, 0) << "named before the states are written";

  ASSERT_EQ(controller.transitions.size(), 2u);
  const Engine::AnimatorTransition& onMine = controller.transitions[0];
  // "Any" is no entry of the states list but a word of its own, which becomes the constant
  // kAnyState instead of an index.
  EXPECT_EQ(onMine.from, Engine::kAnyState);
  // The file says "Swing", the second entry of states, hence index 1. The way back is written as
  // the number 0 and is kept as it is, so names and numbers can be mixed.
  EXPECT_EQ(onMine.to, 1);
  EXPECT_FALSE(onMine.canTransitionToSelf);
  ASSERT_EQ(onMine.conditions.size(), 1u);
  EXPECT_EQ(onMine.conditions[0].parameter, "mine");
  EXPECT_EQ(onMine.conditions[0].mode, Engine::AnimatorConditionMode::If);
  const Engine::AnimatorTransition& back = controller.transitions[1];
  EXPECT_EQ(back.from, 1);
  EXPECT_EQ(back.to, 0);
  EXPECT_TRUE(back.hasExitTime);

  EXPECT_TRUE(idle->loop);
  EXPECT_EQ(swing->length, 0.8f);
  EXPECT_EQ(swing->speedParameter, "mineSpeed");
  // The file lists Mine at 0.5 s before Wind at 0.1 s, so finding Wind first shows that the loader
  // sorted them.
  ASSERT_EQ(swing->Events().size(), 2u);
  EXPECT_EQ(swing->Events()[0].name, "Wind") << "events are kept in time order";
  EXPECT_EQ(swing->Events()[0].time, 0.1f);
  EXPECT_EQ(swing->Events()[1].name, "Mine");
}

TEST_F(LoadedTypesTest, AnimatorRunsItsControllerAndHearsTheClipEvents) {
  Engine::Animator& animator = The<Engine::Animator>(*miner);
  EXPECT_EQ(animator.Controller(), library.Find<Engine::AnimatorController>("anim/Miner"));
  EXPECT_EQ(animator.speed, 1.25f);
  EXPECT_TRUE(animator.keepStateOnDisable);
  EXPECT_TRUE(animator.IsInState("Idle"));
  animator.SetTrigger("mine");
  // The swing plays at 1.25 x 2 x mineSpeed 1.5: Wind in frame 2, Mine in frame 9, over in 14.
  for (int i = 0; i < 10; ++i) scene.Frame(kFrame);
  // One frame moves the clip by 3.75 / 64, about 0.059 s, so ten frames reach 0.586 s: past Mine
  // at 0.5 s and short of the end at 0.8 s. Both events have fired and the state still holds.
  EXPECT_TRUE(animator.IsInState("Swing"));
  EXPECT_THAT(The<Hearer>(*miner).heard, ElementsAre("Wind", "Mine"));
  // Thirteen frames reach 0.762 s and fourteen reach 0.820 s, so the swing ends in the middle of
  // this second run. The margin on both sides keeps the test from depending on the exact frame of
  // the change.
  for (int i = 0; i < 10; ++i) scene.Frame(kFrame);
  EXPECT_TRUE(animator.IsInState("Idle"));
}

TEST_F(LoadedTypesTest, WidgetsTakeTheirFieldsAndPropertiesTheirRules) {
  const Engine::CanvasGroup& group = The<Engine::CanvasGroup>(*canvas);
  EXPECT_EQ(group.Alpha(), 0.5f);
  EXPECT_TRUE(group.interactable);
  EXPECT_FALSE(group.blocksRaycasts);

  SceneObject& buy = Child(*canvas, "Buy");
  const Engine::RectTransform& rect = The<Engine::RectTransform>(buy);
  EXPECT_EQ(rect.anchoredPosition, (Vector2{10.0f, -20.0f}));
  EXPECT_EQ(rect.sizeDelta, (Vector2{200.0f, 80.0f}));
  EXPECT_EQ(rect.anchorMin, (Vector2{1.0f, 0.0f}));
  EXPECT_EQ(rect.anchorMax, (Vector2{1.0f, 0.25f}));
  EXPECT_EQ(rect.pivot, (Vector2{1.0f, 0.0f}));
  EXPECT_FALSE(The<Engine::Button>(buy).interactable);
  // Two separate switches: "interactable": false stops the button from being used but leaves the
  // component itself enabled.
  EXPECT_TRUE(The<Engine::Button>(buy).enabled);
  const Engine::Label& label = The<Engine::Label>(buy);
  EXPECT_EQ(label.text, "<b>Buy</b>");
  EXPECT_EQ(label.fontSize, 28.0f);
  // The hex pairs are divided by 255: cc is 204, and 204 / 255 is 0.8. Six digits carry no alpha,
  // which then becomes 1.
  EXPECT_EQ(label.color, (Engine::Color{1.0f, 0.8f, 0.0f, 1.0f}));

  const Engine::Slider& slider = The<Engine::Slider>(Child(*canvas, "Volume"));
  EXPECT_EQ(slider.MinValue(), 5.0f);
  EXPECT_EQ(slider.MaxValue(), 10.0f);
  EXPECT_EQ(slider.Value(), 7.0f) << "the range is set before the value, whatever the file order";
  EXPECT_FALSE(slider.interactable);

  const Engine::UIImage& gauge = The<Engine::UIImage>(Child(*canvas, "Gauge"));
  EXPECT_EQ(gauge.FillAmount(), 1.0f) << "1.5 is clamped by the setter, and is no error";
  EXPECT_EQ(gauge.sprite.Get(), library.Find<Engine::Sprite>("images/icon"));
  // A colour of three channels gets alpha 1, just as the six-digit text does.
  EXPECT_EQ(gauge.color, (Engine::Color{0.0f, 1.0f, 0.0f, 1.0f}));
  EXPECT_FALSE(gauge.enabled);

  const Engine::InputField& seed = The<Engine::InputField>(Child(*canvas, "Seed"));
  EXPECT_EQ(seed.text, "42");
  EXPECT_FALSE(seed.interactable);
}

TEST_F(LoadedTypesTest, NewFieldKindsReadBackInContentNotation) {
  const auto& controller = *library.Find<Engine::AnimatorController>("anim/Miner");
  const auto& swing = *library.Find<Engine::AnimationClip>("anim/Swing");
  // The text read back is not the text of the file. State names come back as indices except "Any",
  // events come in time order, and fields the file left out appear with their defaults, such as
  // "threshold": 0. The fill amount written as 1.5 reads 1, since it is read after the setter has
  // clamped it.
  const struct {
    std::string read;
    std::string text;
  } cases[] = {
      {FieldTextOf(The<Engine::Rigidbody>(*miner), "constraints"),
       R"(["FreezePositionY", "FreezeRotation"])"},
      {FieldTextOf(The<Engine::RectTransform>(Child(*canvas, "Buy")), "anchoredPosition"),
       "[10, -20]"},
      {FieldTextOf(The<Engine::Animator>(*miner), "controller"), R"("@anim/Miner")"},
      {FieldTextOf(The<Engine::UIImage>(Child(*canvas, "Gauge")), "fillAmount"), "1"},
      {FieldTextOf(The<Engine::Slider>(Child(*canvas, "Volume")), "value"), "7"},
      {FieldTextOf(swing, "events"),
       R"([{"name": "Wind", "time": 0.1}, {"name": "Mine", "time": 0.5}])"},
      {FieldTextOf(controller, "entryState"), "0"},
      {FieldTextOf(controller, "transitions"),
       R"([{"from": "Any", "to": 1, "conditions": [{"parameter": "mine", "mode": "If", )"
       R"("threshold": 0}], "hasExitTime": false, "exitTime": 1, "canTransitionToSelf": false}, )"
       R"({"from": 1, "to": 0, "conditions": [], "hasExitTime": true, "exitTime": 1, )"
       R"("canTransitionToSelf": true}])"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.read, c.text);
}

TEST_F(EngineTypesTest, FlagsAreWrittenAsOneNameOrAListOfNames) {
  using C = RigidbodyConstraints;
  // An empty list means None, and None inside a list adds nothing. FreezePosition already holds
  // the bit of FreezePositionY, so naming both gives the same value as FreezePosition alone.
  const struct {
    const char* written;
    RigidbodyConstraints value;
  } cases[] = {
      {R"("FreezeAll")", C::FreezeAll},
      {R"("FreezePositionZ")", C::FreezePositionZ},
      {"[]", C::None},
      {R"(["None", "FreezePositionX"])", C::FreezePositionX},
      {R"(["FreezePosition", "FreezePositionY"])", C::FreezePosition},
  };
  ContentTest::Folder folder;
  Files files = kFolder;
  // Each case becomes a template of its own, Body0, Body1 and so on, so one load covers them all.
  // The index ties a template to its case again in the loop below.
  for (size_t i = 0; i < std::size(cases); ++i) {
    // The first part has to be a std::string, because a literal and a plain character pointer
    // cannot be joined with a plus sign.
    files["templates/Body" + std::to_string(i) + ".json"] =
        MinerWithBody(std::string(R"("constraints": )") + cases[i].written);
  }
  folder.WriteAll(files);
  Engine::ContentLibrary library;
  ASSERT_THAT(library.Load(folder.Path()), IsEmpty());
  for (size_t i = 0; i < std::size(cases); ++i) {
    SceneObject& body = *library.FindTemplate("Body" + std::to_string(i));
    EXPECT_EQ(The<Engine::Rigidbody>(body).constraints, cases[i].value) << cases[i].written;
  }
}

TEST_F(EngineTypesTest, FlagsReadBackAsOneNameOrTheFewestNames) {
  using C = RigidbodyConstraints;
  // Combined names replace the single ones they cover, so three position bits read as
  // FreezePosition. The order is that of the type's own list of names, where FreezeRotationY
  // stands before FreezePosition. If a bit is left without a name, the whole value is printed as a
  // number: 1 | 2 gives 3.
  const struct {
    RigidbodyConstraints value;
    const char* text;
  } cases[] = {
      {C::None, R"("None")"},
      {C::FreezeAll, R"("FreezeAll")"},
      {C::FreezePositionY, R"("FreezePositionY")"},
      {C::FreezePositionX | C::FreezePositionZ, R"(["FreezePositionX", "FreezePositionZ"])"},
      {C::FreezePosition | C::FreezeRotationY, R"(["FreezeRotationY", "FreezePosition"])"},
      {static_cast<C>(1) | C::FreezePositionX, "3"},  // bit 0 has no name
  };
  Engine::Scene scene{"Mine"};
  Engine::Rigidbody& body = scene.CreateObject("Ore").AddComponent<Engine::Rigidbody>();
  for (const auto& c : cases) {
    body.constraints = c.value;
    EXPECT_EQ(FieldTextOf(body, "constraints"), c.text);
  }
}

TEST_F(LoadedTypesTest, CopiesKeepTheirControllerAndPointAtTheirOwnBackground) {
  SceneObject& original = *library.FindTemplate("Stick");
  const Engine::Joystick& inTemplate = The<Engine::Joystick>(original);
  // The template's "./Background" has to lead to the child inside the template itself. The checks
  // further down ask the same of two copies, each with its own child.
  EXPECT_EQ(inTemplate.background.Get(),
            &The<Engine::RectTransform>(Child(original, "Background")));
  EXPECT_EQ(inTemplate.deadZone, 0.1f);
  EXPECT_EQ(inTemplate.handleRange, 0.8f);
  EXPECT_EQ(inTemplate.radius, 120.0f);
  const Engine::Joystick& loaded = The<Engine::Joystick>(*stick);
  EXPECT_EQ(loaded.background.Get(), &The<Engine::RectTransform>(Child(*stick, "Background")));
  EXPECT_EQ(The<Engine::RectTransform>(Child(*stick, "Background")).sizeDelta,
            (Vector2{240.0f, 240.0f}));
  // Copies an object of the running scene instead of a template. The reference has to move again,
  // from the first copy's child to the second's.
  SceneObject& second = scene.Instantiate(*stick);
  EXPECT_EQ(The<Engine::Joystick>(second).background.Get(),
            &The<Engine::RectTransform>(Child(second, "Background")));

  Engine::Animator& first = The<Engine::Animator>(*miner);
  first.SetTrigger("mine");
  // One frame is enough for the trigger to move the animator from Idle to Swing.
  scene.Frame(kFrame);
  ASSERT_TRUE(first.IsInState("Swing"));
  // Made from the template while the miner in the scene is in the middle of its swing. Both share
  // one controller, so finding the copy in Idle shows that the current state lives in the animator
  // and not in the shared asset.
  SceneObject& copy = scene.Instantiate(*library.FindTemplate("Miner"));
  const Engine::Animator& copied = The<Engine::Animator>(copy);
  EXPECT_EQ(copied.Controller(), first.Controller()) << "an asset is shared, never copied";
  EXPECT_TRUE(copied.IsInState("Idle"));
}

// Built in code, as the content library keeps templates.
TEST_F(EngineTypesTest, PropertyReferencesFollowTheCopyAndOnlyThenCallTheSetter) {
  Engine::Scene templates{"Templates", Engine::Scene::Mode::Dormant};
  SceneObject& dog = templates.CreateObject("Dog");
  // Post is a child of Dog and is copied with it, while Tree is a root of its own and stays
  // outside the copy. The two leashes cover one target of each kind.
  SceneObject& post = templates.CreateObject("Post", &dog.GetTransform());
  SceneObject& tree = templates.CreateObject("Tree");
  // After these calls the counter of each original stands at 1, which is the starting point for
  // the counts checked on the copies.
  dog.AddComponent<Leash>().SetAnchor(&post.GetTransform());
  dog.AddComponent<Leash>().SetAnchor(&tree.GetTransform());

  Engine::Scene scene{"Park"};
  SceneObject& copy = scene.Instantiate(dog);
  const std::vector<Leash*> leashes = copy.GetComponents<Leash>();
  ASSERT_EQ(leashes.size(), 2u);
  EXPECT_EQ(leashes[0]->Anchor(), &Child(copy, "Post").GetTransform());
  // The copy takes over the count of 1 and adds one call, made when the reference is turned from
  // the original Post to the copied one.
  EXPECT_EQ(leashes[0]->sets, 2);
  EXPECT_EQ(leashes[1]->Anchor(), &tree.GetTransform());
  EXPECT_EQ(leashes[1]->sets, 1) << "a target outside the copy stays, and no setter runs";
  // Copying must not touch its source: the first leash of the original still holds the original
  // Post.
  EXPECT_EQ(dog.GetComponent<Leash>()->Anchor(), &post.GetTransform());
}

TEST_F(EngineTypesTest, APropertyWhoseValueHasAProblemIsNotSet) {
  ContentTest::Folder folder;
  Files files = kFolder;
  // One good reference and one bad one on the same object, so the test shows that a problem in one
  // property does not keep its neighbour from being set.
  files["templates/Leashed.json"] = R"({"components": [
      {"type": "TestLeash", "anchor": "./Post"}, {"type": "TestLeash", "anchor": "./Gate"}],
    "children": [{"name": "Post"}]})";
  folder.WriteAll(files);
  Engine::ContentLibrary library;
  EXPECT_THAT(library.Load(folder.Path()),
              ElementsAre("templates/Leashed.json: /: TestLeash.anchor: no object named 'Gate' "
                          "in /"));
  // The load reported a problem, yet the template can still be looked up, which lets the test see
  // how far each component was filled in.
  SceneObject& leashed = *library.FindTemplate("Leashed");
  const std::vector<Leash*> leashes = leashed.GetComponents<Leash>();
  ASSERT_EQ(leashes.size(), 2u);
  EXPECT_EQ(leashes[0]->Anchor(), &Child(leashed, "Post").GetTransform());
  EXPECT_EQ(leashes[0]->sets, 1);
  // Zero calls, not one call with an empty reference: a setter with side effects is left alone
  // when its value could not be resolved.
  EXPECT_EQ(leashes[1]->sets, 0);
}

struct ProblemCase {
  const char* what;
  Files changes;
  // The complete list in the expected order, so an additional follow-on message fails the case as
  // well.
  std::vector<std::string> errors;
};

// Replaces the whole scene by a single object, so the copies of the templates and the canvas are
// gone and the message can only concern this image.
std::string GaugeWith(const std::string& imageFields) {
  return SceneWith(R"({"name": "Gauge", "components": [{"type": "UIImage", )" + imageFields +
                   "}]}");
}

TEST_F(EngineTypesTest, EachMistakeIsNamedWithFileObjectAndField) {
  // Shared by the two constraint cases. It repeats the names in the order in which they are
  // registered, so adding, renaming or moving one changes this text.
  const std::string kConstraintNames =
      "expects one of None, FreezePositionX, FreezePositionY, FreezePositionZ, FreezeRotationX, "
      "FreezeRotationY, FreezeRotationZ, FreezePosition, FreezeRotation, FreezeAll, or a list of "
      "them, got ";
  // The value for "to" is put between this text and the next one. With the text 5 the result is
  // one transition from any state to state 5 on the condition mine.
  const std::string anyTo = R"([{"from": "Any", "to": )";
  const std::string onMine = R"(, "conditions": [{"parameter": "mine"}]}])";
  // Places inside a value count from 1, as in "at place 2", while list entries in a field path
  // count from 0, as in transitions[0]. An unknown state name is reported at its field, but a
  // number such as 5 is found by the check of the finished controller, so that message names the
  // transition instead. A bad clip is listed twice, under the controller that uses it and under
  // its own file. A broken Miner template is listed once, although the scene copies it.
  const ProblemCase cases[] = {
      {"unknown constraint in a list",
       {{"templates/Miner.json",
         MinerWithBody(R"("constraints": ["FreezeRotation", "FreezeRotationW"])")}},
       {"templates/Miner.json: /: Rigidbody.constraints: " + kConstraintNames +
        "the text \"FreezeRotationW\" at place 2"}},
      {"constraints as a number",
       {{"templates/Miner.json", MinerWithBody(R"("constraints": 14)")}},
       {"templates/Miner.json: /: Rigidbody.constraints: " + kConstraintNames + "the number 14"}},
      {"Vector2 with three numbers",
       {{"scenes/Mine.json", SceneWith(R"({"name": "Buy", "components": [
             {"type": "RectTransform", "anchoredPosition": [1, 2, 3]}]})")}},
       {"scenes/Mine.json: /Buy: RectTransform.anchoredPosition: expects [x, y], got an array "
        "of 3"}},
      {"Vector2 holding a text",
       {{"scenes/Mine.json", SceneWith(R"({"name": "Buy", "components": [
             {"type": "RectTransform", "sizeDelta": [1, "2"]}]})")}},
       {"scenes/Mine.json: /Buy: RectTransform.sizeDelta: expects [x, y], got the text \"2\" at "
        "place 2"}},
      {"transition to a state name that is not there",
       {{"assets/anim/Miner.json", ControllerWith(anyTo + R"("Swnig")" + onMine)}},
       {"assets/anim/Miner.json: AnimatorController.transitions[0].to: states has no entry named "
        "'Swnig'"}},
      {"entry state name that is not there",
       {{"assets/anim/Miner.json", ControllerWith(kSwingTransitions, "\"Walk\"")}},
       {"assets/anim/Miner.json: AnimatorController.entryState: states has no entry named "
        "'Walk'"}},
      {"state written as neither number nor name",
       {{"assets/anim/Miner.json",
         ControllerWith(R"([{"from": true, "to": 1, "hasExitTime": true}])")}},
       {"assets/anim/Miner.json: AnimatorController.transitions[0].from: expects a number or "
        "the name of an entry of states, or Any, got true"}},
      {"transition to a state number that is not there",
       {{"assets/anim/Miner.json", ControllerWith(anyTo + "5" + onMine)}},
       {"assets/anim/Miner.json: animator controller \"anim/Miner\": transition any state -> "
        "state 5: it leads to a state that does not exist"}},
      {"condition on a missing parameter",
       {{"assets/anim/Miner.json",
         ControllerWith(R"([{"to": 1, "conditions": [{"parameter": "mien"}]}])")}},
       {"assets/anim/Miner.json: animator controller \"anim/Miner\": transition any state -> "
        "\"Swing\": no parameter \"mien\""}},
      {"clip event after the clip's end, under the clip and its controller",
       {{"assets/anim/Swing.json", SwingClipWith(R"([{"name": "Mine", "time": 2}])")}},
       {"assets/anim/Miner.json: animator controller \"anim/Miner\": clip \"anim/Swing\": event "
        "\"Mine\" at 2 s lies outside the clip",
        "assets/anim/Swing.json: clip \"anim/Swing\": event \"Mine\" at 2 s lies outside the "
        "clip"}},
      {"pose key after the clip's end",
       {{"assets/anim/Swing.json",
         SwingClipWith(R"([], "tracks": [{"path": "Pickaxe", "keys": [{"time": 3, "rotation": [9, 0, 0]}]}])")}},
       {"assets/anim/Miner.json: animator controller \"anim/Miner\": clip \"anim/Swing\": track 0 "
        "(\"Pickaxe\"): a key at 3 s lies outside the clip",
        "assets/anim/Swing.json: clip \"anim/Swing\": track 0 (\"Pickaxe\"): a key at 3 s lies "
        "outside the clip"}},
      {"fill amount that is not a number",
       {{"scenes/Mine.json", GaugeWith(R"("fillAmount": "full")")}},
       {"scenes/Mine.json: /Gauge: UIImage.fillAmount: expects a number, got the text \"full\""}},
      {"controller that is a clip",
       {{"templates/Miner.json",
         R"({"components": [{"type": "Animator", "controller": "@anim/Idle"}]})"}},
       {"templates/Miner.json: /: Animator.controller: the asset 'anim/Idle' is an AnimationClip, "
        "not an AnimatorController"}},
  };
  for (const ProblemCase& c : cases) {
    // The label is printed on failure, since the loop would otherwise not show which case went
    // wrong. The check goes on with the remaining cases.
    EXPECT_THAT(Check(c.changes), ElementsAreArray(c.errors)) << c.what;
  }
}

}  // namespace
