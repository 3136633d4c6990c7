// The carried ores as the save keeps them under "OresMined": one "name,count;" entry per ore
// kind, as in Ore01,12;Ore03,4;. The miner rebuilds its stack from it and the HUD's ore counters
// rebuild their counts from it, so all of them read it through this one reader and can never
// disagree about what a damaged save holds.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/log.h"

namespace Lodestride {

class OreTable;

struct OreCount {
  std::string name;
  int count = 0;
};

class OresMinedText {
 public:
  /// Saved counts above this are taken as damage, not as ores.
  static constexpr int kMostOresOfAKind = 1000000000;

  /// The ore kinds of `saved` in order of first appearance, a kind written twice counted once
  /// with both counts. Every entry stands alone: one that is not a name and a count, a count
  /// that is not a whole number from 1 to kMostOresOfAKind (or would carry the sum past what an
  /// int holds), or a name that is not an ore of `oreTable` (any name without "," or ";" when
  /// there is no table) is skipped with a warning through `log`; the rest still read. The final
  /// ";" may be missing.
  static std::vector<OreCount> Read(std::string_view saved, const OreTable* oreTable, const Engine::OwnerLog& log);
  /// A name a save can hold: not empty, no "," or ";".
  static bool IsSavableName(std::string_view name);
  /// Savable, and in `oreTable` when there is one.
  static bool IsKnownOre(std::string_view name, const OreTable* oreTable);
  /// "Saved "<key>": <what>; skipped", the one form every skipped part of a save is logged in.
  static void WarnSkipped(const Engine::OwnerLog& log, std::string_view key, const std::string& what);
};

}  // namespace Lodestride
