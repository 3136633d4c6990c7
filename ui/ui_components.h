// The HUD's component types content can name: the coin counter and the stack and pickaxe
// counters. The app calls this before loading content.
#pragma once

namespace Lodestride {

void RegisterUiComponents();

}  // namespace Lodestride
