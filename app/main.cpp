// The native `lodestride` command: the headless runner and the content tools.
//
//   lodestride play  [--content DIR] [--frames N] [--save-dir DIR]
//                    run the level "Mine" headless for N frames of 1/60 s (default 3600),
//                    say what ran, save on quit into DIR (default saves/play); a second run
//                    continues from the saved stages
//   lodestride check [DIR]    list every content error; non-zero if any
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/game_components.h"
#include "app/game_content.h"
#include "engine/core/log.h"
#include "engine/core/number_text.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/physics/layer_mask.h"
#include "engine/physics/physics.h"
#include "engine/platform/application.h"
#include "engine/platform/joystick.h"
#include "engine/store/file_prefs_backend.h"
#include "engine/store/prefs.h"
#include "foundation/giant_number_converter.h"
#include "foundation/object_pool.h"
#include "foundation/save_keys.h"
#include "foundation/save_system.h"
#include "miner/collectable_ore.h"
#include "miner/miner.h"
#include "world/mining_block.h"
#include "world/mining_terrain.h"

namespace {

namespace fs = std::filesystem;
using Engine::NumberText::FormatGeneral;
using Lodestride::GiantNumberConverter;
using Lodestride::MiningBlock;
using Lodestride::MiningTerrain;

constexpr float kFrameTime = 1.0f / 60.0f;
constexpr const char* kLevel = "Mine";

struct Options {
  std::string command;
  std::string content = "content";
  std::string saveDir = "saves/play";
  int frames = 3600;
};

constexpr const char* kUsage =
    "usage: lodestride play [--content DIR] [--frames N] [--save-dir DIR]\n"
    "       lodestride check [DIR]\n";

std::optional<Options> Parse(const std::vector<std::string>& args) {
  Options options;
  if (args.empty()) return std::nullopt;
  options.command = args[0];
  if (options.command != "play" && options.command != "check") {
    std::fprintf(stderr, "lodestride: unknown command '%s'\n", options.command.c_str());
    return std::nullopt;
  }
  const bool play = options.command == "play";
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const bool hasValue = i + 1 < args.size();
    if (arg == "--content" && hasValue) {
      options.content = args[++i];
    } else if (play && arg == "--save-dir" && hasValue) {
      options.saveDir = args[++i];
    } else if (play && arg == "--frames" && hasValue) {
      const auto frames = Engine::NumberText::TryParseInt(args[++i]);
      if (!frames || *frames < 0) {
        std::fprintf(stderr, "lodestride: --frames needs a whole number of 0 or more, not '%s'\n",
                     args[i].c_str());
        return std::nullopt;
      }
      options.frames = *frames;
    } else if (!play && i == 1 && arg.rfind("--", 0) != 0) {
      options.content = arg;
    } else {
      std::fprintf(stderr, "lodestride: unexpected argument '%s'%s\n", arg.c_str(),
                   hasValue ? "" : " (or it lacks its value)");
      return std::nullopt;
    }
  }
  return options;
}

/// Prints every problem; true when there was none.
bool NoProblems(const std::vector<std::string>& problems) {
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

// ---- The level ---------------------------------------------------------------------------------

int MinedRecords(const MiningTerrain& terrain) {
  int mined = 0;
  for (const Lodestride::TerrainRow& row : terrain.StatesByZ()) {
    for (const Lodestride::BlockState& record : row.states) {
      if (record.state >= MiningBlock::kMinedStage) ++mined;
    }
  }
  return mined;
}

/// Steers the level's miner through its joystick, as a player's thumb would, toward the nearest
/// live block; the miner does the rest (turning, swinging, striking). The autoplay bot will
/// replace this with a player that also sells and upgrades.
class ScriptedStick {
 public:
  ScriptedStick(Lodestride::Miner& miner, Engine::Joystick& stick) : miner_(miner), stick_(stick) {
    mined_ = MiningBlock::OnBlockMined.Subscribe([this](MiningBlock&) { ++blocksMined; });
    swung_ = Lodestride::Miner::OnMine.Subscribe([this] { ++swings; });
  }
  ~ScriptedStick() {
    MiningBlock::OnBlockMined.Unsubscribe(mined_);
    Lodestride::Miner::OnMine.Unsubscribe(swung_);
  }
  ScriptedStick(const ScriptedStick&) = delete;
  ScriptedStick& operator=(const ScriptedStick&) = delete;

  void Step(const Engine::Scene& level, const std::vector<MiningTerrain*>& terrains) {
    const Engine::Vector3 at = miner_.GetTransform().Position();
    Engine::Vector3 toward;
    float nearest = std::numeric_limits<float>::max();
    for (MiningBlock* block : level.FindObjectsOfType<MiningBlock>()) {
      const Engine::Vector3 offset = block->GetTransform().Position() - at;
      const float distance = std::hypot(offset.x, offset.z);
      if (distance < nearest) {
        nearest = distance;
        toward = offset;
      }
    }
    const float length = std::hypot(toward.x, toward.z);
    stick_.SetDirectFeed(length > 1e-4f ? Engine::Vector2{toward.x / length, toward.z / length}
                                        : Engine::Vector2{});
    size_t rows = 0;
    size_t live = 0;
    for (const MiningTerrain* terrain : terrains) {
      rows += terrain->VisibleRows().size();
      live += terrain->LiveBlockCount();
    }
    mostRows = std::max(mostRows, rows);
    mostLive = std::max(mostLive, live);
  }

  int swings = 0;
  int blocksMined = 0;
  size_t mostRows = 0;
  size_t mostLive = 0;

 private:
  Lodestride::Miner& miner_;
  Engine::Joystick& stick_;
  Engine::EventToken mined_ = 0;
  Engine::EventToken swung_ = 0;
};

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
    if (piece->collected) continue;  // flying to the back or carried there
    if (!piece->onGround) {
      ++count.stillFalling;
      continue;
    }
    const auto below = Engine::Physics::Raycast(piece->GetTransform().Position(), {0.0f, -1.0f, 0.0f}, 1.0f,
                                                surfaces, Engine::QueryTriggerInteraction::Ignore);
    if (!below) {
      ++count.lyingOverNothing;
    } else if (below->collider->Owner().Layer() == blockLayer) {
      ++count.lyingOnBlocks;
    } else {
      ++count.lyingOnGround;
    }
  }
  return count;
}

void PrintTerrains(const std::vector<MiningTerrain*>& terrains, const char* when) {
  for (const MiningTerrain* terrain : terrains) {
    std::printf("  %s: %d blocks, %d mined %s; visible rows %zu, live blocks %zu\n",
                terrain->Name().c_str(), terrain->NumberOfBlocks(), MinedRecords(*terrain), when,
                terrain->VisibleRows().size(), terrain->LiveBlockCount());
  }
}

void PrintOutcome(const ScriptedStick& stick, const Lodestride::Miner& miner,
                  const Engine::Scene& level, int frames) {
  const Engine::Vector3 at = miner.GetTransform().Position();
  std::printf("after %d frames (%s game seconds), the miner at (%s, %s):\n", frames,
              FormatGeneral(static_cast<float>(Engine::Time::GameTime())).c_str(),
              FormatGeneral(at.x).c_str(), FormatGeneral(at.z).c_str());
  std::printf("  rows visible at most %zu at once, live blocks at most %zu at once\n",
              stick.mostRows, stick.mostLive);
  std::printf("  %d swings, %d blocks mined\n", stick.swings, stick.blocksMined);
  const PieceCount pieces = CountPieces(level);
  std::printf("  ore pieces: %d carried on the miner's back (capacity %d, nothing sells them yet), "
              "%d lying on the ground, %d lying on blocks, %d lying over nothing, %d still falling\n",
              miner.BlocksCollected(), miner.currentCapacity, pieces.lyingOnGround,
              pieces.lyingOnBlocks, pieces.lyingOverNothing, pieces.stillFalling);
  if (const auto* pool = QuilResources::QuilUtils::ObjectPool::Instance()) {
    std::printf("  pool (prepared + made later because it ran dry):");
    for (const auto& definition : pool->objects) {
      std::printf(" %s %d + %d;", definition.id.c_str(), definition.qty, definition.instantiations);
    }
    std::printf("\n");
  }
}

/// Where the level's store lives; nothing when the folder cannot be made.
std::optional<fs::path> OpenSaves(const std::string& saveDir) {
  std::error_code error;
  fs::create_directories(saveDir, error);
  if (error) {
    std::fprintf(stderr, "lodestride: cannot make the save folder '%s': %s\n", saveDir.c_str(),
                 error.message().c_str());
    return std::nullopt;
  }
  fs::path file = fs::path(saveDir) / "prefs.json";
  Engine::Prefs::UseBackend(std::make_unique<Engine::FilePrefsBackend>(file));
  return file;
}

struct TerrainSummary {
  std::string name;
  int blocks;
  int mined;
};

/// Ends the session: quitting destroys the level, whose terrains save their stages, and writes
/// the store. The summary is taken first, while the terrains still exist.
bool SaveAndQuit(Engine::Scene& level, const std::vector<MiningTerrain*>& terrains,
                 const fs::path& file) {
  std::vector<TerrainSummary> summaries;
  for (const MiningTerrain* terrain : terrains) {
    summaries.push_back({terrain->Name(), terrain->NumberOfBlocks(), MinedRecords(*terrain)});
  }
  Engine::Application::Quit(level);
  // Quit saves; a failed save keeps the changes, and this reports and tries once more.
  if (!Engine::Prefs::Save()) {
    std::fprintf(stderr, "lodestride: the store could not be written to %s\n", file.string().c_str());
    return false;
  }
  std::printf("saved to %s:\n", file.string().c_str());
  for (const TerrainSummary& summary : summaries) {
    const std::string key = Lodestride::SaveKeys::TerrainStates(summary.name);
    std::printf("  '%s': %zu characters, the stages of %d blocks, %d of them mined\n",
                Lodestride::SaveSystem::StoreKey(key).c_str(),
                Lodestride::SaveSystem::GetString(key).size(), summary.blocks, summary.mined);
  }
  std::printf("run again with the same --save-dir to continue from these stages\n");
  return true;
}

int RunLevel(Lodestride::GameContent& content, const Options& options) {
  const std::optional<fs::path> saves = OpenSaves(options.saveDir);
  if (!saves) return 1;
  Engine::Scene level{kLevel};
  level.MakeActive();
  if (!NoProblems(content.LoadScene(kLevel, level))) return 1;
  const std::vector<MiningTerrain*> terrains = level.FindObjectsOfType<MiningTerrain>();
  if (terrains.empty()) {
    std::fprintf(stderr, "lodestride: scene %s has no MiningTerrain to play\n", kLevel);
    return 1;
  }
  // Until zones exist, the runner loads the saved stages as a zone does at level start.
  for (MiningTerrain* terrain : terrains) terrain->LoadMiningTerrain();
  std::printf("level %s: %zu terrains, saves in %s\n", kLevel, terrains.size(),
              saves->string().c_str());
  PrintTerrains(terrains, "at start");
  Lodestride::Miner* miner = level.FindObjectOfType<Lodestride::Miner>();
  Engine::Joystick* stick = level.FindObjectOfType<Engine::Joystick>();
  if (miner == nullptr || stick == nullptr) {
    std::fprintf(stderr, "lodestride: scene %s needs a Miner and a Joystick to play\n", kLevel);
    return 1;
  }
  ScriptedStick thumb(*miner, *stick);
  std::printf("the joystick steers the miner toward the nearest live block\n");
  for (int frame = 0; frame < options.frames; ++frame) {
    thumb.Step(level, terrains);
    level.Frame(kFrameTime);
  }
  PrintOutcome(thumb, *miner, level, options.frames);
  PrintTerrains(terrains, "now");
  return SaveAndQuit(level, terrains, *saves) ? 0 : 1;
}

int Play(const Options& options) {
  std::printf("lodestride: headless run on %s\n", options.content.c_str());
  Lodestride::GameContent content;
  if (!NoProblems(content.Load(options.content))) return 1;
  PrintEconomy(content.Economy());
  return RunLevel(content, options);
}

int Check(const Options& options) {
  Lodestride::GameContent content;
  if (!NoProblems(content.Check(options.content))) return 1;
  std::printf("%s: no errors\n", options.content.c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::optional<Options> options = Parse(std::vector<std::string>(argv + 1, argv + argc));
  if (!options) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  Engine::Log::SetEcho(true);
  Lodestride::RegisterGameComponents();
  return options->command == "play" ? Play(*options) : Check(*options);
}
