// The native `lodestride` command: the headless runner and the content tools.
//
//   lodestride play  [--content DIR] [--frames N]   run the shipped game headless, say what ran
//   lodestride check [DIR]                          list every content error; non-zero if any
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "app/game_components.h"
#include "data/economy_sheets.h"
#include "engine/content/content_library.h"
#include "engine/core/log.h"
#include "engine/core/number_text.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "foundation/giant_number_converter.h"
#include "foundation/object_pool.h"

namespace {

using Lodestride::GiantNumberConverter;

struct Options {
  std::string command;
  std::string content = "content";
  int frames = 600;
};

constexpr const char* kUsage =
    "usage: lodestride play [--content DIR] [--frames N]\n"
    "       lodestride check [DIR]\n";

std::optional<Options> Parse(const std::vector<std::string>& args) {
  Options options;
  if (args.empty()) return std::nullopt;
  options.command = args[0];
  if (options.command != "play" && options.command != "check") {
    std::fprintf(stderr, "lodestride: unknown command '%s'\n", options.command.c_str());
    return std::nullopt;
  }
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const bool hasValue = i + 1 < args.size();
    if (arg == "--content" && hasValue) {
      options.content = args[++i];
    } else if (arg == "--frames" && hasValue) {
      const auto frames = Engine::NumberText::TryParseInt(args[++i]);
      if (!frames || *frames < 0) {
        std::fprintf(stderr, "lodestride: --frames needs a whole number of 0 or more, not '%s'\n",
                     args[i].c_str());
        return std::nullopt;
      }
      options.frames = *frames;
    } else if (options.command == "check" && i == 1 && arg.rfind("--", 0) != 0) {
      options.content = arg;
    } else {
      std::fprintf(stderr, "lodestride: unexpected argument '%s'%s\n", arg.c_str(),
                   hasValue ? "" : " (or it lacks its value)");
      return std::nullopt;
    }
  }
  return options;
}

std::optional<Lodestride::DataHolder> LoadEconomy(const std::string& content) {
  Lodestride::EconomySheets::Result loaded = Lodestride::EconomySheets::Load(content);
  for (const std::string& error : loaded.errors) std::fprintf(stderr, "%s\n", error.c_str());
  return std::move(loaded.dataHolder);
}

void PrintEconomy(const Lodestride::DataHolder& economy) {
  std::printf("economy: %zu ores, %zu pickaxe levels, %zu stack levels, %zu idle-miner levels\n",
              economy.oreTable.definitionsDictionary.size(), economy.pickaxeTable.upgrades.size(),
              economy.stackCapacityTable.upgrades.size(),
              economy.idleMinerTable.idleMinerDefinitions.size());
  for (const auto& [name, ore] : economy.oreTable.definitionsDictionary) {
    std::printf("  %s: %s hit points, %d pieces per block, %s coins a piece\n", name.c_str(),
                GiantNumberConverter::ConvertGiantNumber(ore.blockHp).c_str(), ore.blockOreWorth,
                GiantNumberConverter::ConvertGiantNumber(ore.price).c_str());
  }
  for (int level : {1, 10, 30, 60}) {
    std::printf("  pickaxe level %d: damage %s for %s coins; stack level %d holds %d for %s\n",
                level,
                GiantNumberConverter::ConvertGiantNumber(economy.pickaxeTable.GetLevelDamage(level)).c_str(),
                GiantNumberConverter::ConvertGiantNumber(economy.pickaxeTable.GetLevelPrice(level)).c_str(),
                level, economy.stackCapacityTable.GetLevelCapacity(level),
                GiantNumberConverter::ConvertGiantNumber(economy.stackCapacityTable.GetLevelPrice(level)).c_str());
  }
}

// Until the mining world exists the level is a pool of ore pieces taken and returned each frame,
// which exercises the frame loop, routines and the pool on the shipped economy.
void RunLevel(int frames) {
  Engine::Scene templates{"Templates", Engine::Scene::Mode::Dormant};
  Engine::SceneObject& ore = templates.CreateObject("BaseOre");
  Engine::Scene level{"Mine"};
  level.MakeActive();
  level.BeginLoad();
  auto& pool = level.CreateObject("ObjectPool").AddComponent<QuilResources::QuilUtils::ObjectPool>();
  pool.objects = {{"BaseOre", &ore, 8, 0}};
  level.FinishLoad();
  std::vector<Engine::SceneObject*> pieces;
  for (int frame = 0; frame < frames; ++frame) {
    if (frame % 30 == 0) {
      for (Engine::SceneObject* piece : pieces) piece->SetActive(false);
      pieces.clear();
      for (int i = 0; i < 3 + frame % 7; ++i) {
        pieces.push_back(QuilResources::QuilUtils::ObjectPool::GetObject("BaseOre", {1.0f * i, 0, 0}));
      }
    }
    level.Frame(1.0f / 60.0f);
  }
  std::printf("level %s: %d frames, %s game seconds, %zu ore pieces out, %zu idle, %d made beyond the prepared\n",
              level.Name().c_str(), frames,
              Engine::NumberText::FormatGeneral(static_cast<float>(Engine::Time::GameTime())).c_str(),
              pieces.size(), pool.IdleCount("BaseOre"), pool.Definition("BaseOre")->instantiations);
}

int Play(const Options& options) {
  std::printf("lodestride: headless run on %s\n", options.content.c_str());
  const auto economy = LoadEconomy(options.content);
  if (!economy) return 1;
  PrintEconomy(*economy);
  RunLevel(options.frames);
  return 0;
}

int Check(const Options& options) {
  const bool economyGood = LoadEconomy(options.content).has_value();
  const std::vector<std::string> errors = Engine::CheckContent(options.content);
  for (const std::string& error : errors) std::fprintf(stderr, "%s\n", error.c_str());
  if (!economyGood || !errors.empty()) return 1;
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
