/*
 * Renders a run's figures as a JSON document or as lines of text, and keeps the list of zones they
 * include. The runner fills the report while it plays and completes it when it finishes; until
 * then the end state and the zones' completion hold their defaults, so Json and Text belong after
 * that. Both only read the report. JSON keeps raw numbers and marks most absent values with null,
 * while the text rounds times, shortens coins and puts absence into words or leaves it out.
 */
#include "app/sim_report.h"

#include <cstdio>
#include <nlohmann/json.hpp>

#include "foundation/giant_number_converter.h"

namespace Lodestride {

namespace {

using nlohmann::json;

// Both branches are made json because the conditional needs one type; an absent price becomes
// null, so its key stays in the document.
json Price(const UpgradeSight& upgrade) { return upgrade.price ? json(*upgrade.price) : json(nullptr); }

json Levels(const std::vector<SimReport::LevelReached>& levels) {
  // Starting as an array makes an empty list print as [], where a default json would print null.
  json list = json::array();
  for (const SimReport::LevelReached& reached : levels) list.push_back({{"level", reached.level}, {"at", reached.at}});
  return list;
}

// Serves the start and the end alike, so the two can be compared key by key. Here carried_ores is
// the list of ore runs, while at the top level of the report that key is the count and carried is
// the list.
json StateJson(const SimState& state) {
  json carried = json::array();
  for (const Miner::OreRun& run : state.carried) carried.push_back({{"ore", run.name}, {"count", run.count}});
  json terrains = json::array();
  for (const SimState::TerrainStages& terrain : state.terrains) {
    terrains.push_back({{"terrain", terrain.terrain}, {"mined", terrain.mined}});
  }
  return {{"digest", state.Digest()},
          {"coins", state.coins},
          {"pickaxe_level", state.pickaxe.level},
          {"pickaxe_price", Price(state.pickaxe)},
          {"stack_level", state.stack.level},
          {"stack_price", Price(state.stack)},
          {"idle_miner_level", state.idleMiner.level},
          {"idle_miner_price", Price(state.idleMiner)},
          {"idle_miner_store", state.idleMinerStore ? json(*state.idleMinerStore) : json(nullptr)},
          {"carried_ores", carried},
          {"terrains", terrains},
          {"saved_zone", state.savedZone}};
}

json SamplesJson(const std::vector<SimReport::Sample>& samples) {
  json list = json::array();
  for (const SimReport::Sample& sample : samples) {
    json pools = json::array();
    for (const SimReport::PoolCount& pool : sample.pools) {
      pools.push_back({{"pool", pool.id}, {"taken", pool.taken}, {"idle", pool.idle}});
    }
    list.push_back({{"minute", sample.minute},
                    {"resident_bytes", sample.residentBytes ? json(*sample.residentBytes) : json(nullptr)},
                    {"pools", pools},
                    {"frame_seconds", sample.frameSeconds}});
  }
  return list;
}

// The fixed buffer takes only the figures, and snprintf cuts whatever would not fit; pool names
// can be of any length, so they are added to the string. A megabyte is 1,000,000 bytes here:
// 52,430,000 bytes print as 52.4 MB.
std::string SampleText(const SimReport::Sample& sample) {
  char head[96];
  if (sample.residentBytes) {
    std::snprintf(head, sizeof head, "  minute %d: %.1f MB resident, frames %.3f s;", sample.minute,
                  static_cast<double>(*sample.residentBytes) / 1e6, sample.frameSeconds);
  } else {
    std::snprintf(head, sizeof head, "  minute %d: frames %.3f s;", sample.minute, sample.frameSeconds);
  }
  std::string text = head;
  for (const SimReport::PoolCount& pool : sample.pools) {
    text += " " + pool.id + " " + std::to_string(pool.taken) + " taken/" + std::to_string(pool.idle) + " idle;";
  }
  return text + "\n";
}

std::string Coins(double value) { return GiantNumberConverter::ConvertGiantNumber(value); }

// Rounds to whole seconds, so 89.6 gives "90 s".
std::string Seconds(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.0f s", value);
  return text;
}

// An upgrade that is not offered gets one line without a level, and a missing price is told as the
// last level. The runner notes the starting level first, so a run with one upgrade can read "level
// 2 (last level), reached: 1 at 0 s; 2 at 41 s;".
std::string LevelsText(const char* name, const UpgradeSight& now, const std::vector<SimReport::LevelReached>& levels) {
  if (!now.offered) return std::string("  ") + name + ": no building in the level\n";
  std::string text = std::string("  ") + name + " level " + std::to_string(now.level) +
                     (now.price ? " (next for " + Coins(*now.price) + " more coins)" : std::string(" (last level)"));
  if (!levels.empty()) {
    text += ", reached:";
    for (const SimReport::LevelReached& reached : levels) text += " " + std::to_string(reached.level) + " at " + Seconds(reached.at) + ";";
  }
  return text + "\n";
}

}  // namespace

// A new id goes to the end, so zones keep the order in which they were first asked for. Adding one
// can move the vector's storage, so a returned reference must be used before a call that may add
// another.
SimReport::ZoneLine& SimReport::Zone(int id) {
  for (ZoneLine& line : zones) {
    if (line.id == id) return line;
  }
  zones.push_back({id, 0, std::nullopt});
  return zones.back();
}

std::string SimReport::Json() const {
  json zoneList = json::array();
  for (const ZoneLine& zone : zones) {
    zoneList.push_back({{"id", zone.id},
                        {"completion", zone.completion},
                        {"entered_at", zone.enteredAt ? json(*zone.enteredAt) : json(nullptr)}});
  }
  json carried = json::array();
  for (const Miner::OreRun& run : atEnd.carried) carried.push_back({{"ore", run.name}, {"count", run.count}});
  json report = {{"seed", seed},
                 {"game_seconds", gameSeconds},
                 {"coins", atEnd.coins},
                 {"coins_by_minute", coinsByMinute},
                 {"pickaxe_level", atEnd.pickaxe.level},
                 {"stack_level", atEnd.stack.level},
                 {"idle_miner_level", atEnd.idleMiner.level},
                 {"upgrades", {{"pickaxe", Levels(pickaxeLevels)},
                               {"stack", Levels(stackLevels)},
                               {"idle_miner", Levels(idleMinerLevels)}}},
                 {"carried_ores", atEnd.CarriedCount()},
                 {"carried", carried},
                 {"saved_zone", atEnd.savedZone},
                 {"zones", zoneList},
                 {"swings", swings},
                 {"sales", sales},
                 {"first_sale_at", firstSaleAt ? json(*firstSaleAt) : json(nullptr)},
                 {"fossils_found", fossilsFound},
                 {"museum_rewards_pending", museumRewardsPending},
                 {"state_at_start", StateJson(atStart)},
                 {"state_at_end", StateJson(atEnd)}};
  // Without samples the key is left out altogether, not set to null.
  if (samples) report["samples"] = SamplesJson(*samples);
  return report.dump(2) + "\n";
}

std::string SimReport::Text() const {
  std::string text = "sim of " + Seconds(gameSeconds) + " of game time, seed " + std::to_string(seed) + "\n";
  text += "coins: " + Coins(atStart.coins) + " at start, " + Coins(atEnd.coins) + " at the end\n";
  // A run shorter than one game minute has no entries and skips this line. Index 0 holds the
  // balance after the first minute, hence the + 1 below.
  if (!coinsByMinute.empty()) {
    text += "  by minute:";
    for (size_t minute = 0; minute < coinsByMinute.size(); ++minute) {
      text += " " + std::to_string(minute + 1) + ": " + Coins(coinsByMinute[minute]) + ";";
    }
    text += "\n";
  }
  text += "upgrades:\n";
  text += LevelsText("pickaxe", atEnd.pickaxe, pickaxeLevels);
  text += LevelsText("stack", atEnd.stack, stackLevels);
  text += LevelsText("idle miner", atEnd.idleMiner, idleMinerLevels);
  text += "carried ores: " + std::to_string(atEnd.CarriedCount());
  // The line stays open here; the newline in front of the zones heading ends it, even when nothing
  // is carried.
  for (const Miner::OreRun& run : atEnd.carried) text += " " + run.name + " x" + std::to_string(run.count);
  text += "\nzones:\n";
  for (const ZoneLine& zone : zones) {
    text += "  zone " + std::to_string(zone.id) + ": " + std::to_string(zone.completion) + "% mined, " +
            (zone.enteredAt ? "entered at " + Seconds(*zone.enteredAt) : std::string("not entered")) + "\n";
  }
  text += "saved zone: " + std::to_string(atEnd.savedZone) + "\n";
  text += std::to_string(swings) + " swings, " + std::to_string(sales) + " sales";
  text += firstSaleAt ? ", the first at " + Seconds(*firstSaleAt) + "\n" : std::string("\n");
  text += std::to_string(fossilsFound) + " fossils found, " + std::to_string(museumRewardsPending) +
          " museum rewards waiting\n";
  // When samples were asked for but no full minute was played, the heading stands alone.
  if (samples) {
    text += "samples:\n";
    for (const Sample& sample : *samples) text += SampleText(sample);
  }
  return text;
}

}  // namespace Lodestride
