// `InputField`: a one-line text box (the developer camera menu's number fields). A front-end
// reports the finished edit with EndEdit; code sets the shown text directly. Listeners are not
// copied with a template.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/event.h"

namespace Engine {

class InputField final : public Component {
 public:
  InputField() = default;
  InputField(const InputField& other);

  bool enabled = true;
  bool interactable = true;
  std::string text;
  /// Raised with the text when the player finishes an edit.
  Event<const std::string&> onEndEdit;

  /// The player finished typing `typed`: when the field takes input (as a button does), stores
  /// it and raises onEndEdit; answers whether it did.
  bool EndEdit(std::string typed);
};

}  // namespace Engine
