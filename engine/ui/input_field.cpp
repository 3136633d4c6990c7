/*
 * Accepts a finished edit only while the field can take input.
 */
#include "engine/ui/input_field.h"

#include <utility>

#include "engine/ui/canvas_group.h"

namespace Engine {

InputField::InputField(const InputField& other)
    : Component(other),
      enabled(other.enabled),
      interactable(other.interactable),
      text(other.text) {}

bool InputField::EndEdit(std::string typed) {
  if (!IsAlive() || !HasOwner() || !enabled || !interactable) return false;
  if (!CanvasGroup::AllowsInput(Owner())) return false;
  // Stored before the event, so a listener that reads the field sees the new text.
  text = std::move(typed);
  onEndEdit.Invoke(text);
  return true;
}

}  // namespace Engine
