// The broad phase: a uniform grid of cubic cells over the colliders' world bounds, so that a
// query or a contact search looks only at what is near it, whatever the size of the world.
//
// A collider is one of five kinds by what it is to contacts: solid without a body (blocks, the
// ground), solid of a kinematic body, solid of a dynamic body, trigger without a body, trigger
// of a body. It is listed in every cell its bounds touch, solid colliders and triggers apart, so
// that a piece looking only for trigger volumes skips every block; each listing carries the
// collider's kind and layer, so a search for some kinds and layers (pushing a body out looks
// only at what holds bodies back, on the layers it meets) passes over the others without looking
// at the colliders themselves. The grid counts the layers of each kind, so a search for layers
// that no collider of its kinds is on walks no cell at all. One that would cover more than
// kMaxCellsPerCollider cells (the ground, a zone's volume) is kept in a short list that every
// search looks at instead. Cells are found through an open-addressing table keyed by the cell's
// coordinates; cells are never removed, so a world that was visited once costs no allocation
// again. A search may hand the same collider more than once: callers mark what they saw.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/physics/shape.h"

namespace Engine {

class ColliderGrid {
 public:
  static constexpr int kMaxCellsPerCollider = 64;
  /// What a collider is to contacts.
  enum Kind : int {
    kFixedSolid,
    kKinematicSolid,
    kDynamicSolid,
    kLooseTrigger,
    kBodyTrigger,
    kKindCount
  };
  /// Which kinds a search looks at (bits).
  static constexpr unsigned Bit(Kind kind) { return 1u << kind; }
  static constexpr unsigned kSolids =
      1u << kFixedSolid | 1u << kKinematicSolid | 1u << kDynamicSolid;
  static constexpr unsigned kTriggers = 1u << kLooseTrigger | 1u << kBodyTrigger;
  static constexpr unsigned kAll = kSolids | kTriggers;
  /// What holds a dynamic body back.
  static constexpr unsigned kObstacles = 1u << kFixedSolid | 1u << kKinematicSolid;
  /// Colliders with a body.
  static constexpr unsigned kWithBody =
      1u << kKinematicSolid | 1u << kDynamicSolid | 1u << kBodyTrigger;

  explicit ColliderGrid(float cellSize);

  float CellSize() const { return cellSize_; }
  /// Empties the grid and takes a new cell size; callers insert their colliders again.
  void Reset(float cellSize);

  void Insert(int id, const Bounds& bounds, Kind kind, int layer);
  /// Moves a listed collider (or gives it another kind or layer); costs nothing more when its
  /// cells, kind and layer stay the same.
  void Move(int id, const Bounds& bounds, Kind kind, int layer);
  void Remove(int id);

  /// Cells that `bounds` touches (for choosing between the grid and a plain scan).
  int64_t CellCount(const Bounds& bounds) const;
  /// Bounds of everything ever listed (only grows): rays are clipped to it.
  const Bounds& Extent() const { return extent_; }
  bool Empty() const { return !hasExtent_; }

  /// Calls visit(id) for the colliders of the kinds `kinds` on the layers of `layers` (a mask)
  /// in the cells that `bounds` touches; when those are more than `maxCells` it visits nothing
  /// and answers false (a plain scan is then cheaper).
  template <class Visit>
  bool VisitBounds(const Bounds& bounds, unsigned kinds, int layers, int64_t maxCells,
                   Visit&& visit) const {
    const Filter filter = FilterFor(kinds, layers);
    if (filter.kinds == 0) return true;
    const CellRange range = RangeOf(bounds);
    if (range.Count() > maxCells) return false;
    VisitOversized(filter, visit);
    for (int x = range.x0; x <= range.x1; ++x) {
      for (int y = range.y0; y <= range.y1; ++y) {
        for (int z = range.z0; z <= range.z1; ++z) VisitCell(x, y, z, filter, visit);
      }
    }
    return true;
  }

  /// Walks the cells that the ray from `origin` along the unit `direction` crosses between the
  /// distances `from` and `to` (finite), nearest first, calling visit(id) for the colliders in
  /// them and in the cells up to `around` cells away from them (for swept spheres). Before each
  /// further cell it asks keepGoing(distance at which the ray enters that cell).
  template <class Visit, class KeepGoing>
  void VisitRay(Vector3 origin, Vector3 direction, float from, float to, int around, unsigned kinds,
                int layers, Visit&& visit, KeepGoing&& keepGoing) const {
    const Filter filter = FilterFor(kinds, layers);
    if (filter.kinds == 0) return;
    VisitOversized(filter, visit);
    RayWalk walk = StartWalk(origin, direction, from, to);
    for (int64_t left = walk.steps; left > 0; --left) {
      for (int x = walk.cell[0] - around; x <= walk.cell[0] + around; ++x) {
        for (int y = walk.cell[1] - around; y <= walk.cell[1] + around; ++y) {
          for (int z = walk.cell[2] - around; z <= walk.cell[2] + around; ++z) {
            VisitCell(x, y, z, filter, visit);
          }
        }
      }
      const int axis = walk.NextAxis();
      const float enter = walk.next[axis];
      if (enter > to || !keepGoing(enter)) return;
      walk.cell[axis] += walk.step[axis];
      walk.next[axis] += walk.delta[axis];
    }
  }

 private:
  struct CellRange {
    int x0 = 0, y0 = 0, z0 = 0, x1 = -1, y1 = -1, z1 = -1;
    int64_t Count() const;
    bool operator==(const CellRange&) const = default;
  };
  struct Entry {
    CellRange range;
    bool listed = false;
    bool oversized = false;
    Kind kind = kFixedSolid;
    int layer = 0;
  };
  /// One collider in a cell, with its layer and its kind.
  struct Listing {
    int id;
    uint8_t layer;
    uint8_t kind;
  };
  /// Solid colliders (shelf 0) and triggers (shelf 1).
  struct Cell {
    std::vector<Listing> ids[2];
  };
  /// Which kinds and which layers a search looks at.
  struct Filter {
    unsigned kinds;
    uint32_t layers;
  };
  static constexpr unsigned kShelves[2] = {kSolids, kTriggers};
  static int ShelfOf(Kind kind) { return (Bit(kind) & kTriggers) != 0 ? 1 : 0; }
  struct RayWalk {
    int cell[3];
    int step[3];
    float next[3];
    float delta[3];
    int64_t steps = 0;
    int NextAxis() const;
  };

  int CellOf(float coordinate) const;
  CellRange RangeOf(const Bounds& bounds) const;
  static uint64_t Key(int x, int y, int z);
  /// Index into cells_, or -1.
  int Find(uint64_t key) const;
  int FindOrAdd(uint64_t key);
  void Grow();
  void AddToCells(int id, const Entry& entry);
  void RemoveFromCells(int id, const Entry& entry);
  RayWalk StartWalk(Vector3 origin, Vector3 direction, float from, float to) const;
  /// `kinds` and `layers`, or no kind when no collider of those kinds is on those layers.
  Filter FilterFor(unsigned kinds, int layers) const;
  void Count(const Entry& entry, int change);
  static Listing ListingOf(int id, const Entry& entry);

  template <class Visit>
  static void VisitList(const std::vector<Listing>& listings, unsigned kinds, bool everyKind,
                        uint32_t layers, Visit& visit) {
    for (const Listing& listing : listings) {
      if (((layers >> listing.layer) & 1u) == 0) continue;
      if (everyKind || ((kinds >> listing.kind) & 1u) != 0) visit(listing.id);
    }
  }
  template <class Visit>
  static void VisitShelves(const std::vector<Listing> (&shelves)[2], const Filter& filter,
                           Visit& visit) {
    for (int shelf = 0; shelf < 2; ++shelf) {
      const unsigned kinds = filter.kinds & kShelves[shelf];
      if (kinds == 0) continue;
      VisitList(shelves[shelf], kinds, kinds == kShelves[shelf], filter.layers, visit);
    }
  }
  template <class Visit>
  void VisitCell(int x, int y, int z, const Filter& filter, Visit& visit) const {
    const int cell = Find(Key(x, y, z));
    if (cell >= 0) VisitShelves(cells_[static_cast<size_t>(cell)].ids, filter, visit);
  }
  template <class Visit>
  void VisitOversized(const Filter& filter, Visit& visit) const {
    VisitShelves(oversized_, filter, visit);
  }

  float cellSize_;
  float inverseCellSize_;
  std::vector<Entry> entries_;
  /// Oversized solids (shelf 0) and triggers (shelf 1).
  std::vector<Listing> oversized_[2];
  /// How many colliders of each kind are on each layer, and those layers as a mask.
  std::array<std::array<int, 32>, kKindCount> layerCounts_{};
  std::array<uint32_t, kKindCount> layersIn_{};
  // Open addressing: keys_[slot] (kNoKey when free) -> slots_[slot], an index into cells_.
  std::vector<uint64_t> keys_;
  std::vector<int> slots_;
  std::vector<Cell> cells_;
  Bounds extent_;
  bool hasExtent_ = false;
};

}  // namespace Engine
