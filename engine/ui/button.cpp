/*
 * Decides whether a button takes a press, and runs its listeners only then.
 */
#include "engine/ui/button.h"

#include "engine/ui/canvas_group.h"

namespace Engine {

Button::Button(const Button& other)
    : Component(other), enabled(other.enabled), interactable(other.interactable) {}

bool Button::IsInteractable() const {
  // Owner() is reached only after HasOwner() has passed.
  return IsAlive() && HasOwner() && enabled && interactable && CanvasGroup::AllowsInput(Owner());
}

bool Button::Click() {
  if (!IsInteractable()) return false;
  onClick.Invoke();
  return true;
}

}  // namespace Engine
