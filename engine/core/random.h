// The run's one source of random numbers. Seeded per run; every random draw of the game goes
// through it, so a seed replays a session exactly, natively and in WebAssembly alike.
#pragma once

#include <cstdint>

#include "engine/core/math.h"

namespace Engine {

class Random {
 public:
  static constexpr uint64_t kDefaultSeed = 20261222;

  static void InitState(uint64_t seed);
  static uint64_t Seed();
  /// Uniform in [0, 1).
  static float Value();
  /// Uniform in [min, max); answers min when max <= min.
  static float Range(float min, float max);
  /// Uniform whole number in [min, maxExclusive); answers min when the range is empty.
  static int Range(int min, int maxExclusive);
  static Vector3 InsideUnitSphere();
  static Vector3 OnUnitSphere();
  /// A point in the unit disc, as (x, y, 0).
  static Vector3 InsideUnitCircle();
  /// Raw 32 random bits.
  static uint32_t NextBits();
};

}  // namespace Engine
