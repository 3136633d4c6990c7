// Every component and asset type the shipped content may name, registered in one call before
// any content is read (by the command, the WebAssembly bridge and the tests that load content).
#pragma once

namespace Lodestride {

void RegisterGameComponents();

}  // namespace Lodestride
