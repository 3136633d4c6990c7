// `WebStateJson`: the player's standing in one small JSON object, for the page's tests and for a
// look from the browser console: coins, carried ores and the backpack's capacity, the three
// shared upgrade levels, the zone the miner is in and the furthest one reached, game seconds
// and where the miner stands. A level without a miner or level manager answers zeros and a null
// position instead of failing.
#pragma once

#include <string>

namespace Engine {
class Scene;
}  // namespace Engine

namespace Lodestride {

/// Keys: coins, carried, capacity, pickaxe_level, stack_level, idle_miner_level, zone,
/// saved_zone, game_seconds, miner ([x, y, z] or null).
std::string WebStateJson(Engine::Scene& level);

}  // namespace Lodestride
