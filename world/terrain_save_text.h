// Reading the texts a terrain saves its block stages in, each indexed in one pass so a terrain of
// a million blocks loads in time proportional to its text.
//
// Grid format: "[x;y;stage]" per block, no separators. The entry of cell (x, y) is the first
// occurrence of "[x;y;" in the text (x and y written as plain decimals); it runs to the next
// "]" and its stage is the text after the last ";" before that "]". An entry with no closing "]"
// gives no stage. Unrelated text is harmless: only exact occurrences of the cell prefix count.
// A cell with no entry at all (a text cut short) stands as its diagram has it, intact; the
// terrain reports it and keeps the text aside (mining_terrain_saves.cpp).
//
// Position map (a developer-made text asset): "Name=" then "(x, y, z);column,row|" per
// hand-placed block. Older per-block save: "(x, y, z);stage;hp;ores|" per block.
//
// Stages read with '.' or ',' as separator; only finite numbers count, clamped to [0, 4].
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Lodestride {

/// A saved stage text as a stage: finite numbers only, clamped to [0, 4].
std::optional<float> ReadSavedStage(std::string_view text);

/// The stages of a grid-format text, by cell.
class GridSaveIndex {
 public:
  /// Indexes `text` for the cells 0 <= x < width, 0 <= y < height; `records` (how many cells
  /// will be asked for) picks a dense table or a hash table, whichever is smaller.
  GridSaveIndex(std::string_view text, int width, int height, size_t records);

  /// The stage of the cell's entry; absent when it has none or its stage does not read.
  std::optional<float> StageAt(int x, int y) const;
  /// The text has an entry for the cell, whether or not its stage reads.
  bool HasEntry(int x, int y) const;
  /// Cells whose entry was found but whose stage does not read.
  int UnreadableEntries() const { return unreadable_; }

 private:
  float& Cell(int x, int y);
  const float* FindCell(int x, int y) const;
  void Resolve(std::string_view stageText);

  int width_;
  int height_;
  bool dense_;
  std::vector<float> denseCells_;
  std::unordered_map<uint64_t, float> sparseCells_;
  std::vector<std::pair<int, int>> pending_;
  int unreadable_ = 0;
};

/// A position map: the terrain name before the first "=" and, by cell, the position text of the
/// first entry that names the cell.
class PositionMapIndex {
 public:
  explicit PositionMapIndex(std::string map);

  /// False when the map has no "=" (it names no terrain and maps nothing).
  bool HasName() const { return nameEnd_ != std::string::npos; }
  std::string_view Name() const;
  /// The position text of the first ";column,row|" entry: from the closest "|" before it, or
  /// from the "=" when it is the first entry.
  std::optional<std::string_view> PositionOf(int column, int row) const;
  /// Length of the longest position text, so an older save need index no longer ones.
  size_t LongestPosition() const { return longest_; }

 private:
  std::string map_;
  size_t nameEnd_;
  std::unordered_map<uint64_t, std::pair<size_t, size_t>> positions_;
  size_t longest_ = 0;
};

/// An older per-block save: the stage of the entry at the first occurrence of a position text.
class OlderSaveIndex {
 public:
  /// Indexes every "(...)" group of `text` up to `longestPosition` characters.
  OlderSaveIndex(std::string text, size_t longestPosition);

  /// The second ";" field of the entry that starts at the first occurrence of `position` and
  /// ends before the next "|"; absent when there is no such occurrence or the field does not read.
  std::optional<float> StageOf(std::string_view position) const;

 private:
  struct Entry {
    size_t start;
    size_t end;
  };
  std::optional<Entry> FirstOccurrence(std::string_view position) const;

  std::string text_;
  std::unordered_map<std::string_view, Entry> groups_;
};

}  // namespace Lodestride
