// The miner's component types content can name: the miner itself, its sensor, animation events,
// walking and touch input, the mining gauge, and its look (VisualUpdater with the layer and
// position helpers). The app calls this before loading content.
#pragma once

namespace Lodestride {

void RegisterMinerComponents();

}  // namespace Lodestride
