// Registers the level's components (zones and the level manager) with the content loader.
#pragma once

namespace Lodestride {

void RegisterLevelComponents();

}  // namespace Lodestride
