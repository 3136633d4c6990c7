// `WebStateJson`: the player's standing in one small JSON object, for the page's tests and for a
// look from the browser console: coins, carried ores and the backpack's capacity, the three
// shared upgrade levels, the zone the miner is in and the furthest one reached, game seconds
// and where the miner stands. A level without a miner or level manager answers zeros and a null
// position instead of failing. Also what the page takes from the content once, to draw the
// canvas: the ui/ style sheets and the picture files of the sprites its widgets show.
#pragma once

#include <optional>
#include <string>

namespace Engine {
class ContentLibrary;
class Scene;
}  // namespace Engine

namespace Lodestride {

/// Keys: coins, carried, capacity, pickaxe_level, stack_level, idle_miner_level, zone,
/// saved_zone, game_seconds, miner ([x, y, z] or null).
std::string WebStateJson(Engine::Scene& level);

/// The content's ui/ style sheets in file-name order: [{"file": "ui/base.css", "text": ...}].
std::string StyleSheetsJson(const Engine::ContentLibrary& content);
/// The bytes of the PNG file sprite `name` shows, or nothing when there is no such sprite of
/// the folder's images or its file cannot be read.
std::optional<std::string> SpriteImageBytes(const Engine::ContentLibrary& content,
                                            const std::string& name);

}  // namespace Lodestride
