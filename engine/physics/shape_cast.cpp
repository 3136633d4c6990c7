/*
 * Finds where a ray or swept sphere first meets a shape by casting a ray at the shape grown by the
 * sphere's radius. Round shapes go to RayRound, which takes the nearest entry into a cylinder side
 * and two cap spheres. Boxes go to SweepBox, which works in the box's frame and keeps the nearest
 * entry among slabs and, for a sphere, edge capsules. The direction must have unit length, since
 * the round formulas leave out its square and the parameter is read as a distance.
 */
#include "engine/physics/shape_cast.h"

#include <cmath>

namespace Engine {
namespace {

constexpr float kTiny = 1e-12f;

float Component(Vector3 v, int i) { return i == 0 ? v.x : (i == 1 ? v.y : v.z); }

void SetComponent(Vector3& v, int i, float value) {
  if (i == 0) {
    v.x = value;
  } else if (i == 1) {
    v.y = value;
  } else {
    v.z = value;
  }
}

Vector3 UnitAxis(int i, float sign) {
  Vector3 axis;
  SetComponent(axis, i, sign);
  return axis;
}

/// Entering distance of a ray into a sphere whose outside holds the origin.
std::optional<float> RaySphere(Vector3 origin, Vector3 direction, Vector3 center, float radius) {
  // Solves t² + 2bt + c = 0 and takes the smaller root. From 5 away, straight at a sphere of
  // radius 1: b = -5, c = 24, the discriminant is 1 and t = 4.
  const Vector3 oc = origin - center;
  const float b = Vector3::Dot(oc, direction);
  const float c = Vector3::Dot(oc, oc) - radius * radius;
  const float discriminant = b * b - c;
  if (discriminant < 0.0f) return std::nullopt;
  const float t = -b - std::sqrt(discriminant);
  if (t < 0.0f) return std::nullopt;
  return t;
}

/// Entering distance into the side of the capsule's cylinder, within the segment's span.
std::optional<float> RayCylinderSide(Vector3 origin, Vector3 direction, Vector3 a, Vector3 b,
                                     float radius) {
  const Vector3 ba = b - a;
  const Vector3 oa = origin - a;
  const float baba = Vector3::Dot(ba, ba);
  const float bard = Vector3::Dot(ba, direction);
  const float baoa = Vector3::Dot(ba, oa);
  const float rdoa = Vector3::Dot(direction, oa);
  const float oaoa = Vector3::Dot(oa, oa);
  const float qa = baba - bard * bard;
  // A segment without length, or a ray parallel to it, never enters through the side; the cap
  // spheres cover both cases.
  if (baba <= kTiny || qa <= kTiny) return std::nullopt;
  const float qb = baba * rdoa - baoa * bard;
  const float qc = baba * oaoa - baoa * baoa - radius * radius * baba;
  const float h = qb * qb - qa * qc;
  if (h < 0.0f) return std::nullopt;
  const float t = (-qb - std::sqrt(h)) / qa;
  // Position along the segment scaled by its length, so 0 to baba spans both ends; hits beyond
  // that belong to the caps.
  const float along = baoa + t * bard;
  if (t < 0.0f || along < 0.0f || along > baba) return std::nullopt;
  return t;
}

std::optional<CastHit> RayRound(Vector3 origin, Vector3 direction, float maxDistance, Vector3 a,
                                Vector3 b, float radius) {
  if (radius <= 0.0f) return std::nullopt;
  const float inside2 = (origin - ClosestOnSegment(a, b, origin)).SqrMagnitude();
  if (inside2 <= radius * radius) return std::nullopt;
  std::optional<float> best = RayCylinderSide(origin, direction, a, b, radius);
  for (Vector3 cap : {a, b}) {
    const std::optional<float> t = RaySphere(origin, direction, cap, radius);
    // With the origin outside the whole capsule, the earliest entry into any part is the entry
    // into the whole.
    if (t && (!best || *t < *best)) best = t;
  }
  if (!best || *best > maxDistance) return std::nullopt;
  const Vector3 point = origin + direction * *best;
  return CastHit{*best, (point - ClosestOnSegment(a, b, point)).Normalized()};
}

/// Ray into a local axis-aligned box; nothing when the origin is inside.
std::optional<CastHit> RaySlab(Vector3 p, Vector3 d, Vector3 half, float maxDistance) {
  float enter = -INFINITY;
  float exit = INFINITY;
  Vector3 normal;
  for (int i = 0; i < 3; ++i) {
    const float pi = Component(p, i);
    const float di = Component(d, i);
    const float hi = Component(half, i);
    if (std::fabs(di) <= kTiny) {
      if (std::fabs(pi) > hi) return std::nullopt;
      continue;
    }
    const float t1 = (-hi - pi) / di;
    const float t2 = (hi - pi) / di;
    const float near = std::fmin(t1, t2);
    // The last axis to be entered is where the ray meets the box, so its face gives the normal.
    // With half extents 1, p.x = -5 and d.x = 1, x gives enter 4, exit 6 and a normal along -x.
    if (near > enter) {
      enter = near;
      normal = UnitAxis(i, di > 0.0f ? -1.0f : 1.0f);
    }
    exit = std::fmin(exit, std::fmax(t1, t2));
  }
  // A negative entry covers both an origin inside and a box behind it.
  if (enter < 0.0f || enter > exit || enter > maxDistance) return std::nullopt;
  return CastHit{enter, normal};
}

void KeepNearer(std::optional<CastHit>& best, const std::optional<CastHit>& candidate) {
  if (candidate && (!best || candidate->distance < best->distance)) best = candidate;
}

std::optional<CastHit> SweepBox(const OrientedBox& box, Vector3 origin, Vector3 direction,
                                float radius, float maxDistance) {
  const Vector3 p = box.ToLocal(origin);
  const Vector3 d = box.ToLocalDirection(direction);
  const Vector3 e = box.halfExtents;
  std::optional<CastHit> best;
  // Without a radius the three slabs are the same box, so one is enough.
  for (int i = 0; i < (radius > 0.0f ? 3 : 1); ++i) {
    Vector3 slab = e;
    SetComponent(slab, i, Component(e, i) + radius);
    KeepNearer(best, RaySlab(p, d, slab, maxDistance));
  }
  if (radius > 0.0f) {
    for (int axis = 0; axis < 3; ++axis) {
      for (float sb : {-1.0f, 1.0f}) {
        for (float sc : {-1.0f, 1.0f}) {
          Vector3 start;
          // The two signs pick one of the four edges parallel to `axis`; its capsule rounds the
          // edge and, by its caps, the corners that the slabs leave open.
          SetComponent(start, (axis + 1) % 3, sb * Component(e, (axis + 1) % 3));
          SetComponent(start, (axis + 2) % 3, sc * Component(e, (axis + 2) % 3));
          Vector3 end = start;
          SetComponent(start, axis, -Component(e, axis));
          SetComponent(end, axis, Component(e, axis));
          KeepNearer(best, RayRound(p, d, maxDistance, start, end, radius));
        }
      }
    }
  }
  if (best) best->normal = box.ToWorldDirection(best->normal);
  return best;
}

}  // namespace

std::optional<CastHit> SweepSphere(const Shape& shape, Vector3 origin, Vector3 direction,
                                   float radius, float maxDistance) {
  if (shape.IsBox()) return SweepBox(shape.box, origin, direction, radius, maxDistance);
  const RoundSegment& round = shape.round;
  return RayRound(origin, direction, maxDistance, round.start, round.end, round.radius + radius);
}

}  // namespace Engine
