// The HUD's component types content can name: the HUD controller, the coin counter and its
// pop-up, the ore counters and the tap-to-play screen. The app calls this before loading content.
#pragma once

namespace Lodestride {

void RegisterUiComponents();

}  // namespace Lodestride
