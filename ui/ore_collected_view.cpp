/*
 * Writes a count and a sprite into one row's label and image, skipping whichever reference is
 * unset; no count is stored here, so each call simply replaces the previous text.
 */
#include "ui/ore_collected_view.h"

#include "engine/content/describe.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_image.h"
#include "engine/view/render_assets.h"

namespace Lodestride {

void OreCollectedView::ShowQuantity(int quantity) {
  if (quantityText) quantityText->text = std::to_string(quantity);
}

void OreCollectedView::ShowIcon(Engine::Sprite* sprite) {
  if (oreImage && sprite != nullptr) oreImage->sprite = sprite;
}

void OreCollectedView::Describe(Engine::Describer<OreCollectedView>& d) {
  d.Field("oreImage", &OreCollectedView::oreImage);
  d.Field("quantityText", &OreCollectedView::quantityText);
}

}  // namespace Lodestride
