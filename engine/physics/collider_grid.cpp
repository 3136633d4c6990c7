/*
 * Keeps colliders findable by place by rounding their world bounds to integer cells and listing
 * each id in the cells it touches. Insert stores the range, kind and layer it listed an id under,
 * and Remove reads them back to find the same lists, so a change to any of them goes through Move.
 * The cells are reached by hashing a packed coordinate key into a table of indices, which
 * FindOrAdd fills and Find only reads. StartWalk prepares the state with which VisitRay steps from
 * cell to cell.
 */
#include "engine/physics/collider_grid.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace Engine {
namespace {

// No real key equals this: Key fills only the low 63 bits, so the top bit is set here alone.
constexpr uint64_t kNoKey = ~uint64_t{0};
// Cell coordinates are packed in 21 bits each.
constexpr int kCellLimit = (1 << 20) - 1;
constexpr float kTiny = 1e-12f;

// The table takes only the low bits of the result, while a raw key holds z there; without mixing,
// cells that differ only in x or y would all start at the same slot.
uint64_t Mix(uint64_t key) {
  key ^= key >> 30;
  key *= 0xbf58476d1ce4e5b9ull;
  key ^= key >> 27;
  key *= 0x94d049bb133111ebull;
  return key ^ (key >> 31);
}

float Component(Vector3 v, int i) { return i == 0 ? v.x : (i == 1 ? v.y : v.z); }

uint32_t LayerBit(int layer) { return 1u << static_cast<unsigned>(layer); }

}  // namespace

ColliderGrid::ColliderGrid(float cellSize)
    : cellSize_(cellSize), inverseCellSize_(1.0f / cellSize) {}

// Both ends are inclusive, so a default range (0 to -1) counts as empty. At the clamp limits an
// axis spans 2097151 cells, and the cube of that still fits in 63 bits.
int64_t ColliderGrid::CellRange::Count() const {
  if (x1 < x0 || y1 < y0 || z1 < z0) return 0;
  return int64_t{x1 - x0 + 1} * int64_t{y1 - y0 + 1} * int64_t{z1 - z0 + 1};
}

// On a tie the lower axis wins, so a ray through an edge steps one axis at a time and also visits
// the cell between.
int ColliderGrid::RayWalk::NextAxis() const {
  int axis = 0;
  if (next[1] < next[axis]) axis = 1;
  if (next[2] < next[axis]) axis = 2;
  return axis;
}

void ColliderGrid::Reset(float cellSize) {
  cellSize_ = cellSize;
  inverseCellSize_ = 1.0f / cellSize;
  entries_.clear();
  for (std::vector<Listing>& listings : oversized_) listings.clear();
  layerCounts_ = {};
  layersIn_ = {};
  keys_.clear();
  slots_.clear();
  cells_.clear();
  extent_ = {};
  hasExtent_ = false;
}

// With cells of size 2, -3 scales to -1.5, truncates to -1 and is corrected to -2. The limits are
// tested before the cast because converting an out-of-range float to int is undefined.
int ColliderGrid::CellOf(float coordinate) const {
  const float scaled = coordinate * inverseCellSize_;
  // NaN fails both comparisons and lands on the lowest cell.
  if (!(scaled > -static_cast<float>(kCellLimit))) return -kCellLimit;
  if (scaled >= static_cast<float>(kCellLimit)) return kCellLimit;
  // Rounding down without floor(), which is a library call on plain x86-64.
  const int truncated = static_cast<int>(scaled);
  return static_cast<float>(truncated) > scaled ? truncated - 1 : truncated;
}

ColliderGrid::CellRange ColliderGrid::RangeOf(const Bounds& b) const {
  return {CellOf(b.min.x), CellOf(b.min.y), CellOf(b.min.z),
          CellOf(b.max.x), CellOf(b.max.y), CellOf(b.max.z)};
}

int64_t ColliderGrid::CellCount(const Bounds& bounds) const { return RangeOf(bounds).Count(); }

uint64_t ColliderGrid::Key(int x, int y, int z) {
  const auto pack = [](int c) {
    // Shifts -1048575..1048575 to 1..2097151, which fits 21 bits without a sign. Clamping matters
    // for rays, whose `around` cells can lie past the limit.
    return static_cast<uint64_t>(std::clamp(c, -kCellLimit, kCellLimit) + kCellLimit + 1);
  };
  return (pack(x) << 42) | (pack(y) << 21) | pack(z);
}

int ColliderGrid::Find(uint64_t key) const {
  if (keys_.empty()) return -1;
  const size_t mask = keys_.size() - 1;
  // Ends because FindOrAdd keeps at least half the slots free, so a probe always meets a free one.
  for (size_t slot = Mix(key) & mask;; slot = (slot + 1) & mask) {
    if (keys_[slot] == key) return slots_[slot];
    if (keys_[slot] == kNoKey) return -1;
  }
}

int ColliderGrid::FindOrAdd(uint64_t key) {
  // Grows before the mask is taken, since growing changes it. With 64 slots the 33rd cell triggers
  // it: 33 * 2 > 64.
  if ((cells_.size() + 1) * 2 > keys_.size()) Grow();
  const size_t mask = keys_.size() - 1;
  size_t slot = Mix(key) & mask;
  while (keys_[slot] != kNoKey) {
    if (keys_[slot] == key) return slots_[slot];
    slot = (slot + 1) & mask;
  }
  keys_[slot] = key;
  slots_[slot] = static_cast<int>(cells_.size());
  cells_.emplace_back();
  return slots_[slot];
}

void ColliderGrid::Grow() {
  std::vector<uint64_t> oldKeys = std::move(keys_);
  std::vector<int> oldSlots = std::move(slots_);
  // Stays a power of two, as masking with capacity - 1 requires.
  const size_t capacity = std::max<size_t>(64, oldKeys.size() * 2);
  keys_.assign(capacity, kNoKey);
  slots_.assign(capacity, -1);
  for (size_t i = 0; i < oldKeys.size(); ++i) {
    if (oldKeys[i] == kNoKey) continue;
    size_t slot = Mix(oldKeys[i]) & (capacity - 1);
    while (keys_[slot] != kNoKey) slot = (slot + 1) & (capacity - 1);
    keys_[slot] = oldKeys[i];
    // Only the slot moves; the index into cells_ stays valid.
    slots_[slot] = oldSlots[i];
  }
}

void ColliderGrid::AddToCells(int id, const Entry& entry) {
  const Listing listing = ListingOf(id, entry);
  const CellRange& r = entry.range;
  for (int x = r.x0; x <= r.x1; ++x) {
    for (int y = r.y0; y <= r.y1; ++y) {
      for (int z = r.z0; z <= r.z1; ++z) {
        const int cell = FindOrAdd(Key(x, y, z));
        cells_[static_cast<size_t>(cell)].ids[ShelfOf(entry.kind)].push_back(listing);
      }
    }
  }
}

void ColliderGrid::RemoveFromCells(int id, const Entry& entry) {
  const CellRange& r = entry.range;
  for (int x = r.x0; x <= r.x1; ++x) {
    for (int y = r.y0; y <= r.y1; ++y) {
      for (int z = r.z0; z <= r.z1; ++z) {
        const int cell = Find(Key(x, y, z));
        if (cell < 0) continue;
        std::vector<Listing>& ids = cells_[static_cast<size_t>(cell)].ids[ShelfOf(entry.kind)];
        // The last listing fills the gap, so removal shifts nothing but the order within a cell is
        // not kept.
        const auto it = std::find_if(ids.begin(), ids.end(),
                                     [id](const Listing& listing) { return listing.id == id; });
        if (it == ids.end()) continue;
        *it = ids.back();
        ids.pop_back();
      }
    }
  }
}

ColliderGrid::Listing ColliderGrid::ListingOf(int id, const Entry& entry) {
  return {id, static_cast<uint8_t>(entry.layer), static_cast<uint8_t>(entry.kind)};
}

// `layer` must be 0..31: it indexes the counts and is the shift for the mask. The bit is cleared
// only when the last collider of that kind leaves the layer.
void ColliderGrid::Count(const Entry& entry, int change) {
  int& count = layerCounts_[entry.kind][static_cast<size_t>(entry.layer)];
  count += change;
  const uint32_t bit = LayerBit(entry.layer);
  uint32_t& layers = layersIn_[entry.kind];
  layers = count > 0 ? (layers | bit) : (layers & ~bit);
}

ColliderGrid::Filter ColliderGrid::FilterFor(unsigned kinds, int layers) const {
  uint32_t present = 0;
  for (unsigned kind = 0; kind < kKindCount; ++kind) {
    if ((kinds & (1u << kind)) != 0) present |= layersIn_[kind];
  }
  const uint32_t wanted = static_cast<uint32_t>(layers);
  // Zero kinds tells VisitBounds and VisitRay to stop before touching any cell.
  return {(present & wanted) != 0 ? kinds : 0u, wanted};
}

// The id must not be listed at the time, or its old listings would stay behind. A range of 4 x 4 x
// 4 cells, exactly 64, still goes into cells.
void ColliderGrid::Insert(int id, const Bounds& bounds, Kind kind, int layer) {
  if (static_cast<size_t>(id) >= entries_.size()) entries_.resize(static_cast<size_t>(id) + 1);
  Entry& entry = entries_[static_cast<size_t>(id)];
  entry.range = RangeOf(bounds);
  entry.oversized = entry.range.Count() > kMaxCellsPerCollider;
  entry.kind = kind;
  entry.layer = layer;
  entry.listed = true;
  Count(entry, 1);
  if (entry.oversized) {
    oversized_[ShelfOf(kind)].push_back(ListingOf(id, entry));
  } else {
    AddToCells(id, entry);
  }
  extent_ = hasExtent_ ? extent_.Union(bounds) : bounds;
  hasExtent_ = true;
}

void ColliderGrid::Move(int id, const Bounds& bounds, Kind kind, int layer) {
  const Entry& entry = entries_[static_cast<size_t>(id)];
  const CellRange range = RangeOf(bounds);
  const bool oversized = range.Count() > kMaxCellsPerCollider;
  if (range == entry.range && oversized == entry.oversized && kind == entry.kind &&
      layer == entry.layer) {
    // Bounds can shift within the same cells and still reach past the old extent.
    extent_ = extent_.Union(bounds);
    return;
  }
  Remove(id);
  Insert(id, bounds, kind, layer);
}

void ColliderGrid::Remove(int id) {
  Entry& entry = entries_[static_cast<size_t>(id)];
  // Makes a second removal harmless; otherwise the layer counts would drop twice.
  if (!entry.listed) return;
  entry.listed = false;
  Count(entry, -1);
  if (entry.oversized) {
    std::erase_if(oversized_[ShelfOf(entry.kind)],
                  [id](const Listing& listing) { return listing.id == id; });
  } else {
    RemoveFromCells(id, entry);
  }
}

ColliderGrid::RayWalk ColliderGrid::StartWalk(Vector3 origin, Vector3 direction, float from,
                                              float to) const {
  RayWalk walk{};
  const Vector3 start = origin + direction * from;
  const Vector3 end = origin + direction * to;
  // One step for the starting cell and one spare, plus the cells crossed per axis: from (0,0,0) to
  // (2,1,0) gives 5. This bounds the walk even if rounding keeps `next` from passing `to`.
  walk.steps = 2;
  for (int i = 0; i < 3; ++i) {
    const float s = Component(start, i);
    const float d = Component(direction, i);
    walk.cell[i] = CellOf(s);
    walk.steps += std::abs(int64_t{CellOf(Component(end, i))} - walk.cell[i]);
    if (std::fabs(d) <= kTiny) {
      walk.step[i] = 0;
      // An infinite distance keeps NextAxis from choosing an axis along which the ray does not
      // advance.
      walk.next[i] = INFINITY;
      walk.delta[i] = INFINITY;
      continue;
    }
    walk.step[i] = d > 0.0f ? 1 : -1;
    // The face the ray leaves through: the upper one going up, the lower one going down. With
    // cells of 2, s = 3, d = 0.5 and from = 0, the cell is 1, the face is at 4, `next` is 2 and
    // `delta` is 4.
    const float boundary = static_cast<float>(walk.cell[i] + (d > 0.0f ? 1 : 0)) * cellSize_;
    walk.next[i] = from + (boundary - s) / d;
    walk.delta[i] = cellSize_ / std::fabs(d);
  }
  return walk;
}

}  // namespace Engine
