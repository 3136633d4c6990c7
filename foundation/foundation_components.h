// The foundation types content can name: the object pool and its companion.
#pragma once

namespace Lodestride {

void RegisterFoundationComponents();

}  // namespace Lodestride
