// Lifecycle order of scene objects and behaviours: loading, instantiation, activation,
// destruction during iteration, pause and quit.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/active_scene.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "tests/support/probe.h"

namespace {

using Engine::Scene;
using Engine::SceneObject;
using TestSupport::Journal;
using TestSupport::JournalOf;
using TestSupport::Probe;
using testing::ElementsAre;

// Used where a test checks order or counts. OneFrameRunsItsStepsInOrder picks its own lengths,
// because 1/60 has no exact binary value.
constexpr float kFrame = 1.0f / 60.0f;

class LifecycleTest : public testing::Test {
 protected:
  Scene scene{"Mine"};

  // The journal writes the object's name before the callback, so `name` is what the expectations
  // spell, as in "A.OnCreate". The scene owns the object, so the reference is good only as long as
  // the object lives.
  Probe& AddProbe(const std::string& name, Engine::Transform* parent = nullptr) {
    return scene.CreateObject(name, parent).AddComponent<Probe>();
  }
};

TEST_F(LifecycleTest, LoadedSceneCreatesEverythingBeforeAnyEnableAndStartsBeforeUpdate) {
  scene.BeginLoad();
  Probe& a = AddProbe("A");
  AddProbe("B", &a.GetTransform());
  AddProbe("C");
  EXPECT_TRUE(Journal().empty()) << "nothing runs while loading";
  scene.FinishLoad();
  // All OnCreate calls come before the first OnEnable, so an OnEnable may rely on objects created
  // later in the load. OnStart is not part of FinishLoad; it waits for the first frame.
  EXPECT_THAT(Journal(), ElementsAre("A.OnCreate", "B.OnCreate", "C.OnCreate", "A.OnEnable",
                                     "B.OnEnable", "C.OnEnable"));
  Journal().clear();
  scene.Frame(kFrame);
  EXPECT_THAT(JournalOf({"OnStart", "OnUpdate"}),
              ElementsAre("A.OnStart", "B.OnStart", "C.OnStart", "A.OnUpdate", "B.OnUpdate",
                          "C.OnUpdate"));
}

TEST_F(LifecycleTest, OneFrameRunsItsStepsInOrder) {
  Probe& probe = AddProbe("P");
  probe.hooks["OnStart"] = [](Probe& p) {
    // The lambda must capture nothing: its closure is a temporary that is gone when the routine
    // resumes, so a captured value would dangle.
    p.StartRoutine([]() -> Engine::Routine {
      co_await Engine::NextFrame{};
      Journal().push_back("routine");
      co_await Engine::WaitEndOfFrame{};
      Journal().push_back("endOfFrame");
    }());
  };
  Journal().clear();
  // Binary-exact steps: two physics steps per frame, whatever the rounding.
  Engine::Time::SetFixedDeltaTime(1.0f / 32.0f);
  // This frame carries the one-time OnStart, which starts the routine. The routine then waits at
  // NextFrame, so both its entries fall into the second frame.
  scene.Frame(1.0f / 16.0f);
  scene.Frame(1.0f / 16.0f);
  // Takes the six entries of the second frame from the end: two physics steps (1/16 divided by
  // 1/32), update, routine, late update, end of frame. The journal must hold at least six, or the
  // iterator leaves the vector.
  const std::vector<std::string> second(Journal().end() - 6, Journal().end());
  EXPECT_THAT(second, ElementsAre("P.OnPhysicsStep", "P.OnPhysicsStep", "P.OnUpdate", "routine",
                                  "P.OnLateUpdate", "endOfFrame"));
}

TEST_F(LifecycleTest, RuntimeInstantiationCreatesAndEnablesInsideTheCall) {
  Scene templates{"Templates", Scene::Mode::Dormant};
  SceneObject& original = templates.CreateObject("Ore");
  original.AddComponent<Probe>();
  templates.CreateObject("Glow", &original.GetTransform()).AddComponent<Probe>();
  EXPECT_TRUE(Journal().empty()) << "a dormant scene delivers nothing";

  SceneObject& copy = scene.Instantiate(original, Engine::Vector3{1, 2, 3}, Engine::Quaternion());
  // The whole subtree is copied, and both callbacks have run for parent and child before
  // Instantiate returns. OnStart is left for the next frame, as the end of the test shows.
  EXPECT_THAT(Journal(), ElementsAre("Ore.OnCreate", "Glow.OnCreate", "Ore.OnEnable", "Glow.OnEnable"));
  EXPECT_EQ(copy.GetTransform().Position(), (Engine::Vector3{1, 2, 3}));
  ASSERT_EQ(copy.GetTransform().ChildCount(), 1);
  EXPECT_NE(copy.GetComponent<Probe>(), original.GetComponent<Probe>());
  Journal().clear();
  scene.Frame(kFrame);
  EXPECT_THAT(JournalOf({"OnStart"}), ElementsAre("Ore.OnStart", "Glow.OnStart"));
}

TEST_F(LifecycleTest, DeactivationReachesChildrenAndReactivationSkipsCreateAndStart) {
  Probe& parent = AddProbe("Parent");
  AddProbe("Child", &parent.GetTransform());
  // Lets OnStart run once beforehand, so a second OnStart after reactivation would show up in the
  // journal.
  scene.Frame(kFrame);
  Journal().clear();
  parent.Owner().SetActive(false);
  // The child's own flag was not touched; being under an inactive parent is enough to hide it from
  // Find.
  EXPECT_FALSE(scene.Find("Child"));
  parent.Owner().SetActive(true);
  scene.Frame(kFrame);
  EXPECT_THAT(JournalOf({"OnCreate", "OnEnable", "OnStart", "OnDisable"}),
              ElementsAre("Parent.OnDisable", "Child.OnDisable", "Parent.OnEnable", "Child.OnEnable"));
}

TEST_F(LifecycleTest, InactiveOrDisabledAtLoadWaitForActivation) {
  scene.BeginLoad();
  Probe& sleeping = AddProbe("Sleeping");
  sleeping.Owner().SetActive(false);
  Probe& disabled = AddProbe("Disabled");
  disabled.SetEnabled(false);
  scene.FinishLoad();
  // An inactive object gets not even OnCreate at load, while a disabled behaviour on an active
  // object gets OnCreate but no OnEnable.
  EXPECT_THAT(Journal(), ElementsAre("Disabled.OnCreate"));
  Journal().clear();
  // The first activation makes up for the OnCreate missed at load, then enables.
  sleeping.Owner().SetActive(true);
  disabled.SetEnabled(true);
  EXPECT_THAT(Journal(), ElementsAre("Sleeping.OnCreate", "Sleeping.OnEnable", "Disabled.OnEnable"));
}

TEST_F(LifecycleTest, DestroyDuringUpdateTakesEffectAtOnce) {
  Probe& first = AddProbe("First");
  Probe& second = AddProbe("Second");
  Engine::Ref<Probe> secondRef(&second);
  first.hooks["OnUpdate"] = [&](Probe&) {
    // The hook runs again in the second frame, when Second is gone; the handle can still be asked
    // then, while the plain reference `second` could not.
    if (!secondRef) return;
    Engine::Destroy(secondRef->Owner());
    EXPECT_FALSE(secondRef) << "handles turn absent at once";
    EXPECT_EQ(scene.Find("Second"), nullptr);
  };
  scene.Frame(kFrame);
  // Second was due to update after First in this same frame, yet gets no OnUpdate once destroyed.
  EXPECT_THAT(JournalOf({"OnUpdate", "OnDisable", "OnDestroy"}),
              ElementsAre("First.OnUpdate", "Second.OnDisable", "Second.OnDestroy"));
  Journal().clear();
  scene.Frame(kFrame);
  EXPECT_THAT(JournalOf({"OnUpdate"}), ElementsAre("First.OnUpdate"));
}

TEST_F(LifecycleTest, BehaviourDestroyingItselfAndItsParentInsideCallbacks) {
  Probe& parent = AddProbe("Parent");
  Probe& child = AddProbe("Child", &parent.GetTransform());
  // Destroying the parent takes the child along while the child's own callback is still running,
  // so its memory has to outlast the callback.
  child.hooks["OnUpdate"] = [](Probe& self) { Engine::Destroy(*self.Owner().ParentObject()); };
  scene.Frame(kFrame);
  EXPECT_THAT(JournalOf({"OnDestroy"}), ElementsAre("Parent.OnDestroy", "Child.OnDestroy"));
  EXPECT_EQ(scene.ObjectCount(), 0u) << "memory is freed at frame end";
}

TEST_F(LifecycleTest, DestroyingOnlyAComponentKeepsTheObject) {
  Probe& keep = AddProbe("Holder");
  // Both probes sit on one object and therefore write the same name; clearing the journal
  // afterwards leaves only the entries of the destruction.
  Probe& extra = keep.Owner().AddComponent<Probe>();
  Journal().clear();
  Engine::Destroy(extra);
  EXPECT_THAT(Journal(), ElementsAre("Holder.OnDisable", "Holder.OnDestroy"));
  EXPECT_EQ(keep.Owner().GetComponents<Probe>().size(), 1u);
  // Runs a frame end after the destruction, which the remaining probe has to survive.
  scene.Frame(kFrame);
  EXPECT_TRUE(keep.IsAlive());
}

TEST_F(LifecycleTest, BehavioursThatDoNotTickAreDroppedFromTheTickLists) {
  Probe& ticking = AddProbe("Ticking");
  Probe& quiet = AddProbe("Quiet");
  quiet.ticks = false;
  scene.Frame(kFrame);
  scene.Frame(kFrame);
  EXPECT_EQ(scene.TickedCount(Engine::TickPhase::Update), 1u);
  // Deactivation takes the probe off the list at once, with no frame in between.
  ticking.Owner().SetActive(false);
  EXPECT_EQ(scene.TickedCount(Engine::TickPhase::Update), 0u);
}

TEST_F(LifecycleTest, PauseAndQuitReachCreatedBehavioursOnActiveObjects) {
  AddProbe("Awake");
  Probe& asleep = AddProbe("Asleep");
  // Asleep was active when added and so has been created; this shows that being created is not
  // enough to receive pause or quit.
  asleep.Owner().SetActive(false);
  Journal().clear();
  scene.SendApplicationPause(true);
  scene.SendApplicationPause(false);
  scene.SendApplicationQuit();
  EXPECT_THAT(Journal(), ElementsAre("Awake.OnPause", "Awake.OnResume", "Awake.OnQuit"));
}

TEST(SceneLifetime, DestroyingTheSceneDisablesAndDestroysEverything) {
  {
    Scene scene{"Cave"};
    scene.CreateObject("A").AddComponent<Probe>();
    // No frame runs in this scope, so the entries checked below come from the scene's destructor
    // alone.
    Journal().clear();
  }
  EXPECT_THAT(Journal(), ElementsAre("A.OnDisable", "A.OnDestroy"));
}

TEST(SceneActivation, ActiveSceneNamesTheLevel) {
  Scene mine{"Mine"};
  mine.MakeActive();
  EXPECT_EQ(Scene::Active(), &mine);
  EXPECT_EQ(Engine::ActiveSceneName(), "Mine");
}

}  // namespace
