/*
 * Keeps one shared record of keys, touches, mouse and screen size, which the feeding calls write
 * and the queries read. BeginFrame has to run before a frame's feeds: it clears the one-frame
 * flags and marks remaining touches as still, so later changes describe this frame only. Feeds
 * name a touch by finger id, while GetTouch takes its position in the list.
 */
#include "engine/platform/input.h"

#include <array>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/statics.h"

namespace Engine {
namespace {

struct ButtonState {
  bool held = false;
  bool down = false;
  bool up = false;

  // Only a change raises a flag, so feeding the same state twice does nothing. A press and release
  // within one frame leaves both `down` and `up` set and `held` false.
  void Set(bool pressed) {
    if (pressed && !held) down = true;
    if (!pressed && held) up = true;
    held = pressed;
  }
};

struct InputState {
  bool hasKeyboard = false;
  std::array<ButtonState, kKeyCount> keys{};
  std::vector<Touch> touches;
  ButtonState mouse;
  Vector2 mousePosition;
  int screenWidth = 1080;
  int screenHeight = 1920;
};

InputState& State() {
  static StaticValue<InputState> state{InputState{}};
  return state.Get();
}

// There is no range check: `key` must be one of the enumerators, which number exactly kKeyCount.
const ButtonState& KeyState(Key key) { return State().keys[static_cast<size_t>(key)]; }

bool Lifted(const Touch& touch) {
  return touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled;
}

Touch* FindTouch(int fingerId) {
  for (Touch& touch : State().touches) {
    if (touch.fingerId == fingerId) return &touch;
  }
  return nullptr;
}

void Lift(int fingerId, TouchPhase phase) {
  Touch* touch = FindTouch(fingerId);
  // The first lift wins: a cancel after an end in the same frame keeps Ended. Unknown fingers are
  // ignored.
  if (touch != nullptr && !Lifted(*touch)) touch->phase = phase;
}

}  // namespace

bool Input::HasKeyboard() { return State().hasKeyboard; }
bool Input::GetKey(Key key) { return KeyState(key).held; }
bool Input::GetKeyDown(Key key) { return KeyState(key).down; }
bool Input::GetKeyUp(Key key) { return KeyState(key).up; }

int Input::TouchCount() { return static_cast<int>(State().touches.size()); }

Touch Input::GetTouch(int index) {
  const std::vector<Touch>& touches = State().touches;
  if (index < 0 || index >= static_cast<int>(touches.size())) {
    Log::Error("Input::GetTouch: no touch " + std::to_string(index) + " (" +
               std::to_string(touches.size()) + " on the screen)");
    return {};
  }
  return touches[static_cast<size_t>(index)];
}

bool Input::GetMouseButton(int button) { return button == 0 && State().mouse.held; }
bool Input::GetMouseButtonDown(int button) { return button == 0 && State().mouse.down; }
bool Input::GetMouseButtonUp(int button) { return button == 0 && State().mouse.up; }
Vector2 Input::MousePosition() { return State().mousePosition; }

int Input::ScreenWidth() { return State().screenWidth; }
int Input::ScreenHeight() { return State().screenHeight; }

void Input::BeginFrame() {
  InputState& s = State();
  for (ButtonState& key : s.keys) key.down = key.up = false;
  s.mouse.down = s.mouse.up = false;
  // Lifted touches must go before the loop below, which would otherwise turn them Stationary and
  // keep them.
  std::erase_if(s.touches, Lifted);
  for (Touch& touch : s.touches) {
    touch.phase = TouchPhase::Stationary;
    touch.deltaPosition = Vector2::Zero();
  }
}

void Input::SetHasKeyboard(bool hasKeyboard) {
  InputState& s = State();
  s.hasKeyboard = hasKeyboard;
  // Held keys are dropped without raising their `up` flag.
  if (!hasKeyboard) s.keys = {};
}

void Input::SetKeyState(Key key, bool down) {
  InputState& s = State();
  if (s.hasKeyboard) s.keys[static_cast<size_t>(key)].Set(down);
}

void Input::SetTouch(int fingerId, Vector2 position) {
  Touch* touch = FindTouch(fingerId);
  const Touch began{fingerId, position, Vector2::Zero(), TouchPhase::Began};
  if (touch == nullptr) {
    State().touches.push_back(began);
    return;
  }
  // A finger that comes down again before the next BeginFrame restarts in its old slot, keeping
  // its place in the order.
  if (Lifted(*touch)) {
    *touch = began;
    return;
  }
  if (position == touch->position) return;
  // Several feeds in one frame add up: x going from 10 to 14 to 20 gives a delta of 10.
  touch->deltaPosition += position - touch->position;
  touch->position = position;
  // A new finger stays Began for its whole first frame even if it moves, so readers don't miss the
  // start.
  if (touch->phase != TouchPhase::Began) touch->phase = TouchPhase::Moved;
}

void Input::EndTouch(int fingerId) { Lift(fingerId, TouchPhase::Ended); }
void Input::CancelTouch(int fingerId) { Lift(fingerId, TouchPhase::Canceled); }

void Input::SetMouseButton(bool down) { State().mouse.Set(down); }
void Input::SetMousePosition(Vector2 position) { State().mousePosition = position; }

void Input::SetScreenSize(int width, int height) {
  if (width < 1 || height < 1) return;
  State().screenWidth = width;
  State().screenHeight = height;
}

}  // namespace Engine
