// Registers the fossil and museum types content may name.
#pragma once

namespace Lodestride {

void RegisterMuseumComponents();

}  // namespace Lodestride
