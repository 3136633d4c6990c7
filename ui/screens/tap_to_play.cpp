/*
 * Opens itself at creation and closes on a tap, with waitingForTap changed before the base class
 * shows or hides the children.
 */
#include "ui/screens/tap_to_play.h"

#include "engine/content/describe.h"
#include "engine/ui/button.h"

namespace Lodestride {

void TapToPlay::Show() {
  waitingForTap = true;
  ScreenUI::Show();
}

void TapToPlay::Hide() {
  waitingForTap = false;
  ScreenUI::Hide();
}

void TapToPlay::HandleTap() {
  if (!waitingForTap)
    return;
  // Listeners run while the screen is still open; Hide then clears the flag, so later clicks
  // return early.
  OnTapped.Invoke();
  Hide();
}

void TapToPlay::OnCreate() {
  if (tapTarget)
    tapTarget->onClick.Subscribe(this, &TapToPlay::HandleTap);
  Show();
}

void TapToPlay::OnDestroy() {
  if (tapTarget)
    tapTarget->onClick.Unsubscribe(this, &TapToPlay::HandleTap);
}

void TapToPlay::Describe(Engine::Describer<TapToPlay> &d) {
  d.Base<ScreenUI>();
  d.Field("tapTarget", &TapToPlay::tapTarget);
}

} // namespace Lodestride
