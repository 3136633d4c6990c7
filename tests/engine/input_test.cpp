// Device input: the floating joystick's direction (dead zone, clamping, handle range), its press
// and release announcements, disabling; keys, touches and the mouse button frame by frame.
#include "engine/platform/input.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/statics.h"
#include "engine/platform/joystick.h"

namespace {

using Engine::Input;
using Engine::Key;
using Engine::TouchPhase;
using Engine::Vector2;

// Builds a joystick widget with a child background and records its announcements in heard. The
// members are initialised in the order they are declared, and each uses the ones before it, so the
// order must be kept.
class JoystickTest : public testing::Test {
 protected:
  Engine::Scene scene{"Mine"};
  Engine::SceneObject& widget = scene.CreateObject("Joystick");
  Engine::SceneObject& backgroundObject = scene.CreateObject("Background", &widget.GetTransform());
  Engine::Joystick& joystick = widget.AddComponent<Engine::Joystick>();
  std::vector<std::string> heard;

  JoystickTest() {
    // The background is given before any press. With it, the tests expect a reach of 100 units at
    // handle range 1, as the offset (50, 0) reading 0.5 shows.
    joystick.background = &backgroundObject.AddComponent<Engine::RectTransform>();
    joystick.onPointerDown.Subscribe([this] { heard.push_back("down"); });
    joystick.onPointerUp.Subscribe([this] { heard.push_back("up"); });
  }

  // Presses at a fixed centre, drags by the offset and leaves the stick pressed, so the direction
  // can still be read afterwards. Callers that need a fresh press must call Release first.
  Vector2 Deflect(Vector2 offset) {
    const Vector2 centre{500.0f, 300.0f};
    joystick.Press(centre);
    joystick.Drag(centre + offset);
    return joystick.Direction();
  }
};

TEST_F(JoystickTest, TheDirectionIsTheOffsetOverTheHandleReachClampedAndDeadZoned) {
  struct Case {
    const char* what;
    float deadZone;
    float handleRange;
    Vector2 offset;
    Vector2 direction;
  };
  // The offset (30, 40) has length 50. Over a reach of 100 it gives (0.3, 0.4), and over 50 it
  // gives (0.6, 0.8). A length equal to the dead zone still reads zero, and just past it the value
  // is not rescaled. Clamping comes before the dead zone check, so a long push has length 1 and
  // passes 0.9.
  const std::vector<Case> cases = {
      {"inside the reach", 0.0f, 1.0f, {30, 40}, {0.3f, 0.4f}},
      {"handle range shortens the reach", 0.0f, 0.5f, {30, 40}, {0.6f, 0.8f}},
      {"beyond the reach is clamped to length 1", 0.0f, 1.0f, {300, -400}, {0.6f, -0.8f}},
      {"straight right lands on exactly 1", 0.0f, 0.7f, {700, 0}, {1.0f, 0.0f}},
      {"at the dead zone reads zero", 0.5f, 1.0f, {30, 40}, {0.0f, 0.0f}},
      {"just past the dead zone", 0.49f, 1.0f, {30, 40}, {0.3f, 0.4f}},
      {"a clamped push passes the dead zone", 0.9f, 1.0f, {0, -250}, {0.0f, -1.0f}},
      {"zero handle range holds the stick", 0.0f, 0.0f, {30, 40}, {0.0f, 0.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Ends the press of the previous case, so the new settings apply to a press of their own. In
    // the first case there is nothing to release, which is harmless.
    joystick.Release();
    joystick.deadZone = c.deadZone;
    joystick.handleRange = c.handleRange;
    const Vector2 d = Deflect(c.offset);
    EXPECT_NEAR(d.x, c.direction.x, 1e-6f);
    EXPECT_NEAR(d.y, c.direction.y, 1e-6f);
  }
}

TEST_F(JoystickTest, NoAxisEverLeavesMinusOneToOneWhateverTheDrag) {
  // 720 steps of half a degree make a full circle. The length cycles through seven values from 40
  // to 622, so both free and clamped drags are covered.
  for (int step = 0; step < 720; ++step) {
    const float angle = static_cast<float>(step) * 0.5f * 3.14159265f / 180.0f;
    const float reach = 40.0f + static_cast<float>(step % 7) * 97.0f;
    joystick.Release();
    const Vector2 d = Deflect({reach * std::cos(angle), reach * std::sin(angle)});
    // The axes must stay within 1 exactly, while the length may exceed it by a small rounding
    // error, because normalising two floats seldom gives a length of exactly 1.
    ASSERT_LE(std::fabs(d.x), 1.0f) << "step " << step;
    ASSERT_LE(std::fabs(d.y), 1.0f) << "step " << step;
    ASSERT_LE(d.Magnitude(), 1.0f + 1e-6f) << "step " << step;
  }
}

TEST_F(JoystickTest, PressAndReleaseAreAnnouncedOncePerTouch) {
  Deflect({50, 0});
  joystick.Press({10, 10});  // a second finger does not take over
  EXPECT_NEAR(joystick.Direction().x, 0.5f, 1e-6f);
  joystick.Release();
  EXPECT_EQ(joystick.Direction(), Vector2::Zero());
  // Neither the second release nor the drag after it adds to heard, so one touch gives one "down"
  // and one "up".
  joystick.Release();
  joystick.Drag({900, 900});
  EXPECT_EQ(joystick.Direction(), Vector2::Zero()) << "a drag without a press does nothing";
  EXPECT_THAT(heard, testing::ElementsAre("down", "up"));
}

TEST_F(JoystickTest, DisableZeroesTheInputHidesTheWidgetAndIgnoresFeedsUntilEnabled) {
  Deflect({50, 0});
  // Disabling while pressed ends the press without an "up". The four calls that follow must leave
  // no trace, neither in the direction nor in heard.
  joystick.Disable();
  EXPECT_EQ(joystick.Direction(), Vector2::Zero());
  EXPECT_FALSE(joystick.IsShown());
  EXPECT_FALSE(backgroundObject.ActiveSelf());
  joystick.Drag({900, 300});
  joystick.Release();
  joystick.Press({100, 100});
  joystick.SetDirectFeed({1, 0});
  EXPECT_EQ(joystick.Direction(), Vector2::Zero());
  EXPECT_THAT(heard, testing::ElementsAre("down")) << "a disabled stick announces nothing";
  joystick.Enable();
  EXPECT_TRUE(joystick.IsShown());
  EXPECT_TRUE(backgroundObject.ActiveSelf());
  // The new press works at once after Enable and accounts for the second "down" in the list.
  EXPECT_NEAR(Deflect({0, 50}).y, 0.5f, 1e-6f);
  EXPECT_THAT(heard, testing::ElementsAre("down", "down"));
}

TEST_F(JoystickTest, SwitchingTheWidgetOffDropsThePress) {
  Deflect({50, 0});
  widget.SetActive(false);
  EXPECT_EQ(joystick.Direction(), Vector2::Zero());
  EXPECT_FALSE(joystick.IsPressed());
  // A press on an inactive widget must be ignored, not stored, or the stick would appear pressed
  // once the widget is switched on again.
  joystick.Press({0, 0});
  widget.SetActive(true);
  EXPECT_FALSE(joystick.IsPressed());
}

TEST_F(JoystickTest, ADirectFeedIsShapedLikeADrag) {
  joystick.deadZone = 0.2f;
  // (3, 4) has length 5 and is clamped to (0.6, 0.8). The later feed (0.1, 0.1) has length of
  // about 0.14, which is below the dead zone of 0.2. A feed is not a press, so nothing is
  // announced.
  joystick.SetDirectFeed({3, 4});
  EXPECT_NEAR(joystick.Direction().x, 0.6f, 1e-6f);
  EXPECT_NEAR(joystick.Direction().y, 0.8f, 1e-6f);
  joystick.SetDirectFeed({0.1f, 0.1f});
  EXPECT_EQ(joystick.Direction(), Vector2::Zero());
  EXPECT_TRUE(heard.empty());
}

// Keys, touches and the mouse.

TEST(InputTest, WithoutAKeyboardNoKeyIsEverDown) {
  EXPECT_FALSE(Input::HasKeyboard());
  Input::BeginFrame();
  // The state is fed as pressed on purpose: without a keyboard it must be ignored, not merely be
  // absent.
  Input::SetKeyState(Key::F7, true);
  EXPECT_FALSE(Input::GetKeyDown(Key::F7));
  EXPECT_FALSE(Input::GetKey(Key::F7));
}

// In each frame, held is what is fed in, and the other three are the expected answers. The last
// frame presses the key again to show that a second press counts as a new one.
TEST(InputTest, AKeyIsDownOnlyInTheFrameItWentDown) {
  Input::SetHasKeyboard(true);
  struct Frame {
    bool held;
    bool down;
    bool key;
    bool up;
  };
  const std::vector<Frame> frames = {
      {false, false, false, false}, {true, true, true, false},    {true, false, true, false},
      {false, false, false, true},  {false, false, false, false}, {true, true, true, false},
  };
  for (size_t i = 0; i < frames.size(); ++i) {
    SCOPED_TRACE("frame " + std::to_string(i));
    // BeginFrame has to come before the key state is fed, because it closes the previous frame and
    // a change counts for the frame in which it arrives.
    Input::BeginFrame();
    Input::SetKeyState(Key::F1, frames[i].held);
    EXPECT_EQ(Input::GetKeyDown(Key::F1), frames[i].down);
    EXPECT_EQ(Input::GetKey(Key::F1), frames[i].key);
    EXPECT_EQ(Input::GetKeyUp(Key::F1), frames[i].up);
    EXPECT_FALSE(Input::GetKey(Key::F2));
  }
}

TEST(InputTest, AKeyTappedBetweenTwoFramesStillCountsAsDown) {
  Input::SetHasKeyboard(true);
  Input::BeginFrame();
  Input::SetKeyState(Key::F8, true);
  Input::SetKeyState(Key::F8, false);
  // Both changes fall into one frame, so down and up are true together while the key is no longer
  // held. Comparing only the states at the frame ends would lose the tap.
  EXPECT_TRUE(Input::GetKeyDown(Key::F8));
  EXPECT_TRUE(Input::GetKeyUp(Key::F8));
  EXPECT_FALSE(Input::GetKey(Key::F8));
}

TEST(InputTest, TouchPhasesFollowTheFingerFromFrameToFrame) {
  struct Frame {
    const char* what;
    std::function<void()> feed;
    int count;
    TouchPhase phase;
    Vector2 delta;
  };
  // The same finger is fed through one life. Moving from (100, 200) to (130, 180) gives the delta
  // (30, -20), and a repeated position counts as stationary. A lifted finger is still listed for
  // the frame in which it ended.
  const std::vector<Frame> frames = {
      {"goes down",
       [] {
         Input::SetTouch(7, {100, 200});
       },
       1,
       TouchPhase::Began,
       {0, 0}},
      {"stays",
       [] {
         Input::SetTouch(7, {100, 200});
       },
       1,
       TouchPhase::Stationary,
       {0, 0}},
      {"moves",
       [] {
         Input::SetTouch(7, {130, 180});
       },
       1,
       TouchPhase::Moved,
       {30, -20}},
      {"lifts", [] { Input::EndTouch(7); }, 1, TouchPhase::Ended, {0, 0}},
  };
  for (const Frame& frame : frames) {
    SCOPED_TRACE(frame.what);
    Input::BeginFrame();
    frame.feed();
    ASSERT_EQ(Input::TouchCount(), frame.count);
    const Engine::Touch touch = Input::GetTouch(0);
    EXPECT_EQ(touch.fingerId, 7);
    EXPECT_EQ(touch.phase, frame.phase);
    EXPECT_EQ(touch.deltaPosition, frame.delta);
  }
  // The ended touch is removed only when the next frame begins.
  Input::BeginFrame();
  EXPECT_EQ(Input::TouchCount(), 0);
}

TEST(InputTest, FingersKeepTheOrderTheyWentDownInAndACancelIsReportedOnce) {
  Input::BeginFrame();
  // Finger 3 goes down first and gets index 0 although its id is higher. GetTouch takes an index,
  // not a finger id, so code that follows a finger must compare fingerId.
  Input::SetTouch(3, {10, 10});
  Input::SetTouch(1, {20, 20});
  Input::SetTouch(1, {25, 20});
  EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began) << "a new finger that moved is still new";
  Input::BeginFrame();
  Input::CancelTouch(3);
  Input::SetTouch(1, {20, 20});
  ASSERT_EQ(Input::TouchCount(), 2);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
  EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
  // The cancelled finger is gone now, and finger 1 moves from index 1 to 0. It stays listed
  // although nothing was fed for it in this frame.
  Input::BeginFrame();
  ASSERT_EQ(Input::TouchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 1);
}

TEST(InputTest, AskingForATouchThatIsNotThereIsLogged) {
  // An index out of range returns a placeholder with finger id -1 and phase Canceled, and writes a
  // log entry, instead of failing.
  const Engine::Touch none = Input::GetTouch(0);
  EXPECT_EQ(none.fingerId, -1);
  EXPECT_EQ(none.phase, TouchPhase::Canceled);
  EXPECT_TRUE(Engine::Log::Contains("Input::GetTouch: no touch 0 (0 on the screen)"));
}

TEST(InputTest, TheFirstMouseButtonIsPressedHeldAndReleased) {
  // The position is set once, before the first frame, and must survive three calls of BeginFrame.
  Input::SetMousePosition({40, 60});
  Input::BeginFrame();
  Input::SetMouseButton(true);
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetMouseButton(0));
  EXPECT_FALSE(Input::GetMouseButton(1));
  Input::BeginFrame();
  // Feeding the same state again is not a new press, so only the held query stays true.
  Input::SetMouseButton(true);
  EXPECT_FALSE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetMouseButton(0));
  Input::BeginFrame();
  Input::SetMouseButton(false);
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_FALSE(Input::GetMouseButton(0));
  EXPECT_EQ(Input::MousePosition(), (Vector2{40, 60}));
}

TEST(InputTest, EverythingResetsWithTheStatics) {
  Input::SetHasKeyboard(true);
  Input::SetKeyState(Key::A, true);
  Input::SetTouch(1, {5, 5});
  Input::SetScreenSize(720, 1280);
  // A size with a zero is refused as a whole, so the earlier width of 720 remains.
  Input::SetScreenSize(0, 100);
  EXPECT_EQ(Input::ScreenWidth(), 720);
  // The reset restores defaults, not just zeros: the screen goes back to 1080 x 1920, while the
  // keyboard, its keys and the touches are cleared.
  Engine::Statics::ResetAll();
  EXPECT_FALSE(Input::HasKeyboard());
  EXPECT_FALSE(Input::GetKey(Key::A));
  EXPECT_EQ(Input::TouchCount(), 0);
  EXPECT_EQ(Input::ScreenWidth(), 1080);
  EXPECT_EQ(Input::ScreenHeight(), 1920);
}

}  // namespace
