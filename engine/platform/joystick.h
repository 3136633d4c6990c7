// `Joystick`: the on-screen floating joystick. A finger that goes down on it becomes the centre
// of the stick; dragging away from that point deflects it. Whoever reads the player's finger
// (the runner, a front-end, the bot or a test) feeds it with Press / Drag / Release, or hands a
// direction straight in with SetDirectFeed.
//
// The direction is the offset from the press point divided by (`radius` x `handleRange`),
// shortened to length 1, and zero when its length is at most `deadZone`. Disable zeroes it,
// drops a press without announcing a release, hides the widget and its background and ignores
// every feed until Enable. Switching the joystick's object or behaviour off also zeroes the
// input and drops a press silently.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/core/vector2.h"
#include "engine/ui/rect_transform.h"

namespace Engine {

class Joystick final : public Behaviour {
 public:
  Joystick() = default;
  /// Copies the settings; listeners stay with the original.
  Joystick(const Joystick& other);

  /// Deflections up to this length read as zero.
  float deadZone = 0.0f;
  /// How far the handle may travel, in units of the background's radius.
  float handleRange = 1.0f;
  /// Radius of the background in screen pixels.
  float radius = 100.0f;
  /// The background rectangle, hidden and shown with the widget.
  Ref<RectTransform> background;
  /// Raised when a finger goes down on the widget, and when it lifts.
  Event<> onPointerDown;
  Event<> onPointerUp;

  /// Each axis in -1..1, length at most 1; x is screen right, y is screen up.
  Vector2 Direction() const { return direction_; }
  bool IsPressed() const { return pressed_; }
  /// Where the finger went down, in screen pixels (meaningful while pressed).
  Vector2 PressPoint() const { return pressPoint_; }
  /// False between Disable and Enable.
  bool IsShown() const { return shown_; }

  void Enable();
  void Disable();

  void Press(Vector2 screenPoint);
  void Drag(Vector2 screenPoint);
  void Release();
  /// A direction from a bot or a gamepad: clamped to length 1, dead zone applied; no press or
  /// release is announced.
  void SetDirectFeed(Vector2 direction);

  void OnDisable() override;

 private:
  bool TakesInput() const { return shown_ && IsActiveAndEnabled(); }
  Vector2 Shaped(Vector2 raw) const;
  void ShowBackground(bool shown);

  Vector2 direction_;
  Vector2 pressPoint_;
  bool pressed_ = false;
  bool shown_ = true;
};

}  // namespace Engine
