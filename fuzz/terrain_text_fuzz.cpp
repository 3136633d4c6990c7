// The texts a terrain saves its blocks in (world/terrain_save_text.h), each compared with a slow
// reading of the format done here, straight from its description: for the grid text ("-v2"),
// every cell of a box; for an older save, every cell a position map names and that position's
// entry. Any difference stops the run.
//
// An input is three bytes, then the text: the box's width and height (each byte mod 41) and the
// number of records the terrain asks for (the last byte), which picks the index's dense or hashed
// table. The whole text is read as a grid text; up to its first line break it is also a position
// map, the rest the older save the map points into.
#include <cmath>
#include <optional>
#include <string>

#include "engine/core/number_text.h"
#include "fuzz/fuzz_support.h"
#include "world/terrain_save_text.h"

namespace {

using Lodestride::GridSaveIndex;
using Lodestride::OlderSaveIndex;
using Lodestride::PositionMapIndex;

constexpr int kLargestSide = 40;
constexpr int kFirstMapCell = -3;
constexpr int kLastMapCell = 12;

// "Stages read with '.' or ',' as separator; only finite numbers count, clamped to [0, 4]."
std::optional<float> Stage(std::string_view text) {
  const std::optional<float> number = Engine::NumberText::TryParseFloat(text);
  if (!number || !std::isfinite(*number)) return std::nullopt;
  return std::fmin(std::fmax(*number, 0.0f), 4.0f);
}

std::string Shown(const std::optional<float>& stage) {
  return stage ? Engine::NumberText::FormatPersisted(*stage) : std::string("no stage");
}

struct GridEntry {
  bool found = false;
  std::optional<float> stage;
};

// The first "[x;y;" of the text, to the next "]"; the stage is what follows the last ";" before it.
GridEntry SlowGridEntry(std::string_view text, int x, int y) {
  const std::string prefix = "[" + std::to_string(x) + ";" + std::to_string(y) + ";";
  const size_t at = text.find(prefix);
  if (at == std::string_view::npos) return {};
  const size_t close = text.find(']', at);
  if (close == std::string_view::npos) return {true, std::nullopt};
  const size_t semicolon = text.rfind(';', close);
  return {true, Stage(text.substr(semicolon + 1, close - semicolon - 1))};
}

void CompareGrid(std::string_view text, int width, int height, size_t records) {
  const GridSaveIndex index(text, width, height, records);
  int unreadable = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const GridEntry slow = SlowGridEntry(text, x, y);
      const std::string cell = "cell " + std::to_string(x) + "," + std::to_string(y);
      FUZZ_EXPECT(index.HasEntry(x, y) == slow.found, cell + (slow.found ? " has an entry" : " has none"));
      FUZZ_EXPECT(index.StageAt(x, y) == slow.stage,
                  cell + ": " + Shown(index.StageAt(x, y)) + ", the slow reading " + Shown(slow.stage));
      if (slow.found && !slow.stage) ++unreadable;
    }
  }
  FUZZ_EXPECT(index.UnreadableEntries() == unreadable, std::to_string(index.UnreadableEntries()) +
                                                           " unreadable entries, the slow reading " +
                                                           std::to_string(unreadable));
  for (const auto& [x, y] : {std::pair{-1, 0}, {0, -1}, {width, 0}, {0, height}}) {
    FUZZ_EXPECT(!index.HasEntry(x, y) && !index.StageAt(x, y), "a cell outside the box has an entry");
  }
}

// The first ";column,row|" after the "=", from the closest "|" before it (or the "=").
std::optional<std::string_view> SlowPosition(std::string_view map, int column, int row) {
  const size_t nameEnd = map.find('=');
  const std::string entry = ";" + std::to_string(column) + "," + std::to_string(row) + "|";
  for (size_t at = map.find(entry); at != std::string_view::npos; at = map.find(entry, at + 1)) {
    const size_t pipe = at == 0 ? std::string_view::npos : map.rfind('|', at - 1);
    const size_t start = pipe != std::string_view::npos ? pipe + 1 : nameEnd + 1;
    if (start <= at) return map.substr(start, at - start);
  }
  return std::nullopt;
}

// The second ";" field of the entry from the position's first occurrence to the next "|".
std::optional<float> SlowOlderStage(std::string_view save, std::string_view position) {
  const size_t start = save.find(position);
  if (start == std::string_view::npos) return std::nullopt;
  const size_t end = save.find('|', start);
  const std::string_view entry = save.substr(start, end == std::string_view::npos ? end : end - start);
  const size_t first = entry.find(';');
  if (first == std::string_view::npos) return std::nullopt;
  const size_t second = entry.find(';', first + 1);
  return Stage(entry.substr(first + 1, second == std::string_view::npos ? second : second - first - 1));
}

void CompareOlderSave(std::string_view map, std::string_view save) {
  const PositionMapIndex index{std::string(map)};
  FUZZ_EXPECT(index.HasName() == (map.find('=') != std::string_view::npos), "the map's name is misread");
  if (!index.HasName()) return;
  const OlderSaveIndex older{std::string(save), index.LongestPosition()};
  for (int row = kFirstMapCell; row <= kLastMapCell; ++row) {
    for (int column = kFirstMapCell; column <= kLastMapCell; ++column) {
      const std::optional<std::string_view> position = index.PositionOf(column, row);
      const std::optional<std::string_view> slow = SlowPosition(map, column, row);
      const std::string cell = "map cell " + std::to_string(column) + "," + std::to_string(row);
      FUZZ_EXPECT(position == slow, cell + ": \"" + std::string(position.value_or("none")) +
                                        "\", the slow reading \"" + std::string(slow.value_or("none")) + "\"");
      if (!position) continue;
      FUZZ_EXPECT(older.StageOf(*position) == SlowOlderStage(save, *position),
                  cell + " at \"" + std::string(*position) + "\": " + Shown(older.StageOf(*position)) +
                      ", the slow reading " + Shown(SlowOlderStage(save, *position)));
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  const int width = data[0] % (kLargestSide + 1);
  const int height = data[1] % (kLargestSide + 1);
  const size_t records = data[2];
  const std::string_view text = Fuzz::Text(data + 3, size - 3);
  CompareGrid(text, width, height, records);
  const size_t lineBreak = text.find('\n');
  if (lineBreak != std::string_view::npos) CompareOlderSave(text.substr(0, lineBreak), text.substr(lineBreak + 1));
  return 0;
}
