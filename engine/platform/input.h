// `Input`: the device input the game reads directly: keys (only where a keyboard exists; the
// developer shortcuts), touches and the mouse's first button, and the screen size.
//
// The runner or front-end feeds it once per frame, before the scene's frame: BeginFrame, then
// the state of each key, finger and the mouse as it is now. Phases and "this frame" flags follow
// from comparing with the previous frame: a key is down in the frame it went down only; a new
// finger is Began, one that moved is Moved, one that did not is Stationary, and a lifted or
// cancelled finger is reported Ended or Canceled for one frame, then gone. Positions are screen
// pixels from the bottom left. Nothing is fed in the headless runner: no keyboard, no touches.
// Everything resets with Engine::Statics.
#pragma once

#include <cstdint>

#include "engine/core/vector2.h"

namespace Engine {

enum class Key : uint8_t {
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  UpArrow, DownArrow, LeftArrow, RightArrow,
  Space, Escape,
};
inline constexpr int kKeyCount = static_cast<int>(Key::Escape) + 1;

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = -1;
  Vector2 position;
  /// Movement since the previous frame.
  Vector2 deltaPosition;
  TouchPhase phase = TouchPhase::Canceled;
};

class Input {
 public:
  static bool HasKeyboard();
  /// Held now.
  static bool GetKey(Key key);
  /// Went down in this frame.
  static bool GetKeyDown(Key key);
  /// Went up in this frame.
  static bool GetKeyUp(Key key);

  /// Fingers on the screen, those lifted in this frame included, in the order they went down.
  static int TouchCount();
  /// The touch at `index`; an index out of range is logged and answers an empty Canceled touch.
  static Touch GetTouch(int index);

  /// Only button 0 (the first) exists; others read as never pressed.
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  static Vector2 MousePosition();

  static int ScreenWidth();
  static int ScreenHeight();

  // Runner side.
  /// Starts a frame of input: clears the "this frame" flags and drops lifted fingers.
  static void BeginFrame();
  /// Without a keyboard every key reads as up and key feeds are ignored.
  static void SetHasKeyboard(bool hasKeyboard);
  static void SetKeyState(Key key, bool down);
  /// A finger is on the screen at `position` (new, moved or still).
  static void SetTouch(int fingerId, Vector2 position);
  static void EndTouch(int fingerId);
  static void CancelTouch(int fingerId);
  static void SetMouseButton(bool down);
  static void SetMousePosition(Vector2 position);
  /// Sizes below 1 pixel are refused and leave the size unchanged.
  static void SetScreenSize(int width, int height);
};

}  // namespace Engine
