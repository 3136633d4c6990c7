// The miner's component types content can name: the miner itself and the ore pieces with their
// pick-up volume and the magnet. The app calls this before loading content.
#pragma once

namespace Lodestride {

void RegisterMinerComponents();

}  // namespace Lodestride
