/*
 * Answers the page's questions about the game and its content by looking everything up at the
 * moment of the call and keeping nothing between calls. The standing mixes economy statics with
 * objects found in the level, while style sheets and sprite pictures come through the content
 * library.
 */
#include "app/web_state.h"

#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "economy/building_idle_miner.h"
#include "economy/building_stack_capacity.h"
#include "economy/building_tool_upgrade.h"
#include "economy/currency_manager.h"
#include "engine/content/content_library.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "level/level_manager.h"
#include "miner/miner.h"

namespace Lodestride {

std::string WebStateJson(Engine::Scene& level) {
  // Coins, levels and prices are statics and need no object in the level. The other defaults stay
  // when the manager or the miner is not found.
  nlohmann::json state = {
      {"coins", CurrencyManager::Currency()},
      {"carried", 0},
      {"capacity", 0},
      {"pickaxe_level", Building_ToolUpgrade::sharedCurrentLevel.Get()},
      {"stack_level", Building_StackCapacity::sharedCurrentLevel.Get()},
      {"idle_miner_level", Building_IdleMiner::sharedCurrentLevel.Get()},
      {"pickaxe_price", Building_ToolUpgrade::sharedCurrentPrice.Get()},
      {"stack_price", Building_StackCapacity::sharedCurrentPrice.Get()},
      {"idle_miner_price", Building_IdleMiner::sharedCurrentPrice.Get()},
      {"zone", 0},
      {"saved_zone", 0},
      {"game_seconds", Engine::Time::GameTime()},
      {"miner", nullptr},
  };
  if (const LevelManager* manager = level.FindObjectOfType<LevelManager>()) {
    state["zone"] = manager->currentZone;
    state["saved_zone"] = manager->savedZone;
  }
  if (const Miner* miner = level.FindObjectOfType<Miner>()) {
    state["carried"] = miner->BlocksCollected();
    state["capacity"] = miner->currentCapacity;
    const Engine::Vector3 at = miner->Owner().GetTransform().Position();
    // Three plain numbers in braces become a JSON array, which replaces the null.
    state["miner"] = {at.x, at.y, at.z};
  }
  return state.dump();
}

std::string StyleSheetsJson(const Engine::ContentLibrary& content) {
  nlohmann::json sheets = nlohmann::json::array();
  for (const Engine::StyleSheet& sheet : content.StyleSheets()) {
    sheets.push_back({{"file", sheet.file}, {"text", sheet.text}});
  }
  // Replacing invalid UTF-8 keeps one badly encoded sheet from making dump throw and losing all of
  // them.
  return sheets.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::optional<std::string> SpriteImageBytes(const Engine::ContentLibrary& content,
                                            const std::string& name) {
  const std::string file = content.SpriteImageFile(name);
  if (file.empty()) return std::nullopt;
  // Binary mode keeps newline translation away from the PNG bytes. A file that opens but holds
  // nothing gives an empty string, not nullopt.
  std::ifstream stream(file, std::ios::binary);
  if (!stream) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
}

}  // namespace Lodestride
