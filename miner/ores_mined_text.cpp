/*
 * Turns the saved text of carried ores into a list of kinds with counts, and holds the tests that
 * decide which names may stand in it. Read splits the text into entries and each entry into a name
 * and a count, then checks shape, count and name in that order. An entry that fails is logged
 * through WarnSkipped and adds nothing to the result. No state outlives a call.
 */
#include "miner/ores_mined_text.h"

#include <algorithm>
#include <climits>
#include <optional>

#include "data/ore_table.h"
#include "engine/core/number_text.h"
#include "foundation/save_keys.h"
#include "foundation/string_extensions.h"

namespace Lodestride {

bool OresMinedText::IsSavableName(std::string_view name) {
  return !name.empty() && name.find_first_of(",;") == std::string_view::npos;
}

bool OresMinedText::IsKnownOre(std::string_view name, const OreTable* oreTable) {
  if (!IsSavableName(name)) return false;
  if (oreTable == nullptr) return true;
  return oreTable->definitionsDictionary.find(name) != oreTable->definitionsDictionary.end();
}

void OresMinedText::WarnSkipped(const Engine::OwnerLog& log, std::string_view key, const std::string& what) {
  log.Warning("Saved \"" + std::string(key) + "\": " + what + "; skipped");
}

std::vector<OreCount> OresMinedText::Read(std::string_view saved, const OreTable* oreTable,
                                          const Engine::OwnerLog& log) {
  const std::string_view key = SaveKeys::OresMined;
  std::vector<OreCount> kinds;
  int total = 0;
  for (std::string_view entry : StringExtensions::Split(saved, ';')) {
    if (entry.empty()) continue;
    const std::vector<std::string_view> pair = StringExtensions::Split(entry, ',');
    if (pair.size() != 2) {
      WarnSkipped(log, key, "entry \"" + std::string(entry) + "\" is not a name and a count");
      continue;
    }
    const std::string name(pair[0]);
    const std::optional<int> count = Engine::NumberText::TryParseInt(pair[1]);
    // The bound covers all kinds together and subtracts from INT_MAX so that the check itself
    // cannot overflow. After two kinds of 1000000000, 147483647 is left, so a third of 200000000
    // is skipped.
    if (!count || *count < 1 || *count > kMostOresOfAKind || *count > INT_MAX - total) {
      WarnSkipped(log, key, "count \"" + std::string(pair[1]) + "\" of " + name + " is not a sane number of ores");
      continue;
    }
    if (!IsKnownOre(name, oreTable)) {
      WarnSkipped(log, key, "unknown ore \"" + name + "\"");
      continue;
    }
    // Counted only once the name has passed, so an unknown ore uses up none of the room left.
    total += *count;
    const auto same = std::find_if(kinds.begin(), kinds.end(), [&](const OreCount& kind) { return kind.name == name; });
    if (same != kinds.end()) {
      // Cannot overflow, since total already includes this count: "Ore01,12;Ore01,3" gives one
      // kind of 15.
      same->count += *count;
    } else {
      kinds.push_back({name, *count});
    }
  }
  return kinds;
}

}  // namespace Lodestride
