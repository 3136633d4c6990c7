// Walking with the joystick, the joystick's hidden size switch, the character reset, and the
// touch-input services, each in a small running scene with one physics step per frame.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/platform/input.h"
#include "engine/platform/joystick.h"
#include "engine/store/prefs.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "foundation/save_keys.h"
#include "miner/joystick_input_manager.h"
#include "miner/joystick_size_changer.h"
#include "miner/player_character_controller.h"
#include "miner/touch_handler_2d.h"
#include "miner/touch_input_2d.h"
#include "miner/touch_input_3d.h"

namespace {

using Engine::Vector2;
using Engine::Vector3;
using Lodestride::JoystickInputManager;
using Lodestride::JoystickSizeChanger;
using Lodestride::PlayerCharacterController;
using Lodestride::TouchHandler2D;
using Lodestride::TouchInput2D;
using Lodestride::TouchInput3D;

// Passed both as the fixed physics step and as the frame length, so a call to Steps(n) can be
// reckoned as n physics steps of 0.02 s.
constexpr float kStep = 0.02f;
// Used to predict falls: one step adds 9.81 * 0.02 = 0.1962 to the downward speed.
constexpr float kGravity = 9.81f;

// Compares component by component with a tolerance, because positions and directions that come out
// of rotations and casts carry rounding errors. A failure is reported from inside this helper, so
// `what` has to identify the calling case.
void ExpectNear(Vector3 actual, Vector3 expected, const std::string& what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
  EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

// Base of the fixtures below. Members are built in declaration order, so the scene exists before
// derived fixtures create objects in it from their own member initializers.
class SceneFixture : public testing::Test {
 protected:
  Engine::Scene scene{"Mine"};
  Engine::PhysicsWorld& world = scene.System<Engine::PhysicsWorld>();

  SceneFixture() {
    // The fixed step must equal the frame time used in Steps; otherwise a frame could run no
    // physics step or several, and the velocities worked out per step would no longer match.
    Engine::Time::SetFixedDeltaTime(kStep);
    scene.MakeActive();
  }

  void Steps(int count) {
    for (int i = 0; i < count; ++i) scene.Frame(kStep);
  }

  /// An inactive object: components get their fields before their creation step runs.
  Engine::SceneObject& Dormant(const std::string& name, Engine::Transform* parent = nullptr) {
    Engine::SceneObject& object = scene.CreateObject(name, parent);
    object.SetActive(false);
    return object;
  }

  // Creates a manager whose widget is already assigned when activation runs its creation step. A
  // null widget is accepted, which gives a manager that has nothing to read.
  JoystickInputManager& AddManager(Engine::Joystick* widget) {
    Engine::SceneObject& object = Dormant("JoystickManager");
    JoystickInputManager& manager = object.AddComponent<JoystickInputManager>();
    manager.joystick = widget;
    object.SetActive(true);
    return manager;
  }
};

// ---- Walking -------------------------------------------------------------------------------

class Walking : public SceneFixture {
 protected:
  // The order of these members matters: the widget must exist before the manager that takes its
  // address, and the root before the character that is parented to it.
  Engine::SceneObject& stickObject = scene.CreateObject("Joystick");
  Engine::Joystick& stick = stickObject.AddComponent<Engine::Joystick>();
  JoystickInputManager& manager = AddManager(&stick);
  std::shared_ptr<Engine::AnimatorController> animation =
      std::make_shared<Engine::AnimatorController>("Miner");
  // The root stays inactive until the end of the fixture's constructor. The character below it
  // therefore does not run its creation step while the body, animator and speed are still unset.
  Engine::SceneObject& root = Dormant("Miner");
  Engine::Rigidbody& body = root.AddComponent<Engine::Rigidbody>();
  Engine::SceneObject& character = scene.CreateObject("Character", &root.GetTransform());
  Engine::Animator& animator = character.AddComponent<Engine::Animator>();
  PlayerCharacterController& controller = character.AddComponent<PlayerCharacterController>();

  Walking() {
    // The parameter is declared before the controller is handed to the animator, so the animator
    // has it when walking starts to write the speed.
    animation->AddFloat("moveSpeed");
    animator.SetController(animation.get());
    // The start pose is set before activation because the reset test expects exactly this position
    // back. The child's offset and its 30 degree turn differ from the root's pose, so mixing up
    // the two transforms would show in the results.
    root.GetTransform().SetPosition({5, 1, 2});
    character.GetTransform().SetLocalPosition({0, 0.5f, -0.25f});
    character.GetTransform().SetLocalRotation(Engine::Quaternion::Euler(0, 30, 0));
    controller.rigidBody = &body;
    controller.animator = &animator;
    controller.moveSpeed = 10.0f;
    // Runs the creation steps of the body, the animator and the controller, now that every
    // reference they need is in place.
    root.SetActive(true);
  }

  float AnimatedSpeed() const { return animator.GetFloat("moveSpeed"); }
};

TEST_F(Walking, NothingSteeringStopsTheWalkButNotTheFall) {
  struct Case {
    const char* name;
    Vector2 stick;
    float deadZone;
    bool canWalk;
  };
  // Three separate reasons for not steering. In the second, the stick's length is about 0.14,
  // which is below the dead zone of 0.2. In the third, the stick is fully pushed and only the flag
  // holds the miner back.
  const std::vector<Case> cases = {
      {"released stick", {0, 0}, 0.0f, true},
      {"stick inside the dead zone", {0.1f, 0.1f}, 0.2f, true},
      {"walking switched off, stick pushed", {1, 0}, 0.0f, false},
  };
  for (const Case& c : cases) {
    stick.deadZone = c.deadZone;
    stick.SetDirectFeed(c.stick);
    // Written to the field directly: SetCanWalk(false) would clear the whole velocity, including
    // the fall that this test wants to see continue.
    controller.canWalk = c.canWalk;
    body.velocity = {3, -2, 4};
    const Engine::Quaternion facing = character.GetTransform().Rotation();
    Steps(1);
    EXPECT_FLOAT_EQ(body.velocity.x, 0.0f) << c.name;
    EXPECT_FLOAT_EQ(body.velocity.z, 0.0f) << c.name;
    EXPECT_NEAR(body.velocity.y, -2.0f - kGravity * kStep, 1e-4f) << c.name << ": the fall goes on";
    // The animator gets the squared length of the velocity before gravity is added in the same
    // frame: (0, -2, 0) gives 4, although the body already falls at 2.1962 when the frame ends.
    EXPECT_FLOAT_EQ(AnimatedSpeed(), 4.0f) << c.name << ": the squared fall speed";
    EXPECT_EQ(character.GetTransform().Rotation(), facing) << c.name;
    // The second frame shows that one-step lag: the speed left by the first frame, about -2.1962,
    // is what the animator reports next, squared to about 4.82.
    const float fall = body.velocity.y;
    Steps(1);
    EXPECT_FLOAT_EQ(AnimatedSpeed(), fall * fall) << c.name;
  }
}

TEST_F(Walking, TheStickSetsTheHorizontalVelocityAndTheFacingAtOnce) {
  struct Case {
    Vector2 stick;
    Vector3 velocity;
    Vector3 facing;
  };
  // Stick x maps to world x and stick y to world z, scaled by moveSpeed 10: (0.6, 0.8) gives (6,
  // 0, 8). The half push (0, 0.5) walks at 5, yet its facing is still a full unit vector, so the
  // push changes the speed but not the direction.
  const std::vector<Case> cases = {
      {{0.6f, 0.8f}, {6, 0, 8}, {0.6f, 0, 0.8f}},
      {{-1, 0}, {-10, 0, 0}, {-1, 0, 0}},
      {{0, 0.5f}, {0, 0, 5}, {0, 0, 1}},
      {{0, -1}, {0, 0, -10}, {0, 0, -1}},
  };
  for (const Case& c : cases) {
    const std::string name = std::to_string(c.stick.x) + "," + std::to_string(c.stick.y);
    stick.SetDirectFeed(c.stick);
    // Resets what the previous case left behind and gives a known fall speed, whose square is the
    // 1 added to the expected animated speed below.
    body.velocity = {0, -1, 0};
    // A single step is enough for both full speed and final facing, so easing either of them in
    // over several frames would fail here.
    Steps(1);
    EXPECT_NEAR(body.velocity.x, c.velocity.x, 1e-4f) << name;
    EXPECT_NEAR(body.velocity.z, c.velocity.z, 1e-4f) << name;
    EXPECT_NEAR(body.velocity.y, -1.0f - kGravity * kStep, 1e-4f) << name;
    ExpectNear(character.GetTransform().Forward(), c.facing, name + " facing");
    // The fall counts too: for (6, 0, 8) with a fall of 1 the value is 36 + 64 + 1 = 101.
    EXPECT_NEAR(AnimatedSpeed(), c.velocity.SqrMagnitude() + 1.0f, 1e-3f) << name;
  }
}

TEST_F(Walking, SwitchingWalkingOffStopsAtOnceAndLeavesGravityToThePhysics) {
  stick.SetDirectFeed({0.6f, 0.8f});
  Steps(3);
  // A clear fall speed is set so that the next check can tell a full stop from one that clears
  // only x and z.
  body.velocity.y = -3.0f;
  controller.SetCanWalk(false);
  ExpectNear(body.velocity, Vector3::Zero(), "at once, vertical speed included");
  // With walking off, each later step clears only the horizontal part. Gravity therefore adds up
  // from zero: -0.1962 after one step and -0.3924 after two.
  Steps(1);
  ExpectNear(body.velocity, {0, -kGravity * kStep, 0}, "after one step");
  Steps(1);
  ExpectNear(body.velocity, {0, -2 * kGravity * kStep, 0}, "after two steps");
  controller.SetCanWalk(true);
  Steps(1);
  EXPECT_NEAR(body.velocity.x, 6.0f, 1e-4f) << "walks again";
}

TEST_F(Walking, WithoutAManagerTheMinerStandsStill) {
  stick.SetDirectFeed({1, 0});
  // The widget is still pushed, but the controller gets its input through the manager, so removing
  // the manager counts as no input and the old horizontal speed is cleared.
  Engine::Destroy(manager);
  body.velocity = {2, 0, 2};
  Steps(1);
  EXPECT_FLOAT_EQ(body.velocity.x, 0.0f);
  EXPECT_FLOAT_EQ(body.velocity.z, 0.0f);
}

TEST_F(Walking, TheResetPutsTheRootBackWhereItWasCreated) {
  const Engine::Quaternion createdFacing = character.GetTransform().Rotation();
  stick.SetDirectFeed({0.6f, 0.8f});
  // Ten steps at 8 units per second along z carry the root from 2 to about 3.6, well past the 2.5
  // checked next. It also falls meanwhile, so the reset has to restore the height as well.
  Steps(10);
  ASSERT_GT(root.GetTransform().Position().z, 2.5f) << "the miner walked";
  body.velocity = {1, -1, 1};
  // The reset acts during the call itself, with no frame run before the checks. Had it stored the
  // child's world position, the root would land at (5, 1.5, 1.75) instead.
  PlayerCharacterController::onCharacterReset.Invoke();
  ExpectNear(root.GetTransform().Position(), {5, 1, 2}, "root, not shifted by the child offset");
  EXPECT_NEAR(Engine::Quaternion::Angle(character.GetTransform().Rotation(), createdFacing), 0.0f,
              1e-2f);
  ExpectNear(body.velocity, {1, -1, 1}, "velocity untouched");
  PlayerCharacterController::onCharacterReset.Invoke();
  ExpectNear(root.GetTransform().Position(), {5, 1, 2}, "a second reset stays put");
}

TEST_F(Walking, ADestroyedControllerLeavesTheResetEvent) {
  // The event is static and shared by all controllers. A count of exactly one also shows that
  // controllers from earlier tests have left it.
  ASSERT_EQ(PlayerCharacterController::onCharacterReset.Count(), 1u);
  Engine::Destroy(controller);
  EXPECT_EQ(PlayerCharacterController::onCharacterReset.Count(), 0u);
}

TEST_F(Walking, AnimationPassThroughsReachTheAnimator) {
  animation->AddTrigger("mine");
  animation->AddBool("walking");
  animation->AddFloat("mineSpeed", 1.0f);
  // Assigned again after the new parameters were added, so that the animator works with the
  // extended set.
  animator.SetController(animation.get());
  controller.SetTrigger("mine");
  controller.SetBool("walking", true);
  controller.SetAnimatorFloat("mineSpeed", 2.0f);
  // A trigger that has been set and not yet used by a transition reads as true through GetBool.
  EXPECT_TRUE(animator.GetBool("mine"));
  EXPECT_TRUE(animator.GetBool("walking"));
  EXPECT_FLOAT_EQ(controller.GetAnimatorFloat("mineSpeed"), 2.0f);
  Engine::SceneObject& model = scene.CreateObject("HyperModel", &character.GetTransform());
  Engine::Animator& swapped = model.AddComponent<Engine::Animator>();
  // After the swap, calls go to the new animator. It has no controller assigned, so the float
  // reads 0 rather than the 2 that was set on the old one.
  controller.SetAnimator(&swapped);
  EXPECT_TRUE(Engine::Log::Contains("HyperModel"));
  EXPECT_FLOAT_EQ(controller.GetAnimatorFloat("mineSpeed"), 0.0f) << "reads the new model";
}

// ---- Joystick manager ------------------------------------------------------------------------

class JoystickManager : public SceneFixture {};

// Walks one set of static accessors through each state in turn. Asking for input without a source
// is allowed and gives zero, so callers need HasInput only to tell a centred stick from a missing
// one.
TEST_F(JoystickManager, InputIsThereOnlyWithAManagerHoldingAWidget) {
  EXPECT_FALSE(JoystickInputManager::HasInput()) << "no manager";
  EXPECT_EQ(JoystickInputManager::GetInput(), Vector2::Zero());
  AddManager(nullptr);
  EXPECT_FALSE(JoystickInputManager::HasInput()) << "a manager without a widget";
  EXPECT_EQ(JoystickInputManager::GetInput(), Vector2::Zero());
  Engine::Joystick& stick = scene.CreateObject("Joystick").AddComponent<Engine::Joystick>();
  JoystickInputManager& latest = AddManager(&stick);
  stick.SetDirectFeed({0.3f, -0.4f});
  EXPECT_TRUE(JoystickInputManager::HasInput()) << "the newest manager wins";
  EXPECT_EQ(JoystickInputManager::GetInput(), Vector2(0.3f, -0.4f));
  // Disabling both hides the widget and zeroes the input, even though the direct feed still holds
  // (0.3, -0.4).
  latest.DisableJoystick();
  EXPECT_EQ(JoystickInputManager::GetInput(), Vector2::Zero());
  EXPECT_FALSE(stick.IsShown());
  latest.EnableJoystick();
  EXPECT_TRUE(stick.IsShown());
  // The manager outlives its widget here, so its reference has to notice the destruction instead
  // of reading a dead object.
  Engine::Destroy(stick.Owner());
  EXPECT_FALSE(JoystickInputManager::HasInput()) << "the widget is gone";
}

TEST_F(JoystickManager, PressAndReleaseAreRelayedUntilTheManagerIsGone) {
  Engine::Joystick& stick = scene.CreateObject("Joystick").AddComponent<Engine::Joystick>();
  JoystickInputManager& manager = AddManager(&stick);
  std::vector<std::string> heard;
  JoystickInputManager::onPointerDown.Subscribe([&] { heard.push_back("down"); });
  JoystickInputManager::onPointerUp.Subscribe([&] { heard.push_back("up"); });
  stick.Press({100, 100});
  stick.Release();
  EXPECT_EQ(heard, (std::vector<std::string>{"down", "up"}));
  // Removing the manager must also drop its handlers from the widget, which lives on. Otherwise
  // the press below would reach a destroyed manager.
  Engine::Destroy(manager);
  EXPECT_EQ(stick.onPointerDown.Count(), 0u);
  EXPECT_EQ(stick.onPointerUp.Count(), 0u);
  stick.Press({100, 100});
  EXPECT_EQ(heard.size(), 2u);
}

// ---- Joystick size switch --------------------------------------------------------------------

class SizeSwitch : public SceneFixture {
 protected:
  // Chosen apart from the two sizes the switch sets, 1.0 and 0.7, so a size that was left alone
  // can be told from one that was changed or reverted.
  static constexpr float kSceneRange = 0.85f;
  Engine::Joystick& stick = scene.CreateObject("Joystick").AddComponent<Engine::Joystick>();
  Engine::RectTransform& background =
      scene.CreateObject("Background").AddComponent<Engine::RectTransform>();
  Engine::Button& button = scene.CreateObject("SizeButton").AddComponent<Engine::Button>();

  SizeSwitch() {
    SceneSize();
    Steps(1);
  }

  void SceneSize() {
    stick.handleRange = kSceneRange;
    background.SetLocalScale({kSceneRange, kSceneRange, kSceneRange});
  }

  // Activation comes last because creation already applies the stored choice, which needs the
  // joystick and the background to be assigned.
  JoystickSizeChanger& AddChanger() {
    Engine::SceneObject& canvas = Dormant("JoystickCanvas");
    JoystickSizeChanger& changer = canvas.AddComponent<JoystickSizeChanger>();
    changer.joystick = &stick;
    changer.background = &background;
    changer.button = &button;
    canvas.SetActive(true);
    return changer;
  }

  // Adding 0.5 rounds to the nearest frame count: 2.5 / 0.02 may come out just under 125 in
  // floating point, and plain truncation would then lose a frame.
  void Wait(float seconds) { Steps(static_cast<int>(seconds / kStep + 0.5f)); }
  void Press(int times) {
    for (int i = 0; i < times; ++i) {
      button.Click();
      // Each click gets its own frame, so two presses are seen as separate ones and the wait
      // starts running between them.
      Steps(1);
    }
  }
  void ExpectSize(float size, const std::string& what) {
    EXPECT_FLOAT_EQ(stick.handleRange, size) << what;
    ExpectNear(background.LocalScale(), {size, size, size}, what);
  }
};

TEST_F(SizeSwitch, OnlyTwoPressesThenQuietToggle) {
  struct Case {
    int presses;
    bool toggles;
  };
  for (const Case c : {Case{1, false}, Case{2, true}, Case{3, false}, Case{4, false}}) {
    // Clears the flag stored by the two-press case. Creation would otherwise apply it, and the
    // three-press case would start out changed.
    Engine::Prefs::DeleteAll();
    SceneSize();
    JoystickSizeChanger& changer = AddChanger();
    Press(c.presses);
    // The count is judged only after two quiet seconds, so 2.5 s is enough for the decision. This
    // is why a third press cancels the toggle: nothing has happened yet when it arrives.
    Wait(2.5f);
    const std::string name = std::to_string(c.presses) + " presses";
    EXPECT_EQ(changer.isChanged, c.toggles) << name;
    ExpectSize(c.toggles ? 1.0f : kSceneRange, name);
    // The flag is written only on a toggle; a wrong number of presses leaves no key behind, not
    // even a 0.
    EXPECT_EQ(Engine::Prefs::HasKey(Lodestride::GlobalKeys::JoystickSizeChanged), c.toggles) << name;
    EXPECT_EQ(changer.counter, 0) << name;
    // Removes this case's changer before the next one is built on the same joystick and button, so
    // that a single changer counts the clicks.
    Engine::Destroy(changer.Owner());
  }
}

TEST_F(SizeSwitch, ASecondToggleRevertsAndTheStoredFlagFlips) {
  AddChanger();
  Press(2);
  Wait(2.5f);
  ExpectSize(1.0f, "changed");
  // The default of -1 separates a missing key from a stored 0, which matters for the reverted
  // state below.
  EXPECT_EQ(Engine::Prefs::GetInt(Lodestride::GlobalKeys::JoystickSizeChanged, -1), 1);
  EXPECT_TRUE(Engine::Log::Contains("Joystick size is changed"));
  Press(2);
  Wait(2.5f);
  // Reverting sets a fixed size of 0.7; it does not bring back the 0.85 the scene started with.
  ExpectSize(0.7f, "reverted");
  EXPECT_EQ(Engine::Prefs::GetInt(Lodestride::GlobalKeys::JoystickSizeChanged, -1), 0);
  EXPECT_TRUE(Engine::Log::Contains("Joystick size is reverted"));
}

TEST_F(SizeSwitch, APressWhileTheWaitRunsExtendsIt) {
  JoystickSizeChanger& changer = AddChanger();
  Press(1);
  Wait(1.5f);
  Press(1);
  // Now 3.04 s have passed since the first click but only 1.52 s since the second. A wait that was
  // not restarted would have ended with a count of one and lost the toggle.
  Wait(1.5f);
  EXPECT_FALSE(changer.isChanged) << "two seconds have not passed since the last press";
  // Brings the time since the last click to 2.52 s, past the limit, with both presses counted.
  Wait(1.0f);
  EXPECT_TRUE(changer.isChanged);
}

TEST_F(SizeSwitch, TheStoredChoiceIsAppliedAtCreation) {
  struct Case {
    int stored;
    float size;
    bool changed;
  };
  // A stored 1 enlarges the joystick at creation, while a stored 0 leaves the scene's 0.85 as it
  // is. The 0.7 size comes only from reverting by presses.
  for (const Case c : {Case{1, 1.0f, true}, Case{0, kSceneRange, false}}) {
    SceneSize();
    Engine::Prefs::SetInt(Lodestride::GlobalKeys::JoystickSizeChanged, c.stored);
    JoystickSizeChanger& changer = AddChanger();
    const std::string name = "stored " + std::to_string(c.stored);
    EXPECT_EQ(changer.isChanged, c.changed) << name;
    ExpectSize(c.size, name);
    // Applying the stored choice must not count as a toggle, or the flag would flip at each start.
    EXPECT_EQ(Engine::Prefs::GetInt(Lodestride::GlobalKeys::JoystickSizeChanged), c.stored) << name;
    Engine::Destroy(changer.Owner());
  }
}

// ---- Touch services --------------------------------------------------------------------------

class TouchServices : public SceneFixture {
 protected:
  // Longer than the walking step so that presses of a few frames fall on either side of the tap
  // limit: 3 frames last 0.15 s and 6 last 0.30 s.
  static constexpr float kFrame = 0.05f;

  // Fixes the size that normalized positions and camera rays depend on: the centre is (400, 300),
  // or (0.5, 0.5) normalized.
  TouchServices() { Engine::Input::SetScreenSize(800, 600); }

  // The order matters: BeginFrame opens a new input frame, the feed fills it, and only then do the
  // components run and read it.
  void Frame(const std::function<void()>& feed) {
    Engine::Input::BeginFrame();
    feed();
    scene.Frame(kFrame);
  }
  /// A finger (or the mouse) goes down at `from`, moves each frame, and lifts after `frames`.
  void Press(bool mouse, Vector2 from, int frames, Vector2 step = {10, 0}) {
    // The first frame only puts the pointer down, so a press of n frames makes n - 1 moves: 6
    // frames with a step of 20 go from x = 400 to 500.
    Vector2 at = from;
    const auto down = [&] {
      if (mouse) {
        Engine::Input::SetMouseButton(true);
        Engine::Input::SetMousePosition(at);
      } else {
        Engine::Input::SetTouch(0, at);
      }
    };
    Frame(down);
    for (int i = 1; i < frames; ++i) {
      at += step;
      Frame(down);
    }
    // The lift has a frame of its own after the held ones, which makes the measured duration
    // frames * kFrame. One more frame without input then passes before the caller checks.
    Frame([&] {
      if (mouse) {
        Engine::Input::SetMouseButton(false);
      } else {
        Engine::Input::EndTouch(0);
      }
    });
    Frame([] {});
  }

  /// A service created with `keep` as its dontDestroyOnLoad.
  template <class Service>
  Service& Claiming(bool keep) {
    // Dormant is needed here because dontDestroyOnLoad must be set before the service's creation
    // step acts on it.
    Engine::SceneObject& object = Dormant("Touch");
    Service& service = object.AddComponent<Service>();
    service.dontDestroyOnLoad = keep;
    object.SetActive(true);
    return service;
  }

  template <class Service>
  void ExpectACopyRemovesItself(Service& first, bool keep) {
    // This object is active from the start, so the service's creation step runs inside
    // AddComponent and destroys the object there. Afterwards `second` and the returned component
    // must not be touched; only the Ref can tell that the object is gone.
    Engine::SceneObject& second = scene.CreateObject("Touch (copy)");
    Engine::Ref<Engine::SceneObject> secondRef(&second);
    second.AddComponent<Service>();
    EXPECT_FALSE(secondRef) << "the copy's whole object is gone";
    EXPECT_EQ(Service::instance.Get().Get(), &first);
    // The rejected copy must leave the first service's own setting as it was, whether it is kept
    // across loads or not.
    EXPECT_EQ(first.Owner().KeepAcrossLoads(), keep);
  }
};

TEST_F(TouchServices, AShortPressIsATapAndALongOneIsNot) {
  scene.CreateObject("Touch").AddComponent<TouchInput2D>();
  scene.CreateObject("Gestures").AddComponent<TouchHandler2D>();
  struct Case {
    bool mouse;
    int framesHeld;
    bool tapped;
  };
  const std::vector<Case> cases = {
      {false, 3, true}, {false, 6, false}, {true, 3, true}, {true, 6, false}};
  for (const Case& c : cases) {
    const std::string name = std::string(c.mouse ? "mouse " : "finger ") +
                             std::to_string(c.framesHeld * kFrame) + " s";
    std::vector<Vector2> taps;
    // The handler refers to this case's local list, so it is unsubscribed at the end of the pass,
    // before the list goes away.
    const auto token = TouchHandler2D::OnTapped.Subscribe([&](Vector2 at) { taps.push_back(at); });
    // A zero step keeps the pointer still, so the length of the press alone decides whether it is
    // a tap.
    Press(c.mouse, {100, 200}, c.framesHeld, {0, 0});
    EXPECT_NEAR(TouchInput2D::GetInputDuration(), c.framesHeld * kFrame, 1e-4f) << name;
    EXPECT_EQ(taps.size(), c.tapped ? 1u : 0u) << name;
    TouchHandler2D::OnTapped.Unsubscribe(token);
  }
}

TEST_F(TouchServices, TrackingKeepsRawAndNormalizedPositionsAndAnnouncesMoves) {
  scene.CreateObject("Touch").AddComponent<TouchInput2D>();
  TouchHandler2D& gestures = scene.CreateObject("Gestures").AddComponent<TouchHandler2D>();
  // With this set, OnMove is held back during the time in which the press could still become a
  // tap. OnSwipe does not wait, hence the different counts below.
  gestures.hasTapMaxDuration = true;
  std::vector<std::string> heard;
  TouchInput2D::OnInputStart.Subscribe([&] { heard.push_back("start"); });
  TouchInput2D::OnInputEnd.Subscribe([&] { heard.push_back("end"); });
  std::vector<Vector2> moves;
  TouchHandler2D::OnMove.Subscribe([&](Vector2 change) { moves.push_back(change); });
  int swipes = 0;
  TouchHandler2D::OnSwipe.Subscribe([&](Vector2) { ++swipes; });
  Press(false, {400, 300}, 6, {20, 0});
  EXPECT_EQ(heard, (std::vector<std::string>{"start", "end"}));
  EXPECT_EQ(TouchInput2D::GetStartPositionRaw(), Vector2(400, 300));
  // The last position stays readable after the finger has lifted.
  EXPECT_EQ(TouchInput2D::GetRuntimePositionRaw(), Vector2(500, 300));
  EXPECT_EQ(TouchInput2D::GetStartPositionNormalized(), Vector2(0.5f, 0.5f));
  EXPECT_EQ(swipes, 5) << "every move went somewhere new";
  // Moves wait until the press is too long for a tap: beyond 0.16 s, the moves at 0.2 and 0.25 s.
  EXPECT_EQ(moves, (std::vector<Vector2>{{20, 0}, {20, 0}}));
}

// Each kind claims its own place: a 2D service does not keep a 3D one out, nor the reverse.
TEST_F(TouchServices, ASecondTrackerRemovesItsOwnObject) {
  for (const bool keep : {true, false}) {
    SCOPED_TRACE(keep ? "kept across loads" : "not kept across loads");
    TouchInput2D& flat = Claiming<TouchInput2D>(keep);
    TouchInput3D& world = Claiming<TouchInput3D>(keep);
    ExpectACopyRemovesItself(flat, keep);
    ExpectACopyRemovesItself(world, keep);
    // Both places must be free again before the next pass, or its new services would be taken for
    // copies and remove themselves.
    Engine::Destroy(flat.Owner());
    Engine::Destroy(world.Owner());
  }
}

class TouchInWorld : public TouchServices {
 protected:
  // Initialized before the service by calling a member function, which works because AddGround
  // uses only the scene of the already built base class.
  Engine::BoxCollider& ground = AddGround();
  TouchInput3D& touch = scene.CreateObject("Touch3D").AddComponent<TouchInput3D>();

  Engine::BoxCollider& AddGround() {
    Engine::SceneObject& object = scene.CreateObject("Ground");
    Engine::BoxCollider& box = object.AddComponent<Engine::BoxCollider>();
    // The box is centred on the origin and 1 high, so its top is at y = 0.5, the height of each
    // expected hit below.
    box.size = {100, 1, 100};
    // Passes the new size on to physics at once, since some of these tests cast into the world
    // before any frame has run.
    box.SyncTransform();
    return box;
  }
  Engine::SceneObject& AddCamera(Vector3 at) {
    Engine::SceneObject& camera = scene.CreateObject("Camera");
    // The tag is what the service looks for; the object has no camera component, and the view
    // angle comes from the service's own field.
    camera.SetTag(TouchInput3D::kMainCameraTag);
    // Looks straight down with world +z as the screen's up, so the screen centre hits the ground
    // directly beneath the camera.
    camera.GetTransform().SetPositionAndRotation(
        at, Engine::Quaternion::LookRotation({0, -1, 0}, {0, 0, 1}));
    return camera;
  }
};

TEST_F(TouchInWorld, TheScreenCentreHitsUnderTheCameraAndTheCameraIsFoundAgain) {
  const Vector2 centre{400, 300};
  ExpectNear(touch.ScreenToWorld(centre), Vector3::Zero(), "no camera yet");
  Engine::SceneObject& first = AddCamera({3, 10, 0});
  ExpectNear(touch.ScreenToWorld(centre), {3, 0.5f, 0}, "first camera");
  // The same service is used throughout, so it must drop a camera that was destroyed and search
  // again on a later call.
  Engine::Destroy(first);
  ExpectNear(touch.ScreenToWorld(centre), Vector3::Zero(), "camera gone, none to find");
  AddCamera({-4, 10, 6});
  ExpectNear(touch.ScreenToWorld(centre), {-4, 0.5f, 6}, "the new scene's camera");
}

TEST_F(TouchInWorld, OffsetsShiftTheScreenPointAndMissesGiveTheOrigin) {
  AddCamera({0, 10, 0});
  touch.cameraFieldOfView = 90.0f;
  // With a 90 degree view the top edge of the screen looks 45 degrees off the axis: 9.5 units
  // down to the ground top means 9.5 units along the screen's up (world +z here).
  touch.SetOffset3D({0, 0.5f}, true);
  ExpectNear(touch.ScreenToWorld({400, 300}), {0, 0.5f, 9.5f}, "shifted to the top edge");
  // Clears the shift so that the mask alone causes the miss. With a hit the result would be (0,
  // 0.5, 0), so only the height separates it from the origin returned for a miss.
  touch.SetOffset3D({0, 0}, false);
  touch.layerMask3D = 0;
  ExpectNear(touch.ScreenToWorld({400, 300}), Vector3::Zero(), "no layer to hit");
}

TEST_F(TouchInWorld, AFingerIsTrackedAsWorldPoints) {
  AddCamera({2, 10, 2});
  // The finger rests on the screen centre for three frames, so start and end are the same ground
  // point under the camera.
  Press(false, {400, 300}, 3, {0, 0});
  ExpectNear(TouchInput3D::GetStartPosition3D(), {2, 0.5f, 2}, "start");
  ExpectNear(TouchInput3D::GetEndPosition3D(), {2, 0.5f, 2}, "end");
  EXPECT_NEAR(TouchInput3D::GetInputDuration(), 3 * kFrame, 1e-4f);
}

}  // namespace
