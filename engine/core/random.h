// The run's one source of random numbers. Seeded per run; every random draw of the game goes
// through it, so a seed replays a session exactly, natively and in WebAssembly alike.
// `RandomStream` is the same generator with a state of its own, for draws that must not shift
// the game's numbers (which clip a sound plays, at what pitch): seeded from the run's seed, it
// replays with it too.
#pragma once

#include <array>
#include <cstdint>

#include "engine/core/math.h"

namespace Engine {

class RandomStream {
 public:
  explicit RandomStream(uint64_t seed);

  uint64_t Seed() const { return seed_; }
  /// Uniform in [0, 1).
  float Value();
  /// Uniform in [min, max); answers min when max <= min.
  float Range(float min, float max);
  /// Uniform whole number in [min, maxExclusive); answers min when the range is empty.
  int Range(int min, int maxExclusive);
  /// Raw 32 random bits.
  uint32_t NextBits();

 private:
  uint64_t seed_;
  std::array<uint32_t, 4> s_{};
};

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
