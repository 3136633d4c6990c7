/*
 * Opens on a ground fossil's reveal, keeps a reference to that fossil while it is shown, and
 * deactivates it on closing. The close button, a request to hide open screens and a new reveal all
 * go through CloseScreen, so putting the fossil away and raising the event happen in one place.
 */
#include "museum/fossil_collected_ui.h"

#include "engine/content/describe.h"
#include "engine/core/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_image.h"
#include "engine/view/render_assets.h"
#include "museum/ground_fossil.h"

namespace Lodestride {

void FossilCollectedUI::Describe(Engine::Describer<FossilCollectedUI>& d) {
  d.Base<ScreenUI>();
  d.Field("fossilIcon", &FossilCollectedUI::fossilIcon);
  d.Field("collectionText", &FossilCollectedUI::collectionText);
  d.Field("closeButton", &FossilCollectedUI::closeButton);
}

void FossilCollectedUI::OnCreate() {
  Hide();
  GroundFossil::OnFossilRevealed.Subscribe(this, &FossilCollectedUI::GroundFossilCollected);
  OnMustHideOpenScreens.Subscribe(this, &FossilCollectedUI::CloseScreen);
  if (closeButton) closeButton->onClick.Subscribe(this, &FossilCollectedUI::CloseScreen);
}

void FossilCollectedUI::OnDestroy() {
  GroundFossil::OnFossilRevealed.Unsubscribe(this, &FossilCollectedUI::GroundFossilCollected);
  OnMustHideOpenScreens.Unsubscribe(this, &FossilCollectedUI::CloseScreen);
  if (closeButton) closeButton->onClick.Unsubscribe(this, &FossilCollectedUI::CloseScreen);
}

void FossilCollectedUI::GroundFossilCollected(const std::string& collectionName, Engine::Sprite* icon,
                                              Engine::Transform& fossil) {
  // Must come before the fields are filled: CloseScreen puts away whatever collectedFossil refers
  // to, which would otherwise already be the new fossil.
  CloseScreen();
  if (fossilIcon) fossilIcon->sprite = icon;
  if (collectionText) collectionText->text = collectionName;
  collectedFossil = &fossil;
  Show();
}

void FossilCollectedUI::CloseScreen() {
  // Hide requests also arrive while this screen is closed; without this test each would raise
  // OnFossilCollected.
  if (!isOpen) return;
  StopAllRoutines();
  // The reference may be empty by now; the event below is still raised.
  if (Engine::Transform* fossil = collectedFossil.Get()) fossil->Owner().SetActive(false);
  collectedFossil = nullptr;
  OnFossilCollected.Invoke();
  Hide();
}

}  // namespace Lodestride
