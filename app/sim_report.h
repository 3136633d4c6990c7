// `SimReport`: what a sim run tells a level designer: the coins at the end of every game minute,
// when each upgrade level was reached, the carried ores, each zone's completion and the game
// second the bot first entered it, and the state at start and at the end. Printed as text for a
// reader or as JSON for scripts and tests; the JSON holds nothing that depends on the machine
// (no wall time), so one seed gives the same document every time. Only when asked does it also
// hold one sample of the machine's side a game minute (memory, pooled objects, frame cost), for
// long soak runs; those figures vary from machine to machine and run to run.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/sim_state.h"

namespace Lodestride {

struct SimReport {
  struct LevelReached {
    int level = 0;
    double at = 0.0;
  };
  struct ZoneLine {
    int id = 0;
    int completion = 0;
    std::optional<double> enteredAt;
  };

  struct PoolCount {
    std::string id;
    /// Copies out of the pool, in use.
    int taken = 0;
    /// Copies waiting in the pool.
    int idle = 0;
  };
  struct Sample {
    int minute = 0;
    /// The process's resident memory; absent where the platform does not say (WebAssembly).
    std::optional<int64_t> residentBytes;
    std::vector<PoolCount> pools;
    /// Wall time the minute's frames took.
    double frameSeconds = 0.0;
  };

  uint64_t seed = 0;
  double gameSeconds = 0.0;
  /// The balance at the end of each whole game minute.
  std::vector<double> coinsByMinute;
  std::vector<LevelReached> pickaxeLevels;
  std::vector<LevelReached> stackLevels;
  std::vector<LevelReached> idleMinerLevels;
  std::vector<ZoneLine> zones;
  int swings = 0;
  int sales = 0;
  /// Game seconds at the end of the first sale; absent when nothing was sold.
  std::optional<double> firstSaleAt;
  /// Fossils found by the end (museum/fossil_progress.h).
  int fossilsFound = 0;
  /// Museum rewards waiting to be claimed at the end.
  int museumRewardsPending = 0;
  SimState atStart;
  SimState atEnd;
  /// One a game minute, when the run was asked for them; absent leaves the report as it was.
  std::optional<std::vector<Sample>> samples;

  /// The zone line of `id`, made when missing.
  ZoneLine& Zone(int id);
  std::string Json() const;
  std::string Text() const;
};

}  // namespace Lodestride
