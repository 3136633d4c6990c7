/*
 * Builds the two kinds of shape, measures them and finds closest points between points, segments
 * and boxes. The box work happens in the box's own frame, where the closest point is a clamp to
 * the half extents. ClosestSegmentBox cuts the segment with FacePlaneCrossings, lets BestOnPiece
 * solve each piece, keeps the nearest result and turns it back into world points. The functions
 * share no state and expect unit, perpendicular box axes.
 */
#include "engine/physics/shape.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace Engine {
namespace {

// Mostly held against squared lengths, so lengths under about 1e-6 count as zero and are not
// divided by.
constexpr float kTiny = 1e-12f;

float Component(Vector3 v, int i) { return i == 0 ? v.x : (i == 1 ? v.y : v.z); }

Vector3 Min(Vector3 a, Vector3 b) {
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)};
}
Vector3 Max(Vector3 a, Vector3 b) {
  return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)};
}

Vector3 ClampToExtents(Vector3 local, Vector3 e) {
  return {Clamp(local.x, -e.x, e.x), Clamp(local.y, -e.y, e.y), Clamp(local.z, -e.z, e.z)};
}

/// Parameters in [0, 1] where a local-space segment crosses one of the box's face planes, plus
/// both ends, sorted.
int FacePlaneCrossings(Vector3 p, Vector3 d, Vector3 e, std::array<float, 8>& ts) {
  ts[0] = 0.0f;
  ts[1] = 1.0f;
  int count = 2;
  for (int i = 0; i < 3; ++i) {
    const float di = Component(d, i);
    // A segment running along these planes has no crossing to find, and dividing by di would blow
    // up.
    if (std::fabs(di) <= kTiny) continue;
    for (float bound : {-Component(e, i), Component(e, i)}) {
      const float t = (bound - Component(p, i)) / di;
      // Crossings at the ends are left out since 0 and 1 are already listed; two per axis fit the
      // eight slots.
      if (t > 0.0f && t < 1.0f) ts[static_cast<size_t>(count++)] = t;
    }
  }
  // Insertion sort: at most eight values.
  for (int i = 1; i < count; ++i) {
    for (int k = i; k > 0 && ts[static_cast<size_t>(k)] < ts[static_cast<size_t>(k - 1)]; --k) {
      std::swap(ts[static_cast<size_t>(k)], ts[static_cast<size_t>(k - 1)]);
    }
  }
  return count;
}

/// Minimum of the squared box distance on [t0, t1], where every axis keeps one side of the box.
float BestOnPiece(Vector3 p, Vector3 d, Vector3 e, float t0, float t1) {
  // No face plane is crossed inside a piece, so the side its middle lies on holds for the whole
  // piece.
  const float mid = (t0 + t1) * 0.5f;
  float numerator = 0.0f;
  float denominator = 0.0f;
  for (int i = 0; i < 3; ++i) {
    const float pi = Component(p, i);
    const float di = Component(d, i);
    const float ei = Component(e, i);
    const float v = pi + di * mid;
    if (v >= -ei && v <= ei) continue;
    const float bound = v < -ei ? -ei : ei;
    // Sets the derivative of the summed squares to zero. With half extents 1, p (0, 4, 0) and d
    // (4, -4, 0), the piece from 0.25 to 0.75 is outside on x and y: 4 + 12 over 16 + 16 gives t =
    // 0.5, the point (2, 2, 0).
    numerator -= di * (pi - bound);
    denominator += di * di;
  }
  // A zero denominator means the distance does not change along the piece, so its start is as good
  // as any other point.
  return denominator > kTiny ? Clamp(numerator / denominator, t0, t1) : t0;
}

}  // namespace

Bounds Bounds::Around(Vector3 center, Vector3 halfExtents) {
  return {center - halfExtents, center + halfExtents};
}

bool Bounds::Overlaps(const Bounds& o) const {
  return min.x <= o.max.x && max.x >= o.min.x && min.y <= o.max.y && max.y >= o.min.y &&
         min.z <= o.max.z && max.z >= o.min.z;
}

bool Bounds::Contains(const Bounds& in) const {
  return min.x <= in.min.x && min.y <= in.min.y && min.z <= in.min.z && max.x >= in.max.x &&
         max.y >= in.max.y && max.z >= in.max.z;
}

Bounds Bounds::Expanded(float margin) const {
  const Vector3 m{margin, margin, margin};
  return {min - m, max + m};
}

Bounds Bounds::Union(const Bounds& o) const { return {Min(min, o.min), Max(max, o.max)}; }

Shape Shape::Box(Vector3 center, Vector3 halfExtents, Quaternion rotation) {
  Shape shape;
  shape.kind = Kind::Box;
  shape.box.center = center;
  shape.box.halfExtents = halfExtents;
  if (rotation != Quaternion::Identity()) {
    shape.box.axes[0] = rotation * Vector3::Right();
    shape.box.axes[1] = rotation * Vector3::Up();
    shape.box.axes[2] = rotation * Vector3::Forward();
  }
  return shape;
}

Shape Shape::Sphere(Vector3 center, float radius) { return Capsule(center, center, radius); }

Shape Shape::Capsule(Vector3 start, Vector3 end, float radius) {
  Shape shape;
  shape.kind = Kind::Round;
  shape.round = {start, end, radius};
  return shape;
}

Bounds Shape::WorldBounds() const {
  if (kind == Kind::Round) {
    const Vector3 r{round.radius, round.radius, round.radius};
    return {Min(round.start, round.end) - r, Max(round.start, round.end) + r};
  }
  const Vector3 e = box.halfExtents;
  const Vector3 ax = box.Axis(0) * e.x;
  const Vector3 ay = box.Axis(1) * e.y;
  const Vector3 az = box.Axis(2) * e.z;
  // Each turned axis adds its full reach: a box with half extents 1 turned 45° about y reaches
  // 0.707 + 0.707 = 1.414 along x.
  const Vector3 extent{std::fabs(ax.x) + std::fabs(ay.x) + std::fabs(az.x),
                       std::fabs(ax.y) + std::fabs(ay.y) + std::fabs(az.y),
                       std::fabs(ax.z) + std::fabs(ay.z) + std::fabs(az.z)};
  return Bounds::Around(box.center, extent);
}

Vector3 Shape::Center() const {
  return kind == Kind::Box ? box.center : (round.start + round.end) * 0.5f;
}

float Shape::Thinness() const {
  if (kind == Kind::Round) return round.radius;
  return std::min(box.halfExtents.x, std::min(box.halfExtents.y, box.halfExtents.z));
}

Shape Shape::Translated(Vector3 offset) const {
  Shape moved = *this;
  moved.box.center += offset;
  moved.round.start += offset;
  moved.round.end += offset;
  return moved;
}

Vector3 ClosestOnSegment(Vector3 a, Vector3 b, Vector3 point) {
  const Vector3 ab = b - a;
  const float length2 = Vector3::Dot(ab, ab);
  if (length2 <= kTiny) return a;
  return a + ab * Clamp01(Vector3::Dot(point - a, ab) / length2);
}

ClosestPair ClosestBetweenSegments(Vector3 a0, Vector3 a1, Vector3 b0, Vector3 b1) {
  const Vector3 d1 = a1 - a0;
  const Vector3 d2 = b1 - b0;
  const Vector3 r = a0 - b0;
  const float a = Vector3::Dot(d1, d1);
  const float e = Vector3::Dot(d2, d2);
  const float f = Vector3::Dot(d2, r);
  float s = 0.0f;
  float t = 0.0f;
  if (a <= kTiny && e <= kTiny) {
    // Two points.
  } else if (a <= kTiny) {
    t = Clamp01(f / e);
  } else {
    const float c = Vector3::Dot(d1, r);
    if (e <= kTiny) {
      s = Clamp01(-c / a);
    } else {
      const float b = Vector3::Dot(d1, d2);
      const float denominator = a * e - b * b;
      // Parallel segments can have many closest pairs; s = 0 picks a start and t is then solved
      // for it.
      s = denominator > kTiny ? Clamp01((b * f - c * e) / denominator) : 0.0f;
      t = (b * s + f) / e;
      if (t < 0.0f) {
        t = 0.0f;
        // Once t is held at an end, the old s no longer fits, so it is solved again for that end.
        s = Clamp01(-c / a);
      } else if (t > 1.0f) {
        t = 1.0f;
        s = Clamp01((b - c) / a);
      }
    }
  }
  return {a0 + d1 * s, b0 + d2 * t};
}

Vector3 ClosestOnBox(const OrientedBox& box, Vector3 point) {
  // A point inside the box is unchanged by the clamp and is its own closest point.
  const Vector3 local = ClampToExtents(box.ToLocal(point), box.halfExtents);
  return box.center + box.ToWorldDirection(local);
}

ClosestPair ClosestSegmentBox(Vector3 a, Vector3 b, const OrientedBox& box) {
  if (a == b) return {a, ClosestOnBox(box, a)};
  const Vector3 p = box.ToLocal(a);
  const Vector3 d = box.ToLocal(b) - p;
  const Vector3 e = box.halfExtents;
  std::array<float, 8> ts{};
  const int count = FacePlaneCrossings(p, d, e, ts);
  float bestT = 0.0f;
  // Negative until the first piece is measured.
  float bestDistance2 = -1.0f;
  for (int k = 0; k + 1 < count; ++k) {
    const float t = BestOnPiece(p, d, e, ts[k], ts[k + 1]);
    const Vector3 local = p + d * t;
    const float distance2 = (local - ClampToExtents(local, e)).SqrMagnitude();
    if (bestDistance2 < 0.0f || distance2 < bestDistance2) {
      bestDistance2 = distance2;
      bestT = t;
    }
  }
  // The box frame keeps lengths and ratios, so the parameter found in local space serves the world
  // segment as well.
  const Vector3 onSegment = a + (b - a) * bestT;
  return {onSegment, ClosestOnBox(box, onSegment)};
}

}  // namespace Engine
