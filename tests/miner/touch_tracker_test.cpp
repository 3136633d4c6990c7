// The tracker under both touch services: every step is recorded in the service's kind of
// position before its event is raised, nothing is placed or raised between steps, an end keeps
// the last moved position, and a new start restarts the clock, for a finger and for the mouse.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/scene.h"
#include "engine/platform/input.h"
#include "miner/touch_tracker.h"

namespace {

using Engine::Vector2;
using Engine::Vector3;
using Lodestride::TouchTracker;

constexpr float kFrame = 0.05f;

/// A screen position as the test's kind of position: z marks that Place turned it.
Vector3 Marked(Vector2 screen) { return {screen.x, screen.y, -1.0f}; }

/// A service of the test's own kind, counting the positions it was asked to place.
class CountingTracker : public TouchTracker<CountingTracker, Vector3> {
 public:
  using TouchTracker::EndPosition;
  using TouchTracker::RuntimePosition;
  using TouchTracker::StartPosition;
  using TouchTracker::Started;

  static inline int placed = 0;

 private:
  friend class TouchTracker<CountingTracker, Vector3>;

  static Vector3 Place(Vector2 screen) {
    ++placed;
    return Marked(screen);
  }
};

/// What the tracker held: when an event was heard, or after a frame with none.
struct Seen {
  std::string event;
  Vector3 start;
  Vector3 runtime;
  Vector3 end;
  float duration = 0.0f;
  bool started = false;
};

Seen Now(const std::string& event) {
  return {event,
          CountingTracker::StartPosition(),
          CountingTracker::RuntimePosition(),
          CountingTracker::EndPosition(),
          CountingTracker::GetInputDuration(),
          CountingTracker::Started()};
}

class TouchTracking : public testing::Test {
 protected:
  TouchTracking() {
    scene.MakeActive();
    CountingTracker::placed = 0;
    scene.CreateObject("Touch").AddComponent<CountingTracker>();
    CountingTracker::OnInputStart.Subscribe([this] { heard.push_back(Now("start")); });
    CountingTracker::OnInputMoved.Subscribe([this] { heard.push_back(Now("moved")); });
    CountingTracker::OnInputEnd.Subscribe([this] { heard.push_back(Now("end")); });
  }

  /// One frame: `feed` sets the finger or the mouse, then the scene runs it.
  Seen Frame(const std::function<void()>& feed) {
    heard.clear();
    Engine::Input::BeginFrame();
    feed();
    scene.Frame(kFrame);
    EXPECT_LE(heard.size(), 1u) << "one step a frame";
    return heard.empty() ? Now("") : heard.front();
  }

  Engine::Scene scene{"Touch"};
  std::vector<Seen> heard;
};

void ExpectSeen(const Seen& actual, const Seen& expected) {
  EXPECT_EQ(actual.event, expected.event);
  EXPECT_EQ(actual.start, expected.start) << "start";
  EXPECT_EQ(actual.runtime, expected.runtime) << "runtime";
  EXPECT_EQ(actual.end, expected.end) << "end";
  EXPECT_NEAR(actual.duration, expected.duration, 1e-4f) << "duration";
  EXPECT_EQ(actual.started, expected.started) << "started";
}

TEST_F(TouchTracking, EachStepIsKeptBeforeItsEventAndNothingHappensBetweenSteps) {
  const Vector2 down{100, 200};
  const Vector2 moved{130, 200};
  const Vector2 click{10, 20};
  const Vector2 dragged{15, 20};
  const Vector3 none{};
  struct Row {
    const char* what;
    std::function<void()> feed;
    Seen expected;
  };
  const std::vector<Row> rows = {
      {"a finger goes down",
       [&] { Engine::Input::SetTouch(0, down); },
       {"start", Marked(down), Marked(down), none, 0.0f, true}},
      {"it stays still",
       [&] { Engine::Input::SetTouch(0, down); },
       {"", Marked(down), Marked(down), none, 0.0f, true}},
      {"it moves",
       [&] { Engine::Input::SetTouch(0, moved); },
       {"moved", Marked(down), Marked(moved), none, 2 * kFrame, true}},
      {"it lifts",
       [] { Engine::Input::EndTouch(0); },
       {"end", Marked(down), Marked(moved), Marked(moved), 3 * kFrame, false}},
      {"nothing touches",
       [] {},
       {"", Marked(down), Marked(moved), Marked(moved), 3 * kFrame, false}},
      {"the mouse presses: a new start",
       [&] {
         Engine::Input::SetMouseButton(true);
         Engine::Input::SetMousePosition(click);
       },
       {"start", Marked(click), Marked(click), Marked(moved), 0.0f, true}},
      {"held, it moves every frame",
       [&] { Engine::Input::SetMousePosition(dragged); },
       {"moved", Marked(click), Marked(dragged), Marked(moved), kFrame, true}},
      {"held still, it still moves",
       [] {},
       {"moved", Marked(click), Marked(dragged), Marked(moved), 2 * kFrame, true}},
      {"released",
       [] { Engine::Input::SetMouseButton(false); },
       {"end", Marked(click), Marked(dragged), Marked(dragged), 3 * kFrame, false}},
  };
  int steps = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    ExpectSeen(Frame(row.feed), row.expected);
    steps += row.expected.event.empty() ? 0 : 1;
    EXPECT_EQ(CountingTracker::placed, steps) << "a position is placed on a step only";
  }
}

}  // namespace
