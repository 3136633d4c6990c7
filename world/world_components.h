// The mining world's component types content can name: terrains and their volumes, blocks and
// the block tool's service. The app calls this before loading content.
#pragma once

namespace Lodestride {

void RegisterWorldComponents();

}  // namespace Lodestride
