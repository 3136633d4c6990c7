#include "app/sim_state.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>

#include "economy/building_idle_miner.h"
#include "economy/building_ore_buyer.h"
#include "engine/core/scene.h"
#include "level/level_manager.h"
#include "world/mining_block.h"
#include "world/mining_terrain.h"

namespace Lodestride {

namespace {

int MinedRecords(const MiningTerrain& terrain) {
  int mined = 0;
  for (const TerrainRow& row : terrain.StatesByZ()) {
    // Counts records at or past the mined stage, so a higher stage value counts as well.
    for (const BlockState& record : row.states) mined += record.state >= MiningBlock::kMinedStage ? 1 : 0;
  }
  return mined;
}

/// The stack is saved as a count per kind, not in the order the ores were picked up.
std::vector<Miner::OreRun> PerKind(const std::vector<Miner::OreRun>& runs) {
  std::vector<Miner::OreRun> kinds;
  for (const Miner::OreRun& run : runs) {
    auto same = std::find_if(kinds.begin(), kinds.end(), [&](const Miner::OreRun& kind) { return kind.name == run.name; });
    // Runs of A 2, B 1, A 3 become A 5, B 1: a kind keeps the place of its first run.
    if (same == kinds.end()) {
      kinds.push_back(run);
    } else {
      same->count += run.count;
    }
  }
  return kinds;
}

/// Round-trip text of a double, whatever the culture of the game.
std::string Exact(double value) {
  char text[40];
  // Seventeen significant digits identify any finite double; 0.1 is written as
  // 0.10000000000000001.
  std::snprintf(text, sizeof text, "%.17g", value);
  return text;
}

std::string UpgradeLine(const char* name, const UpgradeSight& upgrade) {
  return std::string(name) + " level " + std::to_string(upgrade.level) + " price " +
         (upgrade.price ? Exact(*upgrade.price) : std::string("max")) + "\n";
}

/// The balance as the next save writes it: the sales still in flight are credited first.
double CoinsAfterPendingSales(const Engine::Scene& level, const LevelView& view) {
  double coins = view.Coins();
  for (const Building_OreBuyer* buyer : level.FindObjectsOfType<Building_OreBuyer>()) {
    coins += buyer->PendingCoins();
  }
  return coins;
}

/// The idle miners share one level and price; a building left behind in an earlier zone keeps
/// the price it showed last, so the shared values are read, not that building's.
UpgradeSight IdleMinerStanding(const LevelView& view) {
  UpgradeSight sight = view.Upgrade(BuildingKind::IdleMiner);
  if (!sight.offered) return sight;
  sight.level = Building_IdleMiner::sharedCurrentLevel;
  if (sight.price) sight.price = Building_IdleMiner::sharedCurrentPrice;
  return sight;
}

}  // namespace

SimState SimState::Read(const Engine::Scene& level, const LevelView& view) {
  SimState state;
  state.coins = CoinsAfterPendingSales(level, view);
  state.pickaxe = view.Upgrade(BuildingKind::Pickaxe);
  state.stack = view.Upgrade(BuildingKind::Stack);
  state.idleMiner = IdleMinerStanding(view);
  state.idleMinerStore = view.IdleMinerStore();
  if (const Miner* miner = view.PlayerMiner()) state.carried = PerKind(miner->CarriedOres());
  for (const MiningTerrain* terrain : level.FindObjectsOfType<MiningTerrain>()) {
    state.terrains.push_back({terrain->Name(), MinedRecords(*terrain), terrain->GridSaveText()});
  }
  for (const ZoneSight& zone : view.Zones()) state.zones.push_back({zone.id, view.Completion(zone)});
  if (const LevelManager* manager = level.FindObjectOfType<LevelManager>()) state.savedZone = manager->savedZone;
  return state;
}

int SimState::CarriedCount() const {
  int count = 0;
  for (const Miner::OreRun& run : carried) count += run.count;
  return count;
}

std::string SimState::Text() const {
  std::string text = "coins " + Exact(coins) + "\n";
  text += UpgradeLine("pickaxe", pickaxe) + UpgradeLine("stack", stack) + UpgradeLine("idle miner", idleMiner);
  text += "idle miner store " + (idleMinerStore ? std::to_string(*idleMinerStore) : std::string("none")) + "\n";
  text += "carried";
  // The order of the kinds is part of the text, so the same ores in another order give another
  // digest.
  for (const Miner::OreRun& run : carried) text += " " + run.name + " " + std::to_string(run.count);
  text += "\n";
  for (const TerrainStages& terrain : terrains) text += "terrain " + terrain.terrain + " " + terrain.stages + "\n";
  for (const ZoneProgress& zone : zones) {
    text += "zone " + std::to_string(zone.id) + " " + std::to_string(zone.completion) + "%\n";
  }
  text += "saved zone " + std::to_string(savedZone) + "\n";
  return text;
}

// FNV-1a: short, stable across builds and machines.
std::string SimState::Digest() const {
  uint64_t hash = 14695981039346656037ull;
  for (const char c : Text()) {
    // The cast keeps bytes above 127 from being sign-extended where char is signed, which would
    // make the hash differ between machines. The multiplication is meant to wrap at 64 bits.
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ull;
  }
  char text[20];
  // Leading zeros are kept, so the digest has 16 characters for any hash.
  std::snprintf(text, sizeof text, "%016" PRIx64, hash);
  return text;
}

}  // namespace Lodestride
