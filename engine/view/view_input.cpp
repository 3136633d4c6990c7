/*
 * Passes front-end input on to the scene. The joystick is looked up on each call and the event is
 * dropped when there is none, so no pointer outlives a scene change. Clicks search the object tree
 * for the id instead.
 */
#include "engine/view/view_input.h"

#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/platform/application.h"
#include "engine/platform/joystick.h"
#include "engine/ui/button.h"

namespace Engine {
namespace {

Button* FindButton(const SceneObject& object, uint64_t id) {
  // Stopping here prunes the whole subtree, so a button under an inactive parent cannot be clicked
  // even if it is active itself.
  if (!object.ActiveSelf()) return nullptr;
  // An object with this id but no Button yields null, which ClickButton ends up reporting as
  // false.
  if (object.InstanceId() == id) return object.GetComponent<Button>();
  for (const Transform* child : object.GetTransform().Children()) {
    if (Button* found = FindButton(child->Owner(), id)) return found;
  }
  return nullptr;
}

}  // namespace

Joystick* ViewInput::FindJoystick() const { return scene_.FindObjectOfType<Joystick>(); }

void ViewInput::JoystickPress(Vector2 screenPoint) {
  if (Joystick* stick = FindJoystick()) stick->Press(screenPoint);
}

void ViewInput::JoystickDrag(Vector2 screenPoint) {
  if (Joystick* stick = FindJoystick()) stick->Drag(screenPoint);
}

void ViewInput::JoystickRelease() {
  if (Joystick* stick = FindJoystick()) stick->Release();
}

void ViewInput::JoystickDirection(Vector2 direction) {
  if (Joystick* stick = FindJoystick()) stick->SetDirectFeed(direction);
}

bool ViewInput::ClickButton(uint64_t id) {
  for (const SceneObject* root : scene_.Roots()) {
    if (Button* button = FindButton(*root, id)) return button->Click();
  }
  return false;
}

void ViewInput::SetKey(Key key, bool down) { Input::SetKeyState(key, down); }

void ViewInput::Pause(bool paused) { Application::Pause(scene_, paused); }

}  // namespace Engine
