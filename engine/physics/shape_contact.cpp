/*
 * Measures how deep a moving shape is in a fixed one and which way leads out. Penetration picks a
 * test by kind: round shapes compare closest points with their radii, boxes look for a separating
 * axis, and a round core that reaches a box falls back to the box's axes. Normals have unit length
 * and lead the moving shape away from the fixed one, and depth is a distance along them.
 */
#include "engine/physics/shape_contact.h"

#include <array>
#include <cmath>

namespace Engine {
namespace {

// Below this, closest points give no usable direction and the separating axes decide.
constexpr float kCoreContact = 1e-6f;

float Component(Vector3 v, int i) { return i == 0 ? v.x : (i == 1 ? v.y : v.z); }

std::optional<Contact> RoundRound(const RoundSegment& moving, const RoundSegment& fixed) {
  const ClosestPair pair = ClosestBetweenSegments(moving.start, moving.end, fixed.start, fixed.end);
  const Vector3 delta = pair.first - pair.second;
  const float reach = moving.radius + fixed.radius;
  const float distance2 = delta.SqrMagnitude();
  // Shapes that exactly touch still count, as a contact of depth 0.
  if (distance2 > reach * reach) return std::nullopt;
  const float distance = std::sqrt(distance2);
  // Centres on top of each other: leaving upward is what a piece on the ground would do.
  const Vector3 normal = distance > kCoreContact ? delta / distance : Vector3::Up();
  return Contact{normal, reach - distance};
}

/// Shortest way out along the box's axes for a round segment whose core reaches the box.
Contact WayOutAlongBoxAxes(const RoundSegment& round, const OrientedBox& box) {
  const Vector3 offset = (round.start + round.end) * 0.5f - box.center;
  const Vector3 span = round.end - round.start;
  Contact best{Vector3::Up(), INFINITY};
  for (int i = 0; i < 3; ++i) {
    const Vector3 axis = box.Axis(i);
    const float along = Vector3::Dot(offset, axis);
    const float reach = std::fabs(Vector3::Dot(span, axis)) * 0.5f + round.radius;
    // For a sphere of radius 0.5 placed 0.8 above the centre of a box with half extents 1, up
    // costs 0.5 + 1 - 0.8 = 0.7 and sideways 1.5, so it leaves upward.
    const float depth = reach + Component(box.halfExtents, i) - std::fabs(along);
    if (depth < best.depth) best = {along >= 0.0f ? axis : -axis, std::fmax(depth, 0.0f)};
  }
  return best;
}

std::optional<Contact> RoundBox(const RoundSegment& moving, const OrientedBox& fixed) {
  const ClosestPair pair = ClosestSegmentBox(moving.start, moving.end, fixed);
  const Vector3 delta = pair.first - pair.second;
  const float distance2 = delta.SqrMagnitude();
  if (distance2 > moving.radius * moving.radius) return std::nullopt;
  const float distance = std::sqrt(distance2);
  // With the core on or in the box, delta is too short to give a direction.
  if (distance <= kCoreContact) return WayOutAlongBoxAxes(moving, fixed);
  return Contact{delta / distance, moving.radius - distance};
}

std::optional<Contact> BoxBox(const OrientedBox& moving, const OrientedBox& fixed) {
  const std::array<Vector3, 3> a{moving.Axis(0), moving.Axis(1), moving.Axis(2)};
  const std::array<Vector3, 3> b{fixed.Axis(0), fixed.Axis(1), fixed.Axis(2)};
  const Vector3 offset = moving.center - fixed.center;
  Contact best{Vector3::Up(), INFINITY};
  // False when `axis` separates the boxes. Face axes come first and win ties.
  auto test = [&](Vector3 axis) {
    const float length2 = axis.SqrMagnitude();
    // Parallel edges have a cross product near zero, and the face axes already cover that case.
    if (length2 < 1e-10f) return true;
    axis = axis / std::sqrt(length2);
    float reach = 0.0f;
    for (int i = 0; i < 3; ++i) {
      reach += Component(moving.halfExtents, i) *
               std::fabs(Vector3::Dot(a[static_cast<size_t>(i)], axis));
      reach += Component(fixed.halfExtents, i) *
               std::fabs(Vector3::Dot(b[static_cast<size_t>(i)], axis));
    }
    const float along = Vector3::Dot(offset, axis);
    // Two unturned boxes with half extents 1, 1.5 apart on x: 2 - 1.5 = 0.5 there against 2 on y
    // and z, so x is the way out.
    const float depth = reach - std::fabs(along);
    if (depth < 0.0f) return false;
    if (depth < best.depth) best = {along >= 0.0f ? axis : -axis, depth};
    return true;
  };
  for (const Vector3& axis : a) {
    if (!test(axis)) return std::nullopt;
  }
  for (const Vector3& axis : b) {
    if (!test(axis)) return std::nullopt;
  }
  // Turned boxes can be apart edge to edge while every face axis still shows overlap, so the nine
  // edge pairs are tried too.
  for (const Vector3& edgeA : a) {
    for (const Vector3& edgeB : b) {
      if (!test(Vector3::Cross(edgeA, edgeB))) return std::nullopt;
    }
  }
  return best;
}

}  // namespace

std::optional<Contact> Penetration(const Shape& moving, const Shape& fixed) {
  if (!moving.IsBox() && !fixed.IsBox()) return RoundRound(moving.round, fixed.round);
  if (!moving.IsBox()) return RoundBox(moving.round, fixed.box);
  if (!fixed.IsBox()) {
    std::optional<Contact> contact = RoundBox(fixed.round, moving.box);
    // RoundBox took the box as fixed, so its normal pushes the round shape; reversed, it pushes
    // the moving box.
    if (contact) contact->normal = -contact->normal;
    return contact;
  }
  return BoxBox(moving.box, fixed.box);
}

}  // namespace Engine
