// The economy's component types content can name: the coin balance, the buildings and their
// range circles, the stack guide arrow, and the onboarding steps the buildings wait for. The
// app calls this before loading content.
#pragma once

namespace Lodestride {

void RegisterEconomyComponents();

}  // namespace Lodestride
