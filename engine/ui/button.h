// `Button`: a screen button. A front-end (or a test) reports a click with Click(); the
// listeners run only while the button can be pressed. Listeners are added at run time and are
// not copied with a template: each copy wires its own.
#pragma once

#include "engine/core/component.h"
#include "engine/core/event.h"

namespace Engine {

class Button final : public Component {
 public:
  Button() = default;
  Button(const Button& other);

  /// Hidden (and not pressable) while false.
  bool enabled = true;
  /// Shown greyed out and not pressable while false.
  bool interactable = true;
  Event<> onClick;

  /// Enabled, interactable, on an active object, and no canvas group above stops input.
  bool IsInteractable() const;
  /// A press from the player: runs the listeners when the button is interactable; answers
  /// whether it was.
  bool Click();
};

}  // namespace Engine
