// Routines: waits of every kind, nesting, and the rule that a routine stopped with its host
// never calls back.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/routine.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"

namespace {

using Engine::Routine;
using testing::ElementsAre;

// Sixteen of these frames add up to exactly 0.25 seconds with no rounding, so a quarter-second
// wait ends on a known frame. With a step such as 0.016 the sum could land just short and the wait
// would take one frame more.
constexpr float kFrame = 1.0f / 64.0f;  // binary-exact

class Host : public Engine::Behaviour {};

// The host lives inside the scene, so the scene must stay declared before it: members are built in
// the order they are declared.
class RoutineTest : public testing::Test {
 protected:
  Engine::Scene scene{"Mine"};
  Host& host = scene.CreateObject("Host").AddComponent<Host>();
  std::vector<std::string> steps;

  void Frames(int count) {
    for (int i = 0; i < count; ++i) scene.Frame(kFrame);
  }
};

// With zero frames the loop body is skipped and the routine ends without waiting, leaving just
// "done". The tests use that for children that finish at once.
Routine Counter(std::vector<std::string>* steps, int frames) {
  for (int i = 0; i < frames; ++i) {
    steps->push_back("frame" + std::to_string(i));
    co_await Engine::NextFrame{};
  }
  steps->push_back("done");
}

TEST_F(RoutineTest, RunsAtOnceUpToItsFirstWaitThenOncePerFrame) {
  const Engine::RoutineHandle handle = host.StartRoutine(Counter(&steps, 2));
  EXPECT_THAT(steps, ElementsAre("frame0"));
  EXPECT_TRUE(host.IsRoutineRunning(handle));
  // Counter(2) resumes after its first wait and writes "frame1". The frame after that finds the
  // loop over, so "done" comes and the handle stops counting as running.
  Frames(1);
  EXPECT_THAT(steps, ElementsAre("frame0", "frame1"));
  Frames(1);
  EXPECT_THAT(steps, ElementsAre("frame0", "frame1", "done"));
  EXPECT_FALSE(host.IsRoutineRunning(handle));
}

TEST_F(RoutineTest, GameSecondsFollowTheTimeScaleAndRealSecondsDoNot) {
  // The vector comes in as a parameter and not as a capture. Parameters are copied into the
  // coroutine, while captures live in the lambda object, which is gone once this statement ends
  // and the routine is still waiting.
  host.StartRoutine([](std::vector<std::string>* s) -> Routine {
    co_await Engine::WaitSeconds{0.25f};
    s->push_back("game");
  }(&steps));
  host.StartRoutine([](std::vector<std::string>* s) -> Routine {
    co_await Engine::WaitRealSeconds{0.25f};
    s->push_back("real");
  }(&steps));
  // At scale zero the sixteen frames give 0.25 real seconds and no game time, so just the real
  // wait ends.
  Engine::Time::SetTimeScale(0.0f);
  Frames(16);
  EXPECT_THAT(steps, ElementsAre("real"));
  Engine::Time::SetTimeScale(1.0f);
  // Fifteen frames are 0.234375 game seconds, still short of 0.25. The sixteenth reaches it
  // exactly.
  Frames(15);
  EXPECT_THAT(steps, ElementsAre("real"));
  Frames(1);
  EXPECT_THAT(steps, ElementsAre("real", "game"));
}

TEST_F(RoutineTest, AwaitingAChildResumesTheParentWhenTheChildEnds) {
  host.StartRoutine([](std::vector<std::string>* s) -> Routine {
    s->push_back("parent");
    // The child starts inside this await and writes "frame0" before StartRoutine returns. In the
    // next frame it ends, and the parent goes on within that same frame.
    co_await Counter(s, 1);
    s->push_back("parent again");
  }(&steps));
  EXPECT_THAT(steps, ElementsAre("parent", "frame0"));
  Frames(1);
  EXPECT_THAT(steps, ElementsAre("parent", "frame0", "done", "parent again"));
}

TEST_F(RoutineTest, ChildrenThatNeverWaitLetTheParentGoOnAtOnce) {
  host.StartRoutine([](std::vector<std::string>* s) -> Routine {
    co_await Counter(s, 0);
    co_await Counter(s, 0);
    s->push_back("parent");
    co_await Counter(s, 1);
    s->push_back("parent end");
  }(&steps));
  EXPECT_THAT(steps, ElementsAre("done", "done", "parent", "frame0"));
  Frames(1);
  EXPECT_THAT(steps, ElementsAre("done", "done", "parent", "frame0", "done", "parent end"));
}

// The name becomes part of the test's name, so it must be unique and hold only letters, digits and
// underscores. The lambdas convert to a plain function pointer because they capture nothing.
struct StopCase {
  const char* name;
  void (*stop)(Host&);
};

class RoutineStopTest : public RoutineTest, public testing::WithParamInterface<StopCase> {};

TEST_P(RoutineStopTest, StoppedWithItsHostNeverCallsBack) {
  bool calledBack = false;
  host.StartRoutine([](bool* flag) -> Routine {
    co_await Engine::WaitSeconds{0.1f};
    *flag = true;
  }(&calledBack));
  GetParam().stop(host);
  // Thirty frames are 0.46875 seconds. The 0.1 second wait would have ended on the seventh, at
  // 0.109, so a routine left alive would have set the flag by now.
  Frames(30);
  EXPECT_FALSE(calledBack);
  EXPECT_EQ(scene.Routines().RunningCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    HostGoesAway, RoutineStopTest,
    testing::Values(StopCase{"deactivated", [](Host& h) { h.Owner().SetActive(false); }},
                    StopCase{"parent_deactivated",
                             [](Host& h) {
                               auto& parent = h.Owner().GetScene().CreateObject("Parent");
                               h.GetTransform().SetParent(&parent.GetTransform());
                               parent.SetActive(false);
                             }},
                    StopCase{"disabled_then_deactivated",
                             [](Host& h) {
                               // The component is already disabled when its object goes, so
                               // stopping the routine must not hang on the host still being
                               // enabled.
                               h.SetEnabled(false);
                               h.Owner().SetActive(false);
                             }},
                    StopCase{"disabled_then_destroyed",
                             [](Host& h) {
                               h.SetEnabled(false);
                               Engine::Destroy(h.Owner());
                             }},
                    StopCase{"destroyed", [](Host& h) { Engine::Destroy(h.Owner()); }},
                    StopCase{"component_destroyed", [](Host& h) { Engine::Destroy(h); }},
                    StopCase{"stopped", [](Host& h) { h.StopAllRoutines(); }}),
    [](const testing::TestParamInfo<StopCase>& info) { return info.param.name; });

TEST_F(RoutineTest, DisablingTheHostComponentKeepsItsRoutinesRunning) {
  host.StartRoutine(Counter(&steps, 1));
  host.SetEnabled(false);
  Frames(1);
  EXPECT_THAT(steps, ElementsAre("frame0", "done"));
}

TEST_F(RoutineTest, RoutineThatDeactivatesItsOwnHostEndsAtItsNextWait) {
  host.StartRoutine([](Host* h, std::vector<std::string>* s) -> Routine {
    // The routine is in the middle of a step here and cannot be cut off. It runs on to its next
    // co_await and is dropped there.
    h->Owner().SetActive(false);
    s->push_back("after deactivation");
    co_await Engine::NextFrame{};
    s->push_back("never");
  }(&host, &steps));
  Frames(3);
  EXPECT_THAT(steps, ElementsAre("after deactivation"));
}

TEST_F(RoutineTest, InactiveHostStartsNothing) {
  host.Owner().SetActive(false);
  const Engine::RoutineHandle handle = host.StartRoutine(Counter(&steps, 1));
  EXPECT_FALSE(handle);
  // Calling Counter makes the routine but does not enter its body. A refused start therefore
  // leaves no trace, not even "frame0".
  EXPECT_TRUE(steps.empty());
}

TEST_F(RoutineTest, PhysicsStepAndEndOfFrameWaitsResumeInTheirPhases) {
  // A physics step as long as a frame gives one step in each frame. The second wait begins at the
  // end of frame 1, after that frame's physics, so it ends in frame 2.
  Engine::Time::SetFixedDeltaTime(kFrame);
  host.StartRoutine([](std::vector<std::string>* s) -> Routine {
    co_await Engine::WaitEndOfFrame{};
    s->push_back("end of frame " + std::to_string(Engine::Time::FrameCount()));
    co_await Engine::WaitPhysicsStep{};
    s->push_back("after physics " + std::to_string(Engine::Time::FrameCount()));
  }(&steps));
  Frames(2);
  EXPECT_THAT(steps, ElementsAre("end of frame 1", "after physics 2"));
}

#ifdef LODESTRIDE_ASSERTIONS
TEST_F(RoutineTest, ASchedulerThatMissedItsHostEndingStopsAtTheResume) {
  // A scheduler the scene does not run hears nothing of its host's deactivation.
  Engine::RoutineScheduler unheard;
  unheard.Start(host, [](std::vector<std::string>* s) -> Routine {
    co_await Engine::WaitEndOfFrame{};
    s->push_back("after its host ended");
  }(&steps));
  host.Owner().SetActive(false);
  // The death test runs this call in a child process, so the stop ends that process and the test
  // itself goes on.
  EXPECT_DEATH(unheard.RunPhase(Engine::RoutineWait::EndOfFrame),
               "a routine never resumes after its host ended");
}
#endif

}  // namespace
