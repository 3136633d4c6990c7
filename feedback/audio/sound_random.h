// The sounds' own random draws (which clip a list picks, at what pitch a sound plays), apart
// from the game's: a sound never changes how a seed plays, and still replays with it.
#pragma once

#include "engine/core/random.h"

namespace Quillon::Audio {

/// Seeded from the run's seed at the first draw after the statics were reset.
Engine::RandomStream& SoundRandom();

}  // namespace Quillon::Audio
