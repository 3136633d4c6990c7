// World-space shapes that colliders turn into, and the closest-point helpers the casts and
// contacts are built from. Two kinds cover every collider: an oriented box, and a round segment
// (a segment swollen by a radius: a sphere when both ends meet, else a capsule).
#pragma once

#include "engine/core/math.h"

namespace Engine {

/// Axis-aligned bounds; touching bounds overlap.
struct Bounds {
  Vector3 min;
  Vector3 max;

  static Bounds Around(Vector3 center, Vector3 halfExtents);
  Vector3 Center() const { return (min + max) * 0.5f; }
  bool Overlaps(const Bounds& other) const;
  bool Contains(const Bounds& inner) const;
  Bounds Expanded(float margin) const;
  Bounds Union(const Bounds& other) const;
  bool operator==(const Bounds&) const = default;
};

struct OrientedBox {
  Vector3 center;
  Vector3 halfExtents;
  /// Unit axes of the box in world space (its local x, y and z), kept rather than its rotation:
  /// going into and out of the box's frame is then three dot products.
  Vector3 axes[3] = {Vector3::Right(), Vector3::Up(), Vector3::Forward()};

  Vector3 Axis(int i) const { return axes[i]; }
  Vector3 ToLocal(Vector3 world) const { return ToLocalDirection(world - center); }
  Vector3 ToLocalDirection(Vector3 d) const {
    return {Vector3::Dot(d, axes[0]), Vector3::Dot(d, axes[1]), Vector3::Dot(d, axes[2])};
  }
  Vector3 ToWorldDirection(Vector3 local) const {
    return axes[0] * local.x + axes[1] * local.y + axes[2] * local.z;
  }
};

struct RoundSegment {
  Vector3 start;
  Vector3 end;
  float radius = 0.0f;
};

struct Shape {
  enum class Kind { Box, Round };

  Kind kind = Kind::Round;
  OrientedBox box;
  RoundSegment round;

  static Shape Box(Vector3 center, Vector3 halfExtents, Quaternion rotation);
  static Shape Sphere(Vector3 center, float radius);
  static Shape Capsule(Vector3 start, Vector3 end, float radius);

  bool IsBox() const { return kind == Kind::Box; }
  Bounds WorldBounds() const;
  Vector3 Center() const;
  /// Half the thinnest dimension: how far the shape may move in one go without tunnelling.
  float Thinness() const;
  Shape Translated(Vector3 offset) const;
};

/// Two points, one on each of two shapes, nearest to each other.
struct ClosestPair {
  Vector3 first;
  Vector3 second;
};

Vector3 ClosestOnSegment(Vector3 a, Vector3 b, Vector3 point);
ClosestPair ClosestBetweenSegments(Vector3 a0, Vector3 a1, Vector3 b0, Vector3 b1);
Vector3 ClosestOnBox(const OrientedBox& box, Vector3 point);
/// Exact: the squared distance from a segment to a box is piecewise quadratic along the segment,
/// so each piece between the points where the segment crosses a face plane is solved directly.
ClosestPair ClosestSegmentBox(Vector3 a, Vector3 b, const OrientedBox& box);

}  // namespace Engine
