// `ScreenUI`: the base of every pop-up screen (tap to play, the letter, the
// fossil screen, the museum, the reward screens). A screen is shown and hidden
// through its direct children, so its own object stays active and keeps
// listening while closed; opening any screen first tells the others, and those
// that must not stay open under it close themselves.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/event.h"

namespace Engine {
template <class T> class Describer;
} // namespace Engine

namespace Lodestride {

class ScreenUI : public Engine::Behaviour {
public:
  /// Raised at the start of every Show of any screen.
  static inline Engine::StaticEvent<> OnMustHideOpenScreens;

  /// True between Show and Hide.
  bool isOpen = false;

  virtual void Hide();
  /// Tells the other screens first, then activates every direct child in order.
  virtual void Show();

  /// No fields of its own: a screen's content sets only its subclass's fields.
  static void Describe(Engine::Describer<ScreenUI> &) {}

private:
  void SetChildrenActive(bool active);
};

} // namespace Lodestride
