// The `lodestride` command, native and (under node) WebAssembly: the headless runner and the
// content tools.
//
//   lodestride play  [--content DIR] [--frames N] [--save-dir DIR]
//                    the autoplay bot plays the level "Mine" headless for N frames of 1/60 s
//                    (default 3600) and the command says what ran; saves into DIR (default
//                    saves/play), and a second run continues from them
//   lodestride sim   [--minutes M] [--seed S] [--content DIR] [--save-dir DIR] [--fresh]
//                    [--report json|text] [--move-on PERCENT] [--log-saves] [--samples]
//                    [--audio-log FILE]
//                    the bot plays M game minutes (default 20) as fast as the machine allows,
//                    progress on stderr, the report on stdout; saves in DIR (default saves/sim);
//                    --samples adds each game minute's memory, pooled objects and frame cost;
//                    --audio-log writes every sound started to FILE, one line each
//   lodestride check [DIR]    list every content error; non-zero if any
//   lodestride --help         the usage (also -h, after any command)
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "app/audio_log.h"
#include "app/game_components.h"
#include "app/game_content.h"
#include "app/sim_options.h"
#include "app/sim_runner.h"
#include "engine/core/log.h"
#include "engine/core/number_text.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/physics/layer_mask.h"
#include "engine/physics/physics.h"
#include "engine/store/prefs.h"
#include "foundation/giant_number_converter.h"
#include "foundation/object_pool.h"
#include "foundation/save_keys.h"
#include "foundation/save_system.h"
#include "world/collectable_ore.h"
#include "world/mining_block.h"
#include "world/mining_terrain.h"

namespace {

using Engine::NumberText::FormatGeneral;
using Lodestride::CommandLine;
using Lodestride::GiantNumberConverter;
using Lodestride::MiningBlock;
using Lodestride::MiningTerrain;
using Lodestride::SimRunner;

/// Prints every problem; true when there was none.
bool NoProblems(const std::vector<std::string>& problems) {
  // Problems go to stderr, so that stdout carries only a command's results.
  for (const std::string& problem : problems) std::fprintf(stderr, "%s\n", problem.c_str());
  return problems.empty();
}

std::string Big(double value) { return GiantNumberConverter::ConvertGiantNumber(value); }

void PrintEconomy(const Lodestride::DataHolder& economy) {
  std::printf("economy: %zu ores, %zu pickaxe levels, %zu stack levels, %zu idle-miner levels\n",
              economy.oreTable.definitionsDictionary.size(), economy.pickaxeTable.upgrades.size(),
              economy.stackCapacityTable.upgrades.size(),
              economy.idleMinerTable.idleMinerDefinitions.size());
  for (const auto& [name, ore] : economy.oreTable.definitionsDictionary) {
    std::printf("  %s: %s hit points, %d pieces per block, %s coins a piece\n", name.c_str(),
                Big(ore.blockHp).c_str(), ore.blockOreWorth, Big(ore.price).c_str());
  }
  for (int level : {1, 10, 30, 60}) {
    std::printf("  pickaxe level %d: damage %s for %s coins; stack level %d holds %d for %s\n",
                level, Big(economy.pickaxeTable.GetLevelDamage(level)).c_str(),
                Big(economy.pickaxeTable.GetLevelPrice(level)).c_str(), level,
                economy.stackCapacityTable.GetLevelCapacity(level),
                Big(economy.stackCapacityTable.GetLevelPrice(level)).c_str());
  }
}

// ---- play ------------------------------------------------------------------------------------

int MinedRecords(const MiningTerrain& terrain) {
  int mined = 0;
  for (const Lodestride::TerrainRow& row : terrain.StatesByZ()) {
    for (const Lodestride::BlockState& record : row.states) {
      // Counts from kMinedStage upwards, so a record in a later stage is mined too.
      if (record.state >= MiningBlock::kMinedStage) ++mined;
    }
  }
  return mined;
}

// Counts the ore pieces that are not collected; each falls into exactly one of the four fields.
struct PieceCount {
  int lyingOnGround = 0;
  int lyingOnBlocks = 0;
  int lyingOverNothing = 0;
  int stillFalling = 0;
};

PieceCount CountPieces(const Engine::Scene& level) {
  const int surfaces = Engine::LayerMask::GetMask({"Ground", "Block"});
  const int blockLayer = Engine::LayerMask::NameToLayer("Block");
  PieceCount count;
  for (const Lodestride::CollectableOre* piece : level.FindObjectsOfType<Lodestride::CollectableOre>()) {
    // Tested before onGround, so that a piece on its way to the back or already there is not taken
    // for one still falling.
    if (piece->collected) continue;  // flying to the back or carried there
    if (!piece->onGround) {
      ++count.stillFalling;
      continue;
    }
    // Looks at most 1 unit straight down from the piece's position: with the nearest surface 1.5
    // units below, the piece counts as lying over nothing. Triggers are ignored, so an invisible
    // zone volume cannot pass for a surface.
    const auto below = Engine::Physics::Raycast(
        piece->GetTransform().Position(), {0.0f, -1.0f, 0.0f}, 1.0f,
        {.layerMask = surfaces, .triggers = Engine::QueryTriggerInteraction::Ignore});
    if (!below) {
      ++count.lyingOverNothing;
    } else if (below->collider->Owner().Layer() == blockLayer) {
      ++count.lyingOnBlocks;
    } else {
      // The mask lets through only the "Ground" and "Block" layers, so a hit that is not a block
      // is ground.
      ++count.lyingOnGround;
    }
  }
  return count;
}

// Plain values copied out of a terrain, so that PrintSaved can still name the figures after Finish
// without touching the level.
struct TerrainSummary {
  std::string name;
  int blocks;
  int mined;
};

std::vector<TerrainSummary> Terrains(const Engine::Scene& level) {
  std::vector<TerrainSummary> summaries;
  for (const MiningTerrain* terrain : level.FindObjectsOfType<MiningTerrain>()) {
    summaries.push_back({terrain->Name(), terrain->NumberOfBlocks(), MinedRecords(*terrain)});
  }
  return summaries;
}

void PrintTerrains(const Engine::Scene& level, const char* when) {
  for (const MiningTerrain* terrain : level.FindObjectsOfType<MiningTerrain>()) {
    std::printf("  %s: %d blocks, %d mined %s; visible rows %zu, live blocks %zu\n",
                terrain->Name().c_str(), terrain->NumberOfBlocks(), MinedRecords(*terrain), when,
                terrain->VisibleRows().size(), terrain->LiveBlockCount());
  }
}

void PrintOutcome(SimRunner& runner) {
  const Engine::Scene& level = runner.Level();
  const Lodestride::LevelView& view = runner.Bot().View();
  const Engine::Vector3 at = view.MinerPosition();
  std::printf("after %lld frames (%s game seconds), the miner at (%s, %s), %s coins:\n",
              static_cast<long long>(runner.Frames()),
              FormatGeneral(static_cast<float>(runner.GameSeconds())).c_str(), FormatGeneral(at.x).c_str(),
              FormatGeneral(at.z).c_str(), Big(view.Coins()).c_str());
  std::printf("  %d swings, %d sales\n", runner.Bot().Swings(), runner.Bot().Sales());
  // Covers only the pieces out in the level; the number on the miner's back comes from the bot's
  // view, because CountPieces skips collected ones.
  const PieceCount pieces = CountPieces(level);
  std::printf("  ore pieces: %d carried on the miner's back (capacity %d), %d lying on the ground, "
              "%d lying on blocks, %d lying over nothing, %d still falling\n",
              view.Carried(), view.Capacity(), pieces.lyingOnGround, pieces.lyingOnBlocks,
              pieces.lyingOverNothing, pieces.stillFalling);
  // Without a pool instance the whole line is left out.
  if (const auto* pool = QuilResources::QuilUtils::ObjectPool::Instance()) {
    std::printf("  pool (prepared + made later because it ran dry):");
    for (const auto& definition : pool->objects) {
      std::printf(" %s %d + %d;", definition.id.c_str(), definition.qty, definition.instantiations);
    }
    std::printf("\n");
  }
}

void PrintSaved(const std::vector<TerrainSummary>& summaries) {
  std::printf("saved to %s:\n", Engine::Prefs::BackendDescription().c_str());
  for (const TerrainSummary& summary : summaries) {
    // SaveSystem reads by this key; the StoreKey form is only printed, to show the name under
    // which the store holds it.
    const std::string key = Lodestride::SaveKeys::TerrainStates(summary.name);
    std::printf("  '%s': %zu characters, the stages of %d blocks, %d of them mined\n",
                Lodestride::SaveSystem::StoreKey(key).c_str(),
                Lodestride::SaveSystem::GetString(key).size(), summary.blocks, summary.mined);
  }
  std::printf("run again with the same --save-dir to continue from these stages\n");
}

// Prints the terrains before and after the run, so the two lists can be compared. Returns 1 when
// the runner reports problems at the start or the store cannot be written, and 0 otherwise.
int Play(const CommandLine& line) {
  std::printf("lodestride: headless run on %s\n", line.sim.content.c_str());
  SimRunner runner(line.sim);
  // Nothing of the runner's level or content is used before Start has come back without problems.
  if (!NoProblems(runner.Start())) return 1;
  PrintEconomy(runner.Content().Economy());
  std::printf("level %s: %zu terrains, saves in %s\n", SimRunner::kLevel,
              runner.Level().FindObjectsOfType<MiningTerrain>().size(), Engine::Prefs::BackendDescription().c_str());
  PrintTerrains(runner.Level(), "at start");
  std::printf("the autoplay bot holds the joystick\n");
  runner.Play(line.frames);
  PrintOutcome(runner);
  PrintTerrains(runner.Level(), "now");
  // Taken before Finish, while the terrains still show the state the run ended in.
  const std::vector<TerrainSummary> summaries = Terrains(runner.Level());
  // PrintSaved comes only after this succeeds, since it tells the user that the stages are stored
  // and can be continued from.
  if (!runner.Finish()) {
    std::fprintf(stderr, "lodestride: the store could not be written to %s\n",
                 Engine::Prefs::BackendDescription().c_str());
    return 1;
  }
  PrintSaved(summaries);
  return 0;
}

// ---- sim -------------------------------------------------------------------------------------

/// The sim's audio log when asked for one; false, with the reason printed, when FILE cannot be
/// written, before anything else of the run is.
bool OpenAudioLog(const CommandLine& line, std::optional<Lodestride::AudioLog>& log) {
  // No log asked for counts as success and leaves `log` empty; Sim then sets no sound callback and
  // has nothing to close.
  if (line.audioLog.empty()) return true;
  std::string error;
  log = Lodestride::AudioLog::Open(line.audioLog, error);
  if (!log) std::fprintf(stderr, "lodestride: %s\n", error.c_str());
  return log.has_value();
}

int Sim(const CommandLine& line) {
  // A steady clock is not moved by changes to the system time. The span it measures takes in
  // loading, playing, saving and closing the log.
  const auto wallStart = std::chrono::steady_clock::now();
  // Declared before the runner and so destroyed after it: the runner's onSound callback holds a
  // reference to this variable.
  std::optional<Lodestride::AudioLog> audioLog;
  if (!OpenAudioLog(line, audioLog)) return 1;
  SimRunner runner(line.sim);
  runner.onProgress = [](const std::string& progress) { std::fprintf(stderr, "sim: %s\n", progress.c_str()); };
  // Set before Start, like onProgress, so that sounds started while the level comes up are logged
  // too.
  if (audioLog) runner.onSound = [&audioLog](const Engine::OneShot& shot) { audioLog->Write(shot); };
  if (!NoProblems(runner.Start())) return 1;
  // Adding 0.5 before the cast cuts off the fraction rounds to the nearest frame. At 60 frames a
  // second, 0.0125 minutes are 45 frames, even if the product comes out a hair below 45.
  runner.Play(static_cast<int64_t>(line.minutes * SimRunner::kFramesPerMinute + 0.5));
  // A failed save ends the command here, before any report is printed.
  if (!runner.Finish()) {
    std::fprintf(stderr, "lodestride: the store could not be written to %s\n",
                 Engine::Prefs::BackendDescription().c_str());
    return 1;
  }
  std::string logError;
  // Closed only after the run is finished, because Write has no file left to use afterwards. An
  // incomplete log fails the command and holds back the report, although the game itself has been
  // saved by then.
  if (audioLog && !audioLog->Close(logError)) {
    std::fprintf(stderr, "lodestride: %s\n", logError.c_str());
    return 1;
  }
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
  // Goes to stderr like the progress lines, so the JSON on stdout can be piped straight into
  // another program.
  std::fprintf(stderr, "sim: %.0f game seconds in %.2f s of wall time\n", runner.GameSeconds(), wall);
  const std::string report = line.report == CommandLine::Report::Json ? runner.Report().Json() : runner.Report().Text();
  std::fputs(report.c_str(), stdout);
  return 0;
}

// ---- check -----------------------------------------------------------------------------------

int Check(const CommandLine& line) {
  // Works on the content alone: no runner, no bot and no saves are involved.
  Lodestride::GameContent content;
  if (!NoProblems(content.Check(line.sim.content))) return 1;
  std::printf("%s: no errors\n", line.sim.content.c_str());
  return 0;
}

/// `--help` or `-h` anywhere on the line: the usage, on stdout, as a success.
bool AsksForHelp(const std::vector<std::string>& args) {
  for (const std::string& arg : args) {
    if (arg == "--help" || arg == "-h") return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  // Leaves out argv[0], the program's own name, so the first argument is the command.
  const std::vector<std::string> args(argv + 1, argv + argc);
  // Asked before parsing, so a line with a mistake in it, such as an unknown option followed by
  // --help, still prints the usage and returns 0.
  if (AsksForHelp(args)) {
    std::fputs(Lodestride::kUsage, stdout);
    return 0;
  }
  const Lodestride::ParsedCommandLine parsed = Lodestride::ParseCommandLine(args);
  if (!parsed.line) {
    std::fprintf(stderr, "lodestride: %s\n%s", parsed.error.c_str(), Lodestride::kUsage);
    // A line that cannot be parsed returns 2, which a script can tell from the 1 of a command that
    // ran and failed.
    return 2;
  }
  Engine::Log::SetEcho(true);
  // Done before any command is chosen, so each of them starts with the component types known.
  Lodestride::RegisterGameComponents();
  const CommandLine& line = *parsed.line;
  if (line.command == "play") return Play(line);
  if (line.command == "sim") return Sim(line);
  // Whatever is neither "play" nor "sim" ends up here. The parser has to refuse unknown commands,
  // and a new command needs its own test above this line.
  return Check(line);
}
