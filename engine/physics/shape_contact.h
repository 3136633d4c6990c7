// Whether two shapes touch, and how far one must move to leave the other.
//
// Round against round and round against box go through closest points (exact, see shape.h);
// when a round segment reaches inside a box, and for box against box, the separating-axis test
// gives the shortest way out (box faces, and for two boxes also the nine edge pairs).
#pragma once

#include <optional>

#include "engine/physics/shape.h"

namespace Engine {

struct Contact {
  /// Unit direction in which the moving shape leaves the fixed one.
  Vector3 normal;
  /// How far it must move along `normal`; 0 when the shapes only touch.
  float depth = 0.0f;
};

/// The contact of `moving` with `fixed`, or nothing when they are apart. Touching counts.
std::optional<Contact> Penetration(const Shape& moving, const Shape& fixed);

inline bool Overlaps(const Shape& a, const Shape& b) { return Penetration(a, b).has_value(); }

}  // namespace Engine
