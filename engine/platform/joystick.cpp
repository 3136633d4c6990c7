/*
 * Turns finger positions, or a ready-made direction, into one stored stick direction. Press fixes
 * the origin, Drag measures from it and Release returns to zero; Drag and SetDirectFeed both pass
 * through Shaped.
 */
#include "engine/platform/joystick.h"

#include "engine/core/scene_object.h"

namespace Engine {

// The press state is not copied, so a copy starts at rest.
Joystick::Joystick(const Joystick& other)
    : Behaviour(other),
      deadZone(other.deadZone),
      handleRange(other.handleRange),
      radius(other.radius),
      background(other.background),
      shown_(other.shown_) {}

void Joystick::Enable() {
  shown_ = true;
  ShowBackground(true);
}

void Joystick::Disable() {
  shown_ = false;
  pressed_ = false;
  direction_ = Vector2::Zero();
  ShowBackground(false);
}

void Joystick::ShowBackground(bool shown) {
  if (RectTransform* rect = background.Get()) rect->Owner().SetActive(shown);
}

void Joystick::Press(Vector2 screenPoint) {
  // A second press while one is held is ignored and the origin stays.
  if (!TakesInput() || pressed_) return;
  pressed_ = true;
  pressPoint_ = screenPoint;
  direction_ = Vector2::Zero();
  onPointerDown.Invoke();
}

void Joystick::Drag(Vector2 screenPoint) {
  if (!TakesInput() || !pressed_) return;
  // With radius 100 and range 1, a drag of 50 pixels right gives (0.5, 0).
  const float reach = radius * handleRange;
  direction_ = reach > 0.0f ? Shaped((screenPoint - pressPoint_) / reach) : Vector2::Zero();
}

void Joystick::Release() {
  if (!pressed_) return;
  // State is cleared before the event, so listeners already see a released stick.
  pressed_ = false;
  direction_ = Vector2::Zero();
  onPointerUp.Invoke();
}

void Joystick::SetDirectFeed(Vector2 direction) {
  if (TakesInput()) direction_ = Shaped(direction);
}

void Joystick::OnDisable() {
  pressed_ = false;
  direction_ = Vector2::Zero();
}

Vector2 Joystick::Shaped(Vector2 raw) const {
  const Vector2 clamped = raw.ClampedTo(1.0f);
  return clamped.Magnitude() > deadZone ? clamped : Vector2::Zero();
}

}  // namespace Engine
