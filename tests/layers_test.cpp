// The house's layers: every folder of the engine and the game may include only folders below it,
// so nothing runs back up and no two folders need each other. The order is the one the README's
// map of the code draws; a test names every include that breaks it, with its file and line.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

/// Lowest first: a folder may include its own headers and those of folders before it.
const std::vector<std::string> kLayers = {
    "engine/core", "engine/physics", "engine/store", "engine/anim", "engine/ui", "engine/platform",
    "engine/view", "engine/content", "foundation",  "data",        "feedback",  "ui/screens",
    "world",       "miner",          "economy",     "level",       "museum",       "monetization",
    "feedback/audio", "ui",          "analytics",   "autoplay",    "app",
};

struct Include {
  std::string file;
  int line = 0;
  std::string target;
};

/// The layer folder a repository path lies in ("engine/view" for "engine/view/camera.h"): the
/// deepest listed folder that holds it, so "ui/screens/screen_ui.h" is in "ui/screens", not "ui".
std::optional<std::string> LayerOf(const std::string& path) {
  std::optional<std::string> found;
  for (const std::string& layer : kLayers) {
    if (path.rfind(layer + "/", 0) == 0 && (!found || layer.size() > found->size())) found = layer;
  }
  return found;
}

int Rank(const std::string& layer) {
  return static_cast<int>(std::find(kLayers.begin(), kLayers.end(), layer) - kLayers.begin());
}

/// The path of a `#include "path"` line, or nothing for any other line.
std::optional<std::string> QuotedInclude(const std::string& line) {
  const size_t hash = line.find_first_not_of(" \t");
  if (hash == std::string::npos || line[hash] != '#') return std::nullopt;
  const size_t word = line.find_first_not_of(" \t", hash + 1);
  if (word == std::string::npos || line.compare(word, 7, "include") != 0) return std::nullopt;
  const size_t open = line.find_first_not_of(" \t", word + 7);
  if (open == std::string::npos || line[open] != '"') return std::nullopt;
  const size_t close = line.find('"', open + 1);
  if (close == std::string::npos) return std::nullopt;
  return line.substr(open + 1, close - open - 1);
}

std::vector<Include> IncludesBelow(const fs::path& root, const std::string& folder) {
  std::vector<Include> found;
  for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
    const std::string extension = entry.path().extension().string();
    if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp")) continue;
    std::ifstream in(entry.path());
    std::string text;
    for (int number = 1; std::getline(in, text); ++number) {
      if (const std::optional<std::string> target = QuotedInclude(text)) {
        found.push_back({fs::relative(entry.path(), root).string(), number, *target});
      }
    }
  }
  return found;
}

/// Why `include` breaks the layers, or nothing when it keeps them.
std::optional<std::string> Breach(const Include& include) {
  const std::string from = *LayerOf(include.file);
  const std::optional<std::string> to = LayerOf(include.target);
  if (!to) return from + " includes \"" + include.target + "\", which lies in no layer";
  if (*to == from || Rank(*to) < Rank(from)) return std::nullopt;
  return from + " includes " + *to + " (\"" + include.target + "\"), a layer above it";
}

TEST(Layers, EveryIncludeOfTheEngineAndTheGamePointsDown) {
  const fs::path root = LODESTRIDE_SOURCE_DIR;
  int checked = 0;
  for (const std::string& layer : kLayers) {
    ASSERT_TRUE(fs::is_directory(root / layer)) << layer << " is listed but missing";
    for (const Include& include : IncludesBelow(root, layer)) {
      ++checked;
      if (const std::optional<std::string> breach = Breach(include)) {
        ADD_FAILURE() << include.file << ":" << include.line << ": " << *breach;
      }
    }
  }
  EXPECT_GT(checked, 500) << "the tree was not read";
}

// The rule itself, on made-up includes: the real tree passes only if this catches a breach.
TEST(Layers, AnIncludeThatRunsBackUpOrLeavesTheLayersIsNamed) {
  struct Case {
    Include include;
    bool breaks;
  };
  const Case cases[] = {
      {{"world/mining_terrain.cpp", 9, "miner/miner.h"}, true},
      {{"engine/ui/ui_image.h", 8, "engine/view/render_assets.h"}, true},
      {{"economy/building.cpp", 3, "tests/support/probe.h"}, true},
      {{"miner/miner.cpp", 4, "world/miner_events.h"}, false},
      {{"world/zone.cpp", 1, "world/zone.h"}, false},
      {{"ui/screens/screen_ui.cpp", 5, "ui/currency_hud.h"}, true},
      {{"ui/currency_hud.cpp", 5, "ui/screens/screen_ui.h"}, false},
      {{"feedback/audio/lodestride_audios.cpp", 4, "miner/miner.h"}, false},
      {{"feedback/haptics_button.cpp", 3, "feedback/audio/sound_button.h"}, true},
      {{"app/main.cpp", 2, "engine/core/log.h"}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Breach(c.include).has_value(), c.breaks) << c.include.file << " -> " << c.include.target;
  }
}

}  // namespace
