// The mining world's component types content can name: terrains and their volumes, blocks, the
// block tool's service and the ore pieces blocks drop. The app calls this before loading content.
#pragma once

namespace Lodestride {

void RegisterWorldComponents();

}  // namespace Lodestride
