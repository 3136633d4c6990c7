// `SimState`: everything of a game a restart must give back, read off the running level: coins,
// the three upgrades (level and remaining price), the idle miner's store, the carried ores, the
// stage of every terrain block, each zone's completion and the saved zone. Two states are the
// same game when their texts are equal; the digest names a state in one short word, so a run's
// log can tell which save the next run started from.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "autoplay/level_view.h"
#include "miner/miner.h"

namespace Engine {
class Scene;
}  // namespace Engine

namespace Lodestride {

struct SimState {
  struct TerrainStages {
    std::string terrain;
    int mined = 0;
    /// The terrain's grid save text: every block's stage.
    std::string stages;
  };
  struct ZoneProgress {
    int id = 0;
    int completion = 0;
  };

  double coins = 0.0;
  UpgradeSight pickaxe;
  UpgradeSight stack;
  UpgradeSight idleMiner;
  std::optional<int> idleMinerStore;
  /// Carried ores per kind, in the order each kind was first picked up (the order the stack
  /// keeps across a restart).
  std::vector<Miner::OreRun> carried;
  std::vector<TerrainStages> terrains;
  std::vector<ZoneProgress> zones;
  int savedZone = 0;

  static SimState Read(const Engine::Scene& level, const LevelView& view);

  int CarriedCount() const;
  /// One fact a line, numbers in full; equal games give equal texts.
  std::string Text() const;
  /// 16 hex digits of a hash of Text.
  std::string Digest() const;
};

}  // namespace Lodestride
