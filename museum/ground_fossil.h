// `GroundFossil`: a fossil buried in the terrain, revealed once no block covers
// it while the miner is near; revealing it saves it and opens the fossil
// screen.
#pragma once

#include "engine/core/behaviour.h"

namespace Lodestride {

class GroundFossil : public Engine::Behaviour {
public:
  /// Whether any ground fossil was ever revealed in this level
  /// ("FirstFossilCollected" is 1).
  static bool FirstFossilCollected();
  static void SetFirstFossilCollected(bool collected);
};

} // namespace Lodestride
