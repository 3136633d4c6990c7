#include "world/terrain_save_text.h"

#include <climits>
#include <cmath>
#include <limits>

#include "engine/core/number_text.h"

namespace Lodestride {
namespace {

constexpr float kMinStage = 0.0f;
constexpr float kMaxStage = 4.0f;
// Cell markers of the grid index; stored stages are never negative.
const float kUnseen = std::numeric_limits<float>::quiet_NaN();
constexpr float kUnreadable = -1.0f;
constexpr float kClaimed = -2.0f;  // found, waiting for its closing "]"
// Sparse hashing pays off only when the cells asked for fill under a quarter of the box.
constexpr size_t kDenseFactor = 4;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A decimal exactly as std::to_string writes it (no leading zeros, "-" only before a non-zero
// number), starting at `pos`; answers the number and the position after it.
std::optional<std::pair<int, size_t>> CanonicalInt(std::string_view text, size_t pos,
                                                   bool allowNegative) {
  const bool negative = allowNegative && pos < text.size() && text[pos] == '-';
  if (negative) ++pos;
  if (pos >= text.size() || !IsDigit(text[pos])) return std::nullopt;
  if (text[pos] == '0') {
    if (negative) return std::nullopt;
    return std::make_pair(0, pos + 1);
  }
  int64_t value = 0;
  while (pos < text.size() && IsDigit(text[pos])) {
    value = value * 10 + (text[pos] - '0');
    if (value > INT_MAX) return std::nullopt;
    ++pos;
  }
  return std::make_pair(static_cast<int>(negative ? -value : value), pos);
}

uint64_t CellKey(int x, int y) {
  return static_cast<uint64_t>(static_cast<uint32_t>(y)) << 32 | static_cast<uint32_t>(x);
}

}  // namespace

std::optional<float> ReadSavedStage(std::string_view text) {
  // Intact and mined, most of any save, need no float parsing.
  if (text.size() == 1 && text[0] >= '0' && text[0] <= '4') return static_cast<float>(text[0] - '0');
  const std::optional<float> value = Engine::NumberText::TryParseFloat(text);
  if (!value || !std::isfinite(*value)) return std::nullopt;
  if (*value < kMinStage) return kMinStage;
  if (*value > kMaxStage) return kMaxStage;
  return *value;
}

// ---- Grid format -----------------------------------------------------------------------------

GridSaveIndex::GridSaveIndex(std::string_view text, int width, int height, size_t records)
    : width_(width), height_(height) {
  const size_t box = static_cast<size_t>(width > 0 ? width : 0) * static_cast<size_t>(height > 0 ? height : 0);
  dense_ = box <= records * kDenseFactor + 1024;
  if (dense_) denseCells_.assign(box, kUnseen);
  // One pass: "[x;y;" claims its cell when first seen; every claimed cell waits for the next "]",
  // whose stage is the text after the last ";" before it.
  size_t lastSemicolon = 0;
  for (size_t pos = 0; pos < text.size(); ++pos) {
    const char c = text[pos];
    if (c == ';') {
      lastSemicolon = pos;
    } else if (c == ']') {
      if (!pending_.empty()) Resolve(text.substr(lastSemicolon + 1, pos - lastSemicolon - 1));
    } else if (c == '[') {
      const auto x = CanonicalInt(text, pos + 1, false);
      if (!x || x->second >= text.size() || text[x->second] != ';') continue;
      const auto y = CanonicalInt(text, x->second + 1, false);
      if (!y || y->second >= text.size() || text[y->second] != ';') continue;
      if (x->first >= width_ || y->first >= height_) continue;
      float& cell = Cell(x->first, y->first);
      if (!std::isnan(cell)) continue;
      cell = kClaimed;
      pending_.emplace_back(x->first, y->first);
    }
  }
  // Entries cut off before their "]" give no stage.
  for (const auto& [x, y] : pending_) {
    Cell(x, y) = kUnreadable;
    ++unreadable_;
  }
  pending_.clear();
  pending_.shrink_to_fit();
}

void GridSaveIndex::Resolve(std::string_view stageText) {
  const std::optional<float> stage = ReadSavedStage(stageText);
  for (const auto& [x, y] : pending_) {
    Cell(x, y) = stage ? *stage : kUnreadable;
    if (!stage) ++unreadable_;
  }
  pending_.clear();
}

float& GridSaveIndex::Cell(int x, int y) {
  if (dense_) return denseCells_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)];
  return sparseCells_.try_emplace(CellKey(x, y), kUnseen).first->second;
}

const float* GridSaveIndex::FindCell(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return nullptr;
  if (dense_) return &denseCells_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)];
  const auto found = sparseCells_.find(CellKey(x, y));
  return found != sparseCells_.end() ? &found->second : nullptr;
}

std::optional<float> GridSaveIndex::StageAt(int x, int y) const {
  const float* cell = FindCell(x, y);
  if (cell == nullptr || std::isnan(*cell) || *cell < kMinStage) return std::nullopt;
  return *cell;
}

bool GridSaveIndex::HasEntry(int x, int y) const {
  const float* cell = FindCell(x, y);
  return cell != nullptr && !std::isnan(*cell);
}

// ---- Position map ----------------------------------------------------------------------------

PositionMapIndex::PositionMapIndex(std::string map) : map_(std::move(map)), nameEnd_(map_.find('=')) {
  if (!HasName()) return;
  const std::string_view text = map_;
  size_t lastPipe = std::string::npos;
  for (size_t pos = 0; pos < text.size(); ++pos) {
    if (text[pos] == '|') {
      lastPipe = pos;
      continue;
    }
    if (text[pos] != ';') continue;
    const auto column = CanonicalInt(text, pos + 1, true);
    if (!column || column->second >= text.size() || text[column->second] != ',') continue;
    const auto row = CanonicalInt(text, column->second + 1, true);
    if (!row || row->second >= text.size() || text[row->second] != '|') continue;
    const size_t start = lastPipe != std::string::npos ? lastPipe + 1 : nameEnd_ + 1;
    if (start > pos) continue;  // an entry before the "=" names no position
    const auto [entry, added] = positions_.try_emplace(CellKey(column->first, row->first), start, pos - start);
    if (added && entry->second.second > longest_) longest_ = entry->second.second;
  }
}

std::string_view PositionMapIndex::Name() const {
  return HasName() ? std::string_view(map_).substr(0, nameEnd_) : std::string_view();
}

std::optional<std::string_view> PositionMapIndex::PositionOf(int column, int row) const {
  const auto found = positions_.find(CellKey(column, row));
  if (found == positions_.end()) return std::nullopt;
  return std::string_view(map_).substr(found->second.first, found->second.second);
}

// ---- Older per-block save --------------------------------------------------------------------

OlderSaveIndex::OlderSaveIndex(std::string text, size_t longestPosition) : text_(std::move(text)) {
  // A position "(x, y, z)" can only occur from a "(" up to the first ")" after it; every group
  // short enough to be one is indexed with the end of its entry (the next "|").
  const std::string_view view = text_;
  std::vector<size_t> openGroups;
  std::vector<std::string_view> waitingForPipe;
  for (size_t pos = 0; pos < view.size(); ++pos) {
    const char c = view[pos];
    if (c == '(') {
      openGroups.push_back(pos);
    } else if (c == ')') {
      for (size_t start : openGroups) {
        const size_t length = pos - start + 1;
        if (length > longestPosition) continue;
        const std::string_view group = view.substr(start, length);
        if (groups_.try_emplace(group, Entry{start, view.size()}).second) waitingForPipe.push_back(group);
      }
      openGroups.clear();
    } else if (c == '|') {
      for (std::string_view group : waitingForPipe) groups_[group].end = pos;
      waitingForPipe.clear();
    }
  }
}

std::optional<OlderSaveIndex::Entry> OlderSaveIndex::FirstOccurrence(std::string_view position) const {
  const bool isGroup = position.size() >= 2 && position.front() == '(' &&
                       position.find(')') == position.size() - 1;
  if (isGroup) {
    const auto found = groups_.find(position);
    if (found == groups_.end()) return std::nullopt;
    return found->second;
  }
  // Positions of another shape (hand-edited maps) are searched for directly.
  const size_t start = text_.find(position);
  if (start == std::string::npos) return std::nullopt;
  const size_t end = text_.find('|', start);
  return Entry{start, end == std::string::npos ? text_.size() : end};
}

std::optional<float> OlderSaveIndex::StageOf(std::string_view position) const {
  const std::optional<Entry> entry = FirstOccurrence(position);
  if (!entry) return std::nullopt;
  const std::string_view text = std::string_view(text_).substr(entry->start, entry->end - entry->start);
  const size_t first = text.find(';');
  if (first == std::string_view::npos) return std::nullopt;
  const size_t second = text.find(';', first + 1);
  return ReadSavedStage(text.substr(first + 1, second == std::string_view::npos ? std::string_view::npos : second - first - 1));
}

}  // namespace Lodestride
