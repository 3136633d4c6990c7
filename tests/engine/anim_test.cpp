// Animation: controller parameters and transitions, clip events reaching receivers on the
// object and its children, tweens that land exactly and never call back into dead targets,
// and particle plays.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animation_clip.h"
#include "engine/anim/animation_curve.h"
#include "engine/anim/animation_event_receiver.h"
#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/anim/particle_effect.h"
#include "engine/anim/pose_track.h"
#include "engine/anim/tween.h"
#include "engine/anim/tween_runner.h"
#include "engine/content/component_registry.h"
#include "engine/content/content_library.h"
#include "engine/content/engine_components.h"
#include "engine/content/field_text.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "tests/engine/content_test_support.h"
#include "tests/support/probe.h"

namespace {

using Engine::AnimationClip;
using Engine::Animator;
using Engine::AnimatorConditionMode;
using Engine::AnimatorController;
using Engine::AnimatorTransition;
using Engine::Vector3;
using testing::ElementsAre;
using testing::HasSubstr;

// The tests step a small scene by fixed frame deltas and check what animators, tweens and particle
// effects did at given frames; the curve tests evaluate curves directly or load them from JSON.
// Animator fixtures fill a controller asset, hand it to an animator through Use(), and then
// alternate parameter changes with Frames(). Clip events land in a shared journal and misuse lands
// in the engine log, so both are expected to be empty when a test begins. At this delta 64 frames
// make one second, which is how the frame counts below turn into clip times.
constexpr float kFrame = 1.0f / 64.0f;  // binary-exact, so clip and event times add up exactly

// The returned pointer is what keeps the clip alive in these tests: states are given the raw
// pointer from get(), so the caller has to hold on to the result for as long as the controller is
// played.
std::shared_ptr<AnimationClip> MakeClip(const std::string& name, float length, bool loop) {
  auto clip = std::make_shared<AnimationClip>(name);
  clip->length = length;
  clip->loop = loop;
  return clip;
}

/// A transition taken when every condition holds.
AnimatorTransition When(int from, int to, std::vector<Engine::AnimatorCondition> conditions) {
  // The exit-time fields keep their defaults, so the transition depends on the conditions alone. A
  // condition written as just {"mine"} leaves mode and threshold at their defaults, which for a
  // bool or a trigger means that it has to be set.
  AnimatorTransition t;
  t.from = from;
  t.to = to;
  t.conditions = std::move(conditions);
  return t;
}

/// A transition that also waits for the clip to reach `exitTime`.
AnimatorTransition AfterClip(int from, int to, float exitTime = 1.0f,
                             std::vector<Engine::AnimatorCondition> conditions = {}) {
  // The exit time is a fraction of the clip and not seconds: 0.5 on the half-second swing means
  // 0.25 s. Conditions passed here have to hold in addition to the time.
  AnimatorTransition t = When(from, to, std::move(conditions));
  t.hasExitTime = true;
  t.exitTime = exitTime;
  return t;
}

/// Journals "object:event@frame" for every animation event it hears; runs `hook` afterwards.
class EventProbe : public Engine::Behaviour, public Engine::AnimationEventReceiver {
 public:
  // Left empty, it does nothing. Tests set it to destroy or switch off objects from inside the
  // event, while the animator is still in the middle of delivering it.
  std::function<void()> hook;

  bool OnAnimationEvent(std::string_view name) override {
    // The entry is written before the hook runs, so an event is on record even when the hook
    // destroys this probe or its object. The frame number lets a test check when an event fired as
    // well as that it did.
    TestSupport::Journal().push_back(Owner().Name() + ":" + std::string(name) + "@" +
                                     std::to_string(Engine::Time::FrameCount()));
    if (hook) hook();
    // True tells the animator that the event found a listener; with a probe answering like this,
    // the tests expect no warning about a missing receiver.
    return true;
  }
};

// The count covers everything since the log was last cleared. Tests that expect an absolute number
// rely on an empty log at their start, and a loop over cases has to clear it or compare against an
// earlier count.
int Warnings() { return Engine::Log::Count(Engine::LogLevel::Warning); }

// Gives a test one miner with an animator and a two-state controller, which is not attached until
// Use(). The order of the members matters, because they are initialised as declared: the miner
// needs the scene, the animator needs the miner, and the two state indexes need both the
// controller and the clips.
class AnimatorTest : public testing::Test {
 protected:
  Engine::Scene scene{"Mine"};
  Engine::SceneObject& miner = scene.CreateObject("Miner");
  Animator& animator = miner.AddComponent<Animator>();
  std::shared_ptr<AnimatorController> controller = std::make_shared<AnimatorController>("Miner");
  std::shared_ptr<AnimationClip> idleClip = MakeClip("Idle", 1.0f, true);
  std::shared_ptr<AnimationClip> swingClip = MakeClip("Swing", 0.5f, false);
  int idle = controller->AddState("Idle", idleClip.get());
  int swing = controller->AddState("Swing", swingClip.get());

  AnimatorTest() {
    // The order fixes the parameter indexes: moveSpeed is 0 and mine is 3. Another parameter put
    // in front would shift them and break the test that reads parameters[0].
    controller->AddFloat("moveSpeed", 0.5f);
    controller->AddBool("walking", true);
    controller->AddInt("tier", 3);
    controller->AddTrigger("mine");
    controller->AddFloat("mineSpeed", 1.0f);
  }

  // Attaching the controller also restarts the animator at the entry state, even when the same
  // controller is already attached. Loops over cases depend on this, since a case that ended in
  // Swing would otherwise leak into the next one.
  void Use() { animator.SetController(controller.get()); }
  // The delta is in seconds. Events and transitions are handled inside Scene::Frame, so whatever a
  // test sets between two calls takes effect in the next frame and not at once.
  void Frames(int count, float delta = kFrame) {
    for (int i = 0; i < count; ++i) scene.Frame(delta);
  }
  // Builds the usual round trip: the trigger leads from Idle to Swing, and the end of the swing
  // clip leads back without a condition. The tests call it before Use(), so that the animator
  // starts on a finished controller.
  void SwingOnMine() {
    controller->transitions.push_back(When(idle, swing, {{"mine"}}));
    controller->transitions.push_back(AfterClip(swing, idle));
  }
};

// Parameters.

TEST_F(AnimatorTest, ParametersStartAtTheControllerDefaultsAndKeepWhatIsSet) {
  Use();
  EXPECT_FLOAT_EQ(animator.GetFloat("moveSpeed"), 0.5f);
  EXPECT_TRUE(animator.GetBool("walking"));
  EXPECT_EQ(animator.GetInteger("tier"), 3);
  // A trigger is read through GetBool, which tells whether it is still waiting for a transition;
  // the read does not consume it.
  EXPECT_FALSE(animator.GetBool("mine"));
  animator.SetFloat("moveSpeed", 4.0f);
  animator.SetBool("walking", false);
  animator.SetInteger("tier", 7);
  animator.SetTrigger("mine");
  EXPECT_FLOAT_EQ(animator.GetFloat("moveSpeed"), 4.0f);
  EXPECT_FALSE(animator.GetBool("walking"));
  EXPECT_EQ(animator.GetInteger("tier"), 7);
  EXPECT_TRUE(animator.GetBool("mine"));
  animator.ResetTrigger("mine");
  EXPECT_FALSE(animator.GetBool("mine"));
  EXPECT_EQ(Warnings(), 0);
  // Index 0 is moveSpeed, the first parameter the fixture adds. The animator was set to 4 above,
  // so a default still at 0.5 shows that values live in the animator and not in the controller,
  // which several animators may share.
  EXPECT_FLOAT_EQ(controller->parameters[0].floatValue, 0.5f) << "the shared asset is untouched";
}

// A wrong name or kind must neither throw nor convert the value. Three uses in a row stand for a
// mistake made in each frame, which must not flood the log, and afterwards the parameters still
// have their defaults.
TEST_F(AnimatorTest, AMissingOrMismatchedParameterIsReportedOnceAndIgnored) {
  struct Case {
    const char* what;
    std::function<void(Animator&)> use;
    const char* warning;
  };
  const std::vector<Case> cases = {
      {"missing float", [](Animator& a) { a.SetFloat("speedy", 2.0f); }, "no parameter \"speedy\""},
      {"missing trigger", [](Animator& a) { a.SetTrigger("jump"); }, "no parameter \"jump\""},
      {"trigger on a bool", [](Animator& a) { a.SetTrigger("walking"); },
       "parameter \"walking\" is a bool, not a trigger"},
      {"int read of a float", [](Animator& a) { (void)a.GetInteger("moveSpeed"); },
       "parameter \"moveSpeed\" is a float, not an int"},
      {"float write to an int", [](Animator& a) { a.SetFloat("tier", 9.0f); },
       "parameter \"tier\" is an int, not a float"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Without this the count would include the warnings of earlier cases, and the expected 1 would
    // hold for the first case alone.
    Engine::Log::Clear();
    Use();
    for (int i = 0; i < 3; ++i) c.use(animator);
    EXPECT_EQ(Warnings(), 1);
    // The text after << is evaluated only when the check fails, so a passing case does not look at
    // the last log line.
    EXPECT_TRUE(Engine::Log::Contains(c.warning)) << Engine::Log::Lines().back().text;
    EXPECT_TRUE(Engine::Log::Contains("Animator of \"Miner\""));
    EXPECT_TRUE(animator.GetBool("walking"));
    EXPECT_EQ(animator.GetInteger("tier"), 3);
    EXPECT_FLOAT_EQ(animator.GetFloat("moveSpeed"), 0.5f);
  }
}

// Setting, stepping and reading all meet the absent controller here, and together they may write
// just one warning. The state index reads -1 because 0 is a real state.
TEST_F(AnimatorTest, WithoutAControllerEverythingReadsEmptyAndOneWarningIsWritten) {
  animator.SetTrigger("mine");
  animator.SetFloat("moveSpeed", 1.0f);
  Frames(2);
  EXPECT_FALSE(animator.GetBool("mine"));
  EXPECT_EQ(animator.CurrentStateIndex(), -1);
  EXPECT_EQ(animator.CurrentStateName(), "");
  EXPECT_EQ(Warnings(), 1);
}

// Transitions.

TEST_F(AnimatorTest, ATriggerIsConsumedByTheOneTransitionThatTakesIt) {
  SwingOnMine();
  const int other = controller->AddState("Other", swingClip.get());
  // This second transition waits for the same trigger and comes later in the list. The first match
  // wins and uses the trigger up, so Other is not entered. Other plays the same clip as Swing, so
  // the state's name is what tells them apart.
  controller->transitions.push_back(When(idle, other, {{"mine"}}));
  Use();
  EXPECT_TRUE(animator.IsInState("Idle"));
  animator.SetTrigger("mine");
  Frames(1);
  EXPECT_TRUE(animator.IsInState("Swing"));
  EXPECT_FALSE(animator.GetBool("mine"));
  // The transition is taken before the clip advances. The new state therefore gets the whole delta
  // of its first frame and stands at 1/64 s, not at 0.
  EXPECT_DOUBLE_EQ(animator.StateTime(), kFrame)
      << "the new state plays in the frame it is entered";
}

// A consumed trigger can no longer be seen through GetBool, so fires are numbered by a running
// counter. TriggerFiredSince asks whether the parameter's last fire has a higher number than the
// one given: the first fire here is before + 1, which is later than before but not later than
// before + 1.
TEST_F(AnimatorTest, EverySetTriggerIsCountedEvenWhenATransitionConsumesIt) {
  SwingOnMine();
  Use();
  // The index is cast because FindParameter's result is signed for a name it cannot find, while
  // TriggerFiredSince takes an unsigned index. The name exists here, so the cast keeps its value.
  const size_t mine = static_cast<size_t>(controller->FindParameter("mine"));
  // The counter is static and shared by animators, so the test compares with its value at this
  // point and does not assume that it starts at zero.
  const uint64_t before = Animator::TriggerFires();
  EXPECT_FALSE(animator.TriggerFiredSince(mine, 0)) << "never set";
  animator.SetTrigger("mine");
  Frames(1);
  EXPECT_FALSE(animator.GetBool("mine")) << "the swing took it";
  EXPECT_EQ(Animator::TriggerFires(), before + 1);
  EXPECT_TRUE(animator.TriggerFiredSince(mine, before));
  EXPECT_FALSE(animator.TriggerFiredSince(mine, before + 1));
  animator.SetTrigger("nothing");
  animator.SetBool("walking", false);
  EXPECT_EQ(Animator::TriggerFires(), before + 1) << "only a trigger that exists counts";
  animator.SetTrigger("mine");
  EXPECT_TRUE(animator.TriggerFiredSince(mine, before + 1));
  Use();
  EXPECT_FALSE(animator.TriggerFiredSince(mine, before)) << "a fresh start forgets the fires";
  EXPECT_FALSE(animator.TriggerFiredSince(99, 0)) << "no such parameter";
}

TEST_F(AnimatorTest, AnUnusedTriggerStaysSetUntilATransitionTakesIt) {
  SwingOnMine();
  Use();
  animator.SetTrigger("mine");
  Frames(1);
  animator.SetTrigger("mine");  // during the swing: no transition from Swing uses it
  // The swing was entered in frame 1, so after 31 more frames it has played 32/64 s, its whole
  // length. It is still the current state, because transitions look at the time reached by the end
  // of the previous frame.
  Frames(31);
  EXPECT_TRUE(animator.IsInState("Swing"));
  EXPECT_FLOAT_EQ(animator.NormalizedTime(), 1.0f);
  EXPECT_TRUE(animator.GetBool("mine"));
  // Frame 33 takes the exit-time transition and no second one, although the trigger is waiting.
  // Idle is therefore seen for one frame, and frame 34 uses the trigger to swing again.
  Frames(1);
  EXPECT_TRUE(animator.IsInState("Idle")) << "the exit-time transition comes first";
  Frames(1);
  EXPECT_TRUE(animator.IsInState("Swing"));
  EXPECT_FALSE(animator.GetBool("mine"));
}

TEST_F(AnimatorTest, AnExitTimeHoldsTheTransitionBackUntilTheClipHasPlayedThatFar) {
  controller->transitions.push_back(AfterClip(swing, idle, 0.5f, {{"walking"}}));
  controller->entryState = swing;
  Use();
  Frames(16);  // 0.25 s of 0.5: normalized 0.5 reached at the end of this frame
  EXPECT_TRUE(animator.IsInState("Swing"));
  EXPECT_FLOAT_EQ(animator.NormalizedTime(), 0.5f);
  animator.SetBool("walking", false);
  Frames(1);
  EXPECT_TRUE(animator.IsInState("Swing")) << "the condition must hold as well";
  // By now the clip stands at 17/32, past the exit time of 0.5. The transition must still be
  // taken, so the test on time is "at least" and not "exactly"; an exit time that was passed while
  // the condition failed is not lost.
  animator.SetBool("walking", true);
  Frames(1);
  EXPECT_TRUE(animator.IsInState("Idle"));
}

// The second trigger arrives after eight frames of Swing. With a restart the state time falls back
// to one frame and the trigger is used up; without one the clip runs on to nine frames and the
// trigger stays set, as no transition took it.
TEST_F(AnimatorTest, AnyStateTransitionsRestartTheirStateOnlyWhenAllowed) {
  for (const bool toSelf : {true, false}) {
    SCOPED_TRACE(toSelf ? "may restart" : "may not restart");
    controller->transitions = {When(Engine::kAnyState, swing, {{"mine"}})};
    controller->transitions[0].canTransitionToSelf = toSelf;
    Use();
    animator.SetTrigger("mine");
    Frames(8);
    animator.SetTrigger("mine");
    Frames(1);
    EXPECT_TRUE(animator.IsInState("Swing"));
    EXPECT_DOUBLE_EQ(animator.StateTime(), toSelf ? kFrame : 9 * kFrame);
    EXPECT_EQ(animator.GetBool("mine"), !toSelf);
  }
}

TEST_F(AnimatorTest, EachConditionModeComparesItsParameter) {
  struct Case {
    const char* parameter;
    AnimatorConditionMode mode;
    float threshold;
    std::function<void(Animator&)> set;
    bool taken;
  };
  using Mode = AnimatorConditionMode;
  // The pairs with a value equal to the threshold pin down the edges: Greater and Less are strict,
  // so 0.1 against 0.1 is not taken either way. The int parameter is compared with a float
  // threshold, and a trigger answers to If as a bool does.
  const std::vector<Case> cases = {
      {"moveSpeed", Mode::Greater, 0.1f, [](Animator& a) { a.SetFloat("moveSpeed", 0.2f); }, true},
      {"moveSpeed", Mode::Greater, 0.1f, [](Animator& a) { a.SetFloat("moveSpeed", 0.1f); }, false},
      {"moveSpeed", Mode::Less, 0.1f, [](Animator& a) { a.SetFloat("moveSpeed", 0.05f); }, true},
      {"moveSpeed", Mode::Less, 0.1f, [](Animator& a) { a.SetFloat("moveSpeed", 0.1f); }, false},
      {"walking", Mode::If, 0.0f, [](Animator& a) { a.SetBool("walking", true); }, true},
      {"walking", Mode::If, 0.0f, [](Animator& a) { a.SetBool("walking", false); }, false},
      {"walking", Mode::IfNot, 0.0f, [](Animator& a) { a.SetBool("walking", false); }, true},
      {"walking", Mode::IfNot, 0.0f, [](Animator& a) { a.SetBool("walking", true); }, false},
      {"tier", Mode::Equals, 2.0f, [](Animator& a) { a.SetInteger("tier", 2); }, true},
      {"tier", Mode::Equals, 2.0f, [](Animator& a) { a.SetInteger("tier", 3); }, false},
      {"tier", Mode::NotEquals, 2.0f, [](Animator& a) { a.SetInteger("tier", 3); }, true},
      {"tier", Mode::NotEquals, 2.0f, [](Animator& a) { a.SetInteger("tier", 2); }, false},
      {"tier", Mode::Greater, 2.0f, [](Animator& a) { a.SetInteger("tier", 3); }, true},
      {"tier", Mode::Less, 2.0f, [](Animator& a) { a.SetInteger("tier", 2); }, false},
      {"mine", Mode::If, 0.0f, [](Animator& a) { a.SetTrigger("mine"); }, true},
      {"mine", Mode::If, 0.0f, [](Animator&) {}, false},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE("case " + std::to_string(i) + ": " + c.parameter);
    controller->transitions = {When(idle, swing, {{c.parameter, c.mode, c.threshold}})};
    // Needed in each round, because a case that was taken leaves the animator in Swing. It comes
    // before the case sets its value, so that the value is written to the freshly started
    // animator.
    Use();
    c.set(animator);
    Frames(1);
    EXPECT_EQ(animator.IsInState("Swing"), c.taken);
  }
}

// Switching off and on in the same frame is enough to reset: the state goes back to Idle and
// moveSpeed from 3 to its default 0.5. With keepStateOnDisable both survive, so the running swing
// is not lost.
TEST_F(AnimatorTest, SwitchingTheObjectOffReturnsToTheEntryStateWithDefaultsUnlessKept) {
  SwingOnMine();
  for (const bool keep : {false, true}) {
    SCOPED_TRACE(keep ? "kept" : "reset");
    animator.keepStateOnDisable = keep;
    Use();
    animator.SetTrigger("mine");
    animator.SetFloat("moveSpeed", 3.0f);
    Frames(1);
    miner.SetActive(false);
    miner.SetActive(true);
    EXPECT_EQ(animator.IsInState("Swing"), keep);
    EXPECT_FLOAT_EQ(animator.GetFloat("moveSpeed"), keep ? 3.0f : 0.5f);
  }
}

// Clip events.

struct EventCase {
  // Also becomes the name of the generated test, so the texts must remain distinct after
  // punctuation and spaces have been replaced.
  const char* what;
  float length;
  bool loop;
  std::vector<std::pair<const char*, float>> events;
  float speed;
  // Chooses the route by which `speed` reaches the clip: through the mineSpeed parameter when
  // true, or through the animator's own speed when false. Both routes have to give the same
  // timing.
  bool spedByParameter;
  float frameDelta;
  int frames;
  // The whole journal in order, as "object:event@frame". An empty list states that nothing may
  // fire.
  std::vector<std::string> heard;
};

class ClipEventTest : public AnimatorTest, public testing::WithParamInterface<EventCase> {};

TEST_P(ClipEventTest, EachCrossingOfAnEventFiresItOnce) {
  const EventCase& c = GetParam();
  auto clip = MakeClip("Clip", c.length, c.loop);
  for (const auto& [name, time] : c.events) clip->AddEvent(name, time);
  if (c.spedByParameter) clip->speedParameter = "mineSpeed";
  // Replaces the fixture's two states with a single one, so the idle and swing indexes mean
  // nothing in this test. There are no transitions either, so a clip that does not loop simply
  // stays at its end.
  controller->states = {{"Play", clip.get()}};
  Use();
  miner.AddComponent<EventProbe>();
  // The animator's speed stays at 1 when the parameter is used, so a doubled tempo can come only
  // from the parameter.
  animator.speed = c.spedByParameter ? 1.0f : c.speed;
  if (c.spedByParameter) animator.SetFloat("mineSpeed", c.speed);
  Frames(c.frames, c.frameDelta);
  EXPECT_EQ(TestSupport::Journal(), c.heard);
  EXPECT_EQ(Warnings(), 0);
}

// The frames follow from clip time. An event at 0.25 s is reached after 16 frames, and a loop of
// 0.5 s repeats it 32 frames later, at 48; speed 2 halves both, giving 8, 24, 40 and 56. One frame
// of 0.375 s crosses a 0.125 s loop three times and must fire three times. An event at 0 fires on
// entry and then whenever the clip wraps, at 32 and 64.
INSTANTIATE_TEST_SUITE_P(
    Crossings, ClipEventTest,
    testing::Values(
        EventCase{"one per loop",
                  0.5f,
                  true,
                  {{"Mine", 0.25f}},
                  1.0f,
                  false,
                  kFrame,
                  64,
                  {"Miner:Mine@16", "Miner:Mine@48"}},
        EventCase{"speed 2",
                  0.5f,
                  true,
                  {{"Mine", 0.25f}},
                  2.0f,
                  false,
                  kFrame,
                  64,
                  {"Miner:Mine@8", "Miner:Mine@24", "Miner:Mine@40", "Miner:Mine@56"}},
        EventCase{"speed parameter 2",
                  0.5f,
                  true,
                  {{"Mine", 0.25f}},
                  2.0f,
                  true,
                  kFrame,
                  64,
                  {"Miner:Mine@8", "Miner:Mine@24", "Miner:Mine@40", "Miner:Mine@56"}},
        EventCase{"not looping fires once",
                  0.5f,
                  false,
                  {{"Mine", 0.25f}},
                  2.0f,
                  false,
                  kFrame,
                  64,
                  {"Miner:Mine@8"}},
        EventCase{"two events in one frame, in time order",
                  1.0f,
                  false,
                  {{"Late", 0.2f}, {"Early", 0.1f}},
                  1.0f,
                  false,
                  0.25f,
                  2,
                  {"Miner:Early@1", "Miner:Late@1"}},
        EventCase{"three loops crossed in one frame",
                  0.125f,
                  true,
                  {{"Tick", 0.0625f}},
                  1.0f,
                  false,
                  0.375f,
                  1,
                  {"Miner:Tick@1", "Miner:Tick@1", "Miner:Tick@1"}},
        EventCase{"an event at 0 fires on entry and on every loop",
                  0.5f,
                  true,
                  {{"Start", 0.0f}},
                  1.0f,
                  false,
                  kFrame,
                  64,
                  {"Miner:Start@1", "Miner:Start@32", "Miner:Start@64"}},
        EventCase{
            "speed 0 holds the clip", 0.5f, true, {{"Mine", 0.25f}}, 0.0f, false, kFrame, 64, {}}),
    [](const testing::TestParamInfo<EventCase>& info) {
      std::string name = info.param.what;
      for (char& ch : name) {
        // GoogleTest accepts only letters, digits and underscores in such names, so "speed 2"
        // becomes "speed_2". The cast matters because isalnum is undefined for a negative char.
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      }
      return name;
    });

// The name is looked up as the clip plays, so 32 frames could warn 32 times; one warning is
// allowed. The event at frame 16 proves speed 1: a speed of 0 would give no event, and a speed of
// 2 would give frames 8 and 24.
TEST_F(AnimatorTest, AMissingSpeedParameterIsReportedOnceAndPlaysAtSpeedOne) {
  swingClip->loop = true;
  swingClip->AddEvent("Mine", 0.25f);
  swingClip->speedParameter = "swingSpeed";
  controller->entryState = swing;
  Use();
  miner.AddComponent<EventProbe>();
  Frames(32);
  EXPECT_THAT(TestSupport::Journal(), ElementsAre("Miner:Mine@16"));
  EXPECT_EQ(Warnings(), 1);
  EXPECT_TRUE(Engine::Log::Contains("no parameter \"swingSpeed\""));
}

// The miner carries no probe of its own, so the events have to travel down to the children. Mine
// is crossed at frame 16 while Model listens. Step is crossed at 0.375 s, frame 24, when both
// children are off, and that is the event reported as unheard.
TEST_F(AnimatorTest, EventsReachReceiversOnActiveChildrenAndReportWhenNobodyListens) {
  swingClip->AddEvent("Mine", 0.25f);
  swingClip->AddEvent("Step", 0.375f);
  controller->entryState = swing;
  Use();
  Engine::SceneObject& model = scene.CreateObject("Model", &miner.GetTransform());
  Engine::SceneObject& hidden = scene.CreateObject("Hidden", &miner.GetTransform());
  model.AddComponent<EventProbe>();
  hidden.AddComponent<EventProbe>();
  hidden.SetActive(false);
  Frames(16);
  EXPECT_THAT(TestSupport::Journal(), ElementsAre("Model:Mine@16"));
  EXPECT_EQ(Warnings(), 0);
  model.SetActive(false);
  Frames(16);
  EXPECT_EQ(Warnings(), 1);
  EXPECT_TRUE(Engine::Log::Contains("no receiver for animation event \"Step\""));
}

// Both events fall into frame 16, and the object's own receivers are called before those of its
// children. The miner's probe hears Mine and destroys itself; Model hears Mine and destroys Tool,
// which is next in line and must be passed over. Step then finds Model alone. Delivery must
// therefore check each receiver again just before calling it.
TEST_F(AnimatorTest, ReceiversDestroyedByAnEarlierHandlerAreSkipped) {
  swingClip->AddEvent("Mine", 0.25f);
  swingClip->AddEvent("Step", 0.25f);
  controller->entryState = swing;
  Use();
  Engine::SceneObject& model = scene.CreateObject("Model", &miner.GetTransform());
  Engine::SceneObject& tool = scene.CreateObject("Tool", &miner.GetTransform());
  model.AddComponent<EventProbe>().hook = [&] { Engine::Destroy(tool); };
  tool.AddComponent<EventProbe>();
  EventProbe& own = miner.AddComponent<EventProbe>();
  own.hook = [&] { Engine::Destroy(own); };
  Frames(16);
  EXPECT_THAT(TestSupport::Journal(),
              ElementsAre("Miner:Mine@16", "Model:Mine@16", "Model:Step@16"));
}

// Model was active when the event fired but is switched off by the miner's handler, which runs
// first. A list of receivers made beforehand is not enough: whether one is active counts at the
// moment of its call.
TEST_F(AnimatorTest, ReceiversSwitchedOffByAnEarlierHandlerAreSkipped) {
  swingClip->AddEvent("Mine", 0.25f);
  controller->entryState = swing;
  Use();
  Engine::SceneObject& model = scene.CreateObject("Model", &miner.GetTransform());
  miner.AddComponent<EventProbe>().hook = [&] { model.SetActive(false); };
  model.AddComponent<EventProbe>();
  Frames(16);
  EXPECT_THAT(TestSupport::Journal(), ElementsAre("Miner:Mine@16"));
}

// The single frame of 0.375 s crosses Mine at 0.25 and Step at 0.3125. The handler of Mine ends or
// restarts the animator, so Step must not follow. An animator that went on with its loop here
// would use a destroyed object or a position from before the restart.
TEST_F(AnimatorTest, AHandlerThatEndsOrRestartsTheAnimatorEndsTheFrameStep) {
  struct Case {
    const char* what;
    std::function<void(Animator&)> hook;
  };
  const std::vector<Case> cases = {
      {"object destroyed", [](Animator& a) { Engine::Destroy(a.Owner()); }},
      {"animator destroyed", [](Animator& a) { Engine::Destroy(a); }},
      {"animator switched off", [](Animator& a) { a.SetEnabled(false); }},
      {"controller restarted", [](Animator& a) { a.SetController(a.Controller()); }},
  };
  swingClip->AddEvent("Mine", 0.25f);
  swingClip->AddEvent("Step", 0.3125f);
  controller->entryState = swing;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets its own scene and animator, since some hooks destroy them and nothing could
    // be reused by the next case.
    Engine::Scene level("Level");
    Engine::SceneObject& object = level.CreateObject("Hauler");
    Animator& played = object.AddComponent<Animator>();
    played.SetController(controller.get());
    object.AddComponent<EventProbe>().hook = [&] { c.hook(played); };
    TestSupport::Journal().clear();
    level.Frame(0.375f);
    ASSERT_EQ(TestSupport::Journal().size(), 1u);
    // The frame number is left open, because the cases run one after another and frames of earlier
    // ones may have been counted.
    EXPECT_THAT(TestSupport::Journal()[0], HasSubstr("Hauler:Mine@"));
    EXPECT_EQ(Warnings(), 0);
  }
}

// The template lies in a dormant scene and the copy in the running one. Changing the copy's
// parameter must leave the template at 0.5, and playing the copy must not reach the template's
// probe.
TEST_F(AnimatorTest, ACopyFromATemplateKeepsItsOwnValuesAndHearsOnlyItsOwnEvents) {
  swingClip->AddEvent("Mine", 0.25f);
  controller->entryState = swing;
  Engine::Scene templates("Templates", Engine::Scene::Mode::Dormant);
  Engine::SceneObject& original = templates.CreateObject("Miner");
  original.AddComponent<Animator>().SetController(controller.get());
  original.AddComponent<EventProbe>();
  Engine::SceneObject& copy = scene.Instantiate(original);
  // Without a new name both objects would write "Miner" into the journal, and the check could not
  // tell who heard the event.
  copy.SetName("Copy");
  copy.GetComponent<Animator>()->SetFloat("moveSpeed", 9.0f);
  EXPECT_FLOAT_EQ(original.GetComponent<Animator>()->GetFloat("moveSpeed"), 0.5f);
  Frames(16);
  EXPECT_THAT(TestSupport::Journal(), ElementsAre("Copy:Mine@16"));
}

// Controller checks.

TEST(AnimatorControllerProblems, NameWhatIsWrong) {
  auto clip = MakeClip("Swing", 0.5f, false);
  struct Case {
    const char* what;
    std::function<void(AnimatorController&)> breakIt;
    const char* problem;
  };
  // Each change breaks one rule and keeps to the others, because the check below demands exactly
  // one problem. The transition to state 5, for example, carries an exit time so that it is not
  // also reported as unconditional, and entry state 2 is the first index past the two states.
  const std::vector<Case> cases = {
      {"unknown parameter",
       [](AnimatorController& c) { c.transitions.push_back(When(0, 1, {{"jump"}})); },
       "transition \"Idle\" -> \"Swing\": no parameter \"jump\""},
      {"condition of the wrong kind",
       [](AnimatorController& c) {
         c.transitions.push_back(When(0, 1, {{"mine", AnimatorConditionMode::IfNot}}));
       },
       "does not fit the kind of parameter \"mine\""},
      {"fires every frame", [](AnimatorController& c) { c.transitions.push_back(When(0, 1, {})); },
       "neither a condition nor an exit time"},
      {"unknown target",
       [](AnimatorController& c) { c.transitions.push_back(AfterClip(Engine::kAnyState, 5)); },
       "transition any state -> state 5: it leads to a state that does not exist"},
      {"state without clip", [](AnimatorController& c) { c.AddState("Empty", nullptr); },
       "state \"Empty\" has no clip"},
      {"speed parameter not a float",
       [](AnimatorController& c) { c.states[1].clip->speedParameter = "mine"; },
       "\"Swing\" is sped by \"mine\", which is not a float parameter"},
      {"event outside the clip",
       [](AnimatorController& c) { c.states[1].clip->AddEvent("Mine", 0.75f); },
       "clip \"Swing\": event \"Mine\" at 0.75 s lies outside the clip"},
      {"entry state", [](AnimatorController& c) { c.entryState = 2; },
       "entry state 2 does not exist"},
      {"track without a path",
       [](AnimatorController& c) { c.states[1].clip->SetTracks({{"", {{0.1f, {}, {}}}}}); },
       "clip \"Swing\": track 0 (\"\"): has no path"},
      {"track without keys",
       [](AnimatorController& c) { c.states[1].clip->SetTracks({{"Pickaxe", {}}}); },
       "track 0 (\"Pickaxe\"): has no keys"},
      {"key outside the clip",
       [](AnimatorController& c) { c.states[1].clip->SetTracks({{"Pickaxe", {{0.75f, {}, {}}}}}); },
       "track 0 (\"Pickaxe\"): a key at 0.75 s lies outside the clip"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The changes alter the clip of state 1, so that clip is made anew for each case; otherwise an
    // event or track added by one case would still be reported in the next. The clip of state 0 is
    // left alone and can be shared.
    auto freshClip = MakeClip("Swing", 0.5f, false);
    AnimatorController controller("Miner");
    controller.AddTrigger("mine");
    controller.AddState("Idle", clip.get());
    controller.AddState("Swing", freshClip.get());
    controller.transitions.push_back(When(0, 1, {{"mine"}}));
    // The controller has to be free of problems before it is broken, or the single problem found
    // afterwards could not be credited to the change.
    EXPECT_THAT(controller.Problems(), testing::IsEmpty());
    c.breakIt(controller);
    const std::vector<std::string> problems = controller.Problems();
    // This has to stop the test on failure, as the lines below read problems[0].
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_THAT(problems[0], HasSubstr("animator controller \"Miner\": "));
    EXPECT_THAT(problems[0], HasSubstr(c.problem));
  }
}

// Pose tracks.

void ExpectNear(Vector3 a, Vector3 b, float tolerance = 1e-4f) {
  // Compares by component with a tolerance, for values that went through interpolation or a
  // quaternion. Where a tween must land exactly, the tests use EXPECT_EQ instead.
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}

TEST(PoseTrackSampling, HoldsTheEndsAndBlendsBetweenKeys) {
  const Engine::PoseTrack track{"Pickaxe",
                                {{0.1f, {0, 0, 0}, {0, 0, 0}},
                                 {0.3f, {-80, 0, 0}, {0, 0.2f, 0}},
                                 {0.5f, {20, 10, 0}, {0, 0, 0}}}};
  struct Case {
    const char* what;
    float time;
    Vector3 rotation;
    Vector3 position;
  };
  // The blend is linear in time between neighbouring keys. At 0.15 the fraction is (0.15 - 0.1) /
  // (0.3 - 0.1) = 0.25, so -80 degrees gives -20 and a height of 0.2 gives 0.05. At 0.4 the last
  // two keys are mixed half and half: (-80 + 20) / 2 = -30.
  const std::vector<Case> cases = {
      {"before the first key", 0.0f, {0, 0, 0}, {0, 0, 0}},
      {"on the first key", 0.1f, {0, 0, 0}, {0, 0, 0}},
      {"a quarter between the first two", 0.15f, {-20, 0, 0}, {0, 0.05f, 0}},
      {"on a middle key", 0.3f, {-80, 0, 0}, {0, 0.2f, 0}},
      {"halfway between the last two", 0.4f, {-30, 5, 0}, {0, 0.1f, 0}},
      {"after the last key", 0.9f, {20, 10, 0}, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Engine::PoseKey pose = Engine::SamplePose(track, c.time);
    EXPECT_NEAR(pose.rotation.x, c.rotation.x, 1e-4f);
    EXPECT_NEAR(pose.rotation.y, c.rotation.y, 1e-4f);
    EXPECT_NEAR(pose.position.y, c.position.y, 1e-5f);
  }
}

// SetTracks has to put the keys in time order, since sampling looks for the two neighbours of a
// time. From 0 degrees at 0 s to 40 degrees at 0.4 s, time 0.1 gives 10. A path without a track
// gives null, which callers have to check.
TEST(PoseTrackSampling, ContentMayListKeysInAnyOrder) {
  AnimationClip clip("Swing");
  clip.SetTracks({{"Pickaxe", {{0.4f, {40, 0, 0}, {}}, {0.0f, {0, 0, 0}, {}}}}});
  EXPECT_NEAR(Engine::SamplePose(*clip.TrackFor("Pickaxe"), 0.1f).rotation.x, 10.0f, 1e-4f);
  EXPECT_EQ(clip.TrackFor("Arm"), nullptr);
}

/// A miner whose swing turns and lifts its pickaxe and whose walk swings a leg two levels down.
class PoseTest : public AnimatorTest {
 protected:
  Engine::SceneObject& pickaxe = scene.CreateObject("Pickaxe", &miner.GetTransform());
  Engine::SceneObject& hips = scene.CreateObject("Hips", &miner.GetTransform());
  Engine::SceneObject& leg = scene.CreateObject("Leg", &hips.GetTransform());
  // Deliberately not zero: positions in a track are offsets from the rest position, and a part
  // resting at the origin could not show whether the offset was added or had replaced it.
  const Vector3 pickaxeRest{0.3f, 1.0f, 0.3f};

  PoseTest() {
    pickaxe.GetTransform().SetLocalPosition(pickaxeRest);
    // Over half a second the pickaxe turns by -90 degrees and rises by 0.5. The idle below turns
    // the leg by 40 degrees in one second. Neither clip has a track for the other's part, so a
    // change of state also tests the return to rest.
    swingClip->SetTracks({{"Pickaxe", {{0.0f, {0, 0, 0}, {}}, {0.5f, {-90, 0, 0}, {0, 0.5f, 0}}}}});
    idleClip->SetTracks({{"Hips/Leg", {{0.0f, {0, 0, 0}, {}}, {1.0f, {40, 0, 0}, {}}}}});
    SwingOnMine();
    Use();
  }

  /// Degrees about x, signed: the only axis these tracks turn.
  static float TurnX(const Engine::SceneObject& part) {
    const Engine::Quaternion q = part.GetTransform().LocalRotation();
    // A turn by an angle about x is stored as x = sin(angle / 2) and w = cos(angle / 2), so atan2
    // gives half the angle with its sign. For -45 degrees x is about -0.383 and w about 0.924,
    // which gives -22.5, and doubling restores -45.
    return 2.0f * std::atan2(q.x, q.w) * 180.0f / 3.14159265f;
  }
  float PickaxeTurn() const { return TurnX(pickaxe); }
  float LegTurn() const { return TurnX(leg); }
};

// A path such as "Hips/Leg" is followed from the animator's object downwards. After 16 frames the
// idle stands at a quarter: 40 / 4 = 10 degrees. The next 16 frames belong wholly to the swing, as
// it plays in the frame it is entered, so it reaches half of -90 degrees and half of the 0.5 lift.
TEST_F(PoseTest, TheCurrentClipPosesItsPartsAndLeavesTheOthersAtRest) {
  Frames(16);  // a quarter into the looping idle
  EXPECT_NEAR(LegTurn(), 10.0f, 1e-3f);
  ExpectNear(pickaxe.GetTransform().LocalPosition(), pickaxeRest);
  animator.SetTrigger("mine");
  Frames(16);  // halfway through the swing
  EXPECT_NEAR(PickaxeTurn(), -45.0f, 1e-2f);
  ExpectNear(pickaxe.GetTransform().LocalPosition(), pickaxeRest + Vector3{0, 0.25f, 0});
  EXPECT_NEAR(LegTurn(), 0.0f, 1e-3f) << "the swing has no leg track: the leg is back at rest";
}

TEST_F(PoseTest, ALoopingClipWrapsAndAFinishedOneHoldsItsLastPose) {
  Frames(64 + 32);  // one and a half loops of the idle
  EXPECT_NEAR(LegTurn(), 20.0f, 1e-3f);
  // Speed 0 stops clip time but not transitions: the trigger is still taken in the next frame, and
  // the swing stands at its first key.
  animator.speed = 0.0f;
  animator.SetTrigger("mine");
  Frames(1);
  EXPECT_TRUE(animator.IsInState("Swing"));
  EXPECT_NEAR(PickaxeTurn(), 0.0f, 1e-3f) << "a held swing shows its first pose";
  animator.speed = 1.0f;
  // The swing needs 32 frames and goes back to Idle in the next one, so 80 frames are well past
  // the change. The idle has no pickaxe track, which is why the pickaxe has to be at rest again.
  Frames(80);
  EXPECT_TRUE(animator.IsInState("Idle"));
  ExpectNear(pickaxe.GetTransform().LocalPosition(), pickaxeRest);
}

TEST_F(AnimatorTest, APathThatNamesNoPartIsReportedOnceAndTheOthersStillMove) {
  Engine::SceneObject& pickaxe = scene.CreateObject("Pickaxe", &miner.GetTransform());
  idleClip->SetTracks({{"Arm/Hand", {{0.0f, {0, 0, 0}, {}}}}, {"Pickaxe", {{0.0f, {0, 0, 0}, {1, 0, 0}}}}});
  Use();
  // Read after Use() and before the frames, so the difference counts just what playing writes: one
  // warning over three frames. The valid track next to the broken one still moves its part.
  const int before = Warnings();
  Frames(3);
  EXPECT_EQ(Warnings(), before + 1);
  EXPECT_EQ(pickaxe.GetTransform().LocalPosition(), (Vector3{1, 0, 0}));
}

// Tweens.

class TweenTest : public testing::Test {
 protected:
  Engine::Scene scene{"Mine"};
  Engine::SceneObject& key = scene.CreateObject("Key");
  Engine::Transform& transform = key.GetTransform();
  int completions = 0;
  const Vector3 start{0.1f, 0.0f, 0.3f};  // 0.3 + (-0.9 - 0.3) is not exactly -0.9
  const Vector3 end{1.7f, 2.3f, -0.9f};

  TweenTest() { transform.SetPosition(start); }

  Engine::TweenHandle Jump(int jumps = 1, bool snapping = false) {
    // The arguments after the end point are the jump's height, the number of hops, the duration in
    // seconds and the snapping. With one second the jump takes 64 frames of kFrame.
    Engine::TweenHandle handle = Engine::Tween::Jump(&transform, end, 1.0f, jumps, 1.0f, snapping);
    handle.OnComplete([this] { ++completions; });
    return handle;
  }
  void Frames(int count, float delta = kFrame) {
    for (int i = 0; i < count; ++i) scene.Frame(delta);
  }
  size_t Running() { return scene.System<Engine::TweenRunner>().ActiveCount(); }
};

// The jump adds an arc to the straight line between the points, and halfway the arc is at its full
// height of 1. The end is checked for equality because adding up the last step would miss it by a
// rounding error; the tween has to set the end point itself. Frame 63 must not complete it, and
// later frames must not repeat the callback.
TEST_F(TweenTest, AJumpRisesByItsPowerAndLandsExactlyOnItsEndPointCallingBackOnce) {
  const Engine::TweenHandle handle = Jump();
  Frames(32);
  ExpectNear(transform.Position(), Vector3::LerpUnclamped(start, end, 0.5f) + Vector3{0, 1, 0});
  Frames(31);
  EXPECT_EQ(completions, 0);
  EXPECT_TRUE(handle.IsActive());
  Frames(1);
  EXPECT_EQ(transform.Position(), end);
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(handle.IsActive());
  Frames(10);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(transform.Position(), end);
}

// Unlike 1/64, 1/60 has no exact binary form, so sixty additions may end slightly beside 1. The
// jump must finish in frame 60 all the same, neither one frame late nor one early.
TEST_F(TweenTest, AOneSecondJumpEndsInTheSixtiethFrameAtSixtyFramesASecond) {
  Jump();
  Frames(59, 1.0f / 60.0f);
  EXPECT_EQ(completions, 0);
  Frames(1, 1.0f / 60.0f);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(transform.Position(), end);
}

// Two hops share the one second, so each lasts 32 frames. Frame 16 is the top of the first hop, a
// quarter along the line, and at frame 32 the arc is back to zero.
TEST_F(TweenTest, SeveralJumpsTouchTheLineBetweenHops) {
  Jump(2);
  Frames(16);
  ExpectNear(transform.Position(), Vector3::LerpUnclamped(start, end, 0.25f) + Vector3{0, 1, 0});
  Frames(16);
  ExpectNear(transform.Position(), Vector3::LerpUnclamped(start, end, 0.5f));
}

// Rounding a whole number gives the same number, so comparing a position with its rounded self
// shows that it is snapped. This holds for the landing too: the end (1.7, 2.3, -0.9) becomes (2,
// 2, -1) and is not reached exactly.
TEST_F(TweenTest, SnappingKeepsEveryPositionOnWholeUnits) {
  Jump(1, true);
  for (int frame = 0; frame < 64; ++frame) {
    Frames(1);
    const Vector3 p = transform.Position();
    EXPECT_EQ(p, (Vector3{std::round(p.x), std::round(p.y), std::round(p.z)})) << "frame " << frame;
  }
  EXPECT_EQ(transform.Position(), (Vector3{2, 2, -1}));
  EXPECT_EQ(completions, 1);
}

// A jump is cut off after 16 of its 64 frames in three ways. The new serial matters for pooling:
// the object still exists but now stands for something else, so the old tween must neither move it
// nor call back. The runner has to drop the tween as well, or dead entries would pile up.
TEST_F(TweenTest, ATweenEndsWithoutCallingBackWhenItsTargetGoes) {
  struct Case {
    const char* what;
    std::function<void(Engine::SceneObject&, const Engine::TweenHandle&)> end;
    bool targetSurvives;
  };
  const std::vector<Case> cases = {
      {"target destroyed",
       [](Engine::SceneObject& o, const Engine::TweenHandle&) { Engine::Destroy(o); }, false},
      {"pooled target handed out again",
       [](Engine::SceneObject& o, const Engine::TweenHandle&) { o.NextSerial(); }, true},
      {"killed", [](Engine::SceneObject&, const Engine::TweenHandle& h) { Engine::Tween::Kill(h); },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Engine::Scene level("Level");
    Engine::SceneObject& fossil = level.CreateObject("Fossil");
    int called = 0;
    Engine::TweenHandle handle = Engine::Tween::Jump(&fossil.GetTransform(), end, 1.0f, 1, 1.0f);
    handle.OnComplete([&called] { ++called; });
    for (int i = 0; i < 16; ++i) level.Frame(kFrame);
    // Read before the case ends the tween, because the first case destroys the target and its
    // transform may not be read after that.
    const Vector3 there = fossil.GetTransform().Position();
    c.end(fossil, handle);
    // Together with the 16 frames before, this goes beyond the full duration, so a tween that was
    // still alive would have landed and called back by now.
    for (int i = 0; i < 64; ++i) level.Frame(kFrame);
    EXPECT_EQ(called, 0);
    EXPECT_FALSE(handle.IsActive());
    EXPECT_EQ(level.System<Engine::TweenRunner>().ActiveCount(), 0u);
    if (c.targetSurvives) {
      EXPECT_EQ(fossil.GetTransform().Position(), there) << "it stops where it stood";
    }
  }
}

// The second argument of OnComplete ties the callback to an object other than the target. When
// that object goes, just the callback is dropped: the target is alive, so the jump still lands at
// frame 32.
TEST_F(TweenTest, ACallbackWhoseOwnerIsDestroyedIsDropped) {
  Engine::SceneObject& manager = scene.CreateObject("Manager");
  Engine::Tween::Jump(&transform, end, 1.0f, 1, 0.5f)
      .OnComplete([this] { ++completions; }, &manager);
  Frames(16);
  Engine::Destroy(manager);
  Frames(32);
  EXPECT_EQ(transform.Position(), end);
  EXPECT_EQ(completions, 0);
}

TEST_F(TweenTest, AZeroTimeScaleHoldsTheJump) {
  Jump();
  Frames(16);
  const Vector3 there = transform.Position();
  Engine::Time::SetTimeScale(0.0f);
  Frames(100);
  EXPECT_EQ(transform.Position(), there);
  // The tween goes on from where it stood: 16 frames before the pause and 48 after it make the 64
  // it needs. The hundred frames in between must not count towards its duration.
  Engine::Time::SetTimeScale(1.0f);
  Frames(48);
  EXPECT_EQ(completions, 1);
}

// The callback adds a tween while the runner is still handling the one that ended, so the runner
// must cope with its list growing at that moment. The target has to stand on the end point before
// the callback runs, as the second jump takes its start from there.
TEST_F(TweenTest, ACallbackCanChainTheNextJumpFromTheLandingPoint) {
  const Vector3 second{4.0f, 0.0f, 4.0f};
  Engine::Tween::Jump(&transform, end, 1.0f, 1, 0.25f).OnComplete([&] {
    Engine::Tween::Jump(&transform, second, 1.0f, 1, 0.25f).OnComplete([this] { ++completions; });
  });
  Frames(16);
  EXPECT_EQ(transform.Position(), end) << "the chained jump starts in the next frame";
  Frames(1);
  // One of sixteen frames gives t = 0.0625. The arc is 4 * t * (1 - t) times the height, here
  // about 0.234, which is zero at both ends and 1 in the middle.
  ExpectNear(transform.Position(),
             Vector3::LerpUnclamped(end, second, 0.0625f) + Vector3{0, 4 * 0.0625f * 0.9375f, 0});
  Frames(15);
  EXPECT_EQ(transform.Position(), second);
  EXPECT_EQ(completions, 1);
}

// Even without a duration the work waits for the frame, so the caller can still attach OnComplete
// to the handle that the call returned.
TEST_F(TweenTest, AZeroDurationLandsAtTheFirstFrameEnd) {
  Engine::Tween::Jump(&transform, end, 1.0f, 1, 0.0f).OnComplete([this] { ++completions; });
  EXPECT_EQ(transform.Position(), start) << "nothing happens inside the call";
  EXPECT_EQ(completions, 0);
  Frames(1);
  EXPECT_EQ(transform.Position(), end);
  EXPECT_EQ(completions, 1);
}

// Two tweens of different kinds run on one transform without disturbing each other. Halfway,
// OutQuad gives 1 - (1 - 0.5)^2 = 0.75 of the way, while the scale, given no ease, is linear and
// goes from 1 to 2 on its way to 3.
TEST_F(TweenTest, MovesAndScalesFollowTheirEase) {
  Engine::Tween::Move(&transform, {4, 0, 0}, 1.0f, Engine::Ease::OutQuad);
  Engine::Tween::Scale(&transform, {3, 3, 3}, 1.0f);
  Frames(32);
  ExpectNear(transform.LocalScale(), {2, 2, 2});
  ExpectNear(transform.Position(), Vector3::LerpUnclamped(start, {4, 0, 0}, 0.75f));
  Frames(32);
  EXPECT_EQ(transform.Position(), (Vector3{4, 0, 0}));
  EXPECT_EQ(transform.LocalScale(), (Vector3{3, 3, 3}));
}

// A null target gives an empty handle and a log line instead of a crash. The handle can still be
// asked whether it is active, so callers need no check of their own before that.
TEST_F(TweenTest, AJumpOfAnAbsentTransformIsRefused) {
  Engine::Ref<Engine::Transform> absent;
  const Engine::TweenHandle handle = Engine::Tween::Jump(absent, end, 1.0f, 1, 1.0f);
  EXPECT_FALSE(handle);
  EXPECT_FALSE(handle.IsActive());
  EXPECT_TRUE(Engine::Log::Contains("Tween not started"));
}

// Particles.

class ParticleTest : public testing::Test {
 protected:
  Engine::Scene scene{"Mine"};
  Engine::SceneObject& barrel = scene.CreateObject("Barrel");
  Engine::ParticleEffect& blast = barrel.AddComponent<Engine::ParticleEffect>();

  void Frames(int count) {
    for (int i = 0; i < count; ++i) scene.Frame(kFrame);
  }
};

// Half a second is 32 frames. The second Play comes after 31 of them and starts the time again, so
// the effect is still on after 62 frames and ends with the 63rd. Both plays are counted, although
// the first did not run to its end.
TEST_F(ParticleTest, APlayLastsItsDurationInGameTimeAndEveryPlayIsCounted) {
  blast.duration = 0.5f;
  blast.Play();
  EXPECT_TRUE(blast.IsPlaying());
  Frames(31);
  EXPECT_TRUE(blast.IsPlaying());
  blast.Play();
  Frames(31);
  EXPECT_TRUE(blast.IsPlaying()) << "a second play starts over";
  Frames(1);
  EXPECT_FALSE(blast.IsPlaying());
  EXPECT_EQ(blast.playCount, 2);
}

// Switching the object off stops the effect as Stop does. The last Play is refused because the
// object is inactive, and it must not raise the count, which stays at the two plays that really
// began.
TEST_F(ParticleTest, ALoopingEffectPlaysUntilStoppedOrSwitchedOff) {
  blast.loop = true;
  blast.Play();
  Frames(200);
  EXPECT_TRUE(blast.IsPlaying());
  blast.Stop();
  EXPECT_FALSE(blast.IsPlaying());
  blast.Play();
  barrel.SetActive(false);
  EXPECT_FALSE(blast.IsPlaying());
  blast.Play();
  EXPECT_EQ(blast.playCount, 2) << "an inactive effect does not play";
}

TEST_F(ParticleTest, PlayOnEnablePlaysEachTimeTheObjectComesBack) {
  // Set after the component was added to an active object, so that first activation does not
  // count. The two plays come from the two times the object is switched back on below.
  blast.playOnEnable = true;
  barrel.SetActive(false);
  barrel.SetActive(true);
  barrel.SetActive(false);
  barrel.SetActive(true);
  EXPECT_TRUE(blast.IsPlaying());
  EXPECT_EQ(blast.playCount, 2);
}

// The play lasts 16 frames: after 10 the object must still be on, after 20 the result is settled.
// A looping effect has no end, so deactivateWhenDone has no effect on it, as the second case
// shows.
TEST_F(ParticleTest, AnEffectThatDeactivatesWhenDoneSwitchesItsObjectOffAfterOnePlay) {
  struct Case {
    bool deactivateWhenDone;
    bool loop;
    bool activeAfterwards;
  };
  for (const Case& c : {Case{true, false, false}, Case{true, true, true}, Case{false, false, true}}) {
    // The first case leaves the barrel switched off, and Play is refused on an inactive object, so
    // it has to be active again before the next case.
    barrel.SetActive(true);
    blast.deactivateWhenDone = c.deactivateWhenDone;
    blast.loop = c.loop;
    blast.duration = 0.25f;
    blast.Play();
    Frames(10);
    EXPECT_TRUE(barrel.ActiveSelf()) << "not before the play ends";
    Frames(10);
    EXPECT_EQ(barrel.ActiveSelf(), c.activeAfterwards)
        << "deactivateWhenDone " << c.deactivateWhenDone << ", loop " << c.loop;
  }
}

TEST_F(ParticleTest, ADetachedEffectOutlivesItsFormerParent) {
  Engine::SceneObject& fx = scene.CreateObject("Blast", &barrel.GetTransform());
  Engine::ParticleEffect& effect = fx.AddComponent<Engine::ParticleEffect>();
  // Has to come before the barrel is destroyed, because the effect would go with its parent while
  // it is still a child.
  fx.GetTransform().SetParent(nullptr);
  effect.Play();
  Engine::Destroy(barrel);
  Frames(1);
  EXPECT_TRUE(effect.IsAlive());
  EXPECT_TRUE(effect.IsPlaying());
}

}  // namespace

// ---- Curves ----------------------------------------------------------------------------------

namespace AnimTestCurves {

/// Holds a curve as a field, the way a building holds its time-per-level factor.
class Climber : public Engine::Behaviour {
 public:
  Engine::AnimationCurve slowdown;
  // The name given here is the key under which content writes the field. It also appears in
  // problem texts, as in "slowdown.keys[1].time".
  static void Describe(Engine::Describer<Climber>& d) { d.Field("slowdown", &Climber::slowdown); }
};

// Makes the component known under the name Climber, which the scene file in the content test gives
// as the type.
LODESTRIDE_REGISTER_COMPONENT(Climber);

}  // namespace AnimTestCurves

namespace {

using Engine::AnimationCurve;

// Between keys the value follows the straight line: at 2 it is 1 + 0.2 * (0.25 - 1) = 0.85.
// Outside the keys the nearest end is held and the slope is not carried on, so a very large time
// stays at 0.75. A NaN compares false with each key's time and still has to give a usable value.
TEST(AnimationCurveTest, KeysAreJoinedByStraightLinesAndHeldFlatOutside) {
  const AnimationCurve curve({{0.0f, 1.0f}, {10.0f, 0.25f}, {20.0f, 0.75f}});
  struct Case {
    float time;
    float value;
  };
  for (const Case& c : {Case{-5.0f, 1.0f}, Case{0.0f, 1.0f}, Case{2.0f, 0.85f}, Case{10.0f, 0.25f},
                        Case{15.0f, 0.5f}, Case{20.0f, 0.75f}, Case{1e9f, 0.75f}}) {
    EXPECT_FLOAT_EQ(curve.Evaluate(c.time), c.value) << "at " << c.time;
  }
  EXPECT_FLOAT_EQ(curve.Evaluate(std::nanf("")), 1.0f) << "a time that is not a number reads the first key";
}

// An empty curve is valid and gives 1 unless another default is passed, so a factor that content
// does not set changes nothing when it is multiplied in. A single key has no neighbour to blend
// with and holds for the whole range.
TEST(AnimationCurveTest, WithoutKeysItGivesItsDefaultAndOneKeyIsFlat) {
  EXPECT_EQ(AnimationCurve().Evaluate(3.0f), 1.0f);
  EXPECT_EQ(AnimationCurve({}, 0.5f).Evaluate(3.0f), 0.5f);
  const AnimationCurve flat = AnimationCurve::Constant(2.0f);
  for (float time : {-1.0f, 0.0f, 7.0f}) EXPECT_EQ(flat.Evaluate(time), 2.0f) << "at " << time;
}

TEST(AnimationCurveTest, KeysGivenOutOfOrderAreSortedAndKeysOfOneTimeMakeAStep) {
  AnimationCurve curve({{10.0f, 0.0f}, {0.0f, 1.0f}});
  EXPECT_FLOAT_EQ(curve.Evaluate(5.0f), 0.5f);
  // Sorting must keep keys of the same time in the order given, here 3 before 5. Time 3 then
  // blends from 1 towards 3 and gives 2, while time 4 takes the later key and gives 5; with the
  // two swapped, both results would change.
  curve.SetKeys({{4.0f, 3.0f}, {2.0f, 1.0f}, {4.0f, 5.0f}, {6.0f, 5.0f}});
  EXPECT_EQ(curve.Keys().front().time, 2.0f);
  EXPECT_FLOAT_EQ(curve.Evaluate(3.0f), 2.0f) << "toward the first key of the step";
  EXPECT_FLOAT_EQ(curve.Evaluate(4.0f), 5.0f) << "from the step on, its last key";
  EXPECT_FLOAT_EQ(curve.Evaluate(5.0f), 5.0f);
}

// Writes a small content folder and loads it through the library, so the curve passes through the
// same reading and checking as a component field in a scene file. The component types and
// build.json have to be in place before the first Load.
class AnimationCurveContentTest : public testing::Test {
 protected:
  void SetUp() override {
    Engine::RegisterEngineComponents();
    folder.Write("build.json", R"({"scenes": ["Mine"]})");
  }

  /// Loads a scene holding one Climber whose "slowdown" is `curve` (JSON); the problems found.
  std::vector<std::string> Load(const std::string& curve) {
    // The curve is put into the text as raw JSON, so a test can pass malformed values too. It has
    // to be a complete JSON value, as nothing is quoted or escaped here.
    folder.Write("scenes/Mine.json", R"({"name": "Mine", "objects": [{"name": "Climber", "components": [)"
                                     R"({"type": "Climber", "slowdown": )" + curve + "}]}]}");
    std::vector<std::string> problems = library.Load(folder.Path());
    // If reading the folder already fails, the scene is not built, and the returned problems
    // belong to that step alone.
    if (!problems.empty()) return problems;
    return library.LoadScene("Mine", scene);
  }

  AnimTestCurves::Climber* Loaded() const {
    // Null means that loading built no object, which one test expects; a caller that goes on to
    // use the component has to check for it first.
    return scene.Roots().empty() ? nullptr : scene.Roots().front()->GetComponent<AnimTestCurves::Climber>();
  }

  ContentTest::Folder folder;
  Engine::ContentLibrary library;
  Engine::Scene scene{"Mine"};
};

// The file lists the key at 10 first, yet the curve and the text written back have the key at 0
// first. Reading followed by writing therefore gives sorted keys and not the order of the file. At
// 5 the value is halfway between 1 and 0.25, which is 0.625.
TEST_F(AnimationCurveContentTest, ContentWritesTheKeysOfACurveFieldInAnyOrder) {
  ASSERT_THAT(Load(R"({"keys": [{"time": 10, "value": 0.25}, {"time": 0, "value": 1}]})"), testing::IsEmpty());
  AnimTestCurves::Climber* climber = Loaded();
  ASSERT_NE(climber, nullptr);
  ASSERT_EQ(climber->slowdown.Keys().size(), 2u);
  EXPECT_EQ(climber->slowdown.Keys().front().time, 0.0f);
  EXPECT_FLOAT_EQ(climber->slowdown.Evaluate(5.0f), 0.625f);
  const std::vector<Engine::FieldText::Entry> fields = Engine::FieldText::Read(*climber);
  ASSERT_EQ(fields.size(), 1u);
  EXPECT_EQ(fields.front().text, R"({"keys": [{"time": 0, "value": 1}, {"time": 10, "value": 0.25}]})");
}

// The text "late" is not turned into 0 or skipped: the one bad key refuses the whole scene,
// although the first key is good. The problem gives the file and the key's position counted from
// 0, so an author can find the spot.
TEST_F(AnimationCurveContentTest, AKeyThatIsNotANumberIsReportedByItsField) {
  const std::vector<std::string> problems = Load(R"({"keys": [{"time": 0, "value": 1}, {"time": "late", "value": 2}]})");
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_THAT(problems.front(), testing::HasSubstr("scenes/Mine.json"));
  EXPECT_THAT(problems.front(), testing::HasSubstr("slowdown.keys[1].time"));
  EXPECT_EQ(Loaded(), nullptr) << "nothing built";
}

}  // namespace
