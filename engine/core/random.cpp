// xoshiro128** seeded through splitmix64: small, fast and the same on every platform.
#include "engine/core/random.h"

#include <array>

#include "engine/core/statics.h"

namespace Engine {
namespace {

// The all-zero s is a state the generator can never leave, so Seed must run before the first draw.
struct RandomState {
  uint64_t seed = Random::kDefaultSeed;
  std::array<uint32_t, 4> s{};
};

uint64_t SplitMix(uint64_t& x) {
  uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// Stretches the 64-bit seed over 128 bits of state and keeps the seed itself for Random::Seed to
// report.
void Seed(RandomState& state, uint64_t seed) {
  state.seed = seed;
  uint64_t x = seed;
  const uint64_t a = SplitMix(x);
  const uint64_t b = SplitMix(x);
  state.s = {static_cast<uint32_t>(a), static_cast<uint32_t>(a >> 32), static_cast<uint32_t>(b),
             static_cast<uint32_t>(b >> 32)};
}

RandomState MakeState() {
  RandomState state;
  Seed(state, Random::kDefaultSeed);
  return state;
}

RandomState& State() {
  static StaticValue<RandomState> state{MakeState()};
  return state.Get();
}

// k must be 1 to 31; with 0 the right shift by 32 would be undefined.
uint32_t Rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

}  // namespace

void Random::InitState(uint64_t seed) { Engine::Seed(State(), seed); }
uint64_t Random::Seed() { return State().seed; }

uint32_t Random::NextBits() {
  auto& s = State().s;
  const uint32_t result = Rotl(s[1] * 5, 7) * 9;
  const uint32_t t = s[1] << 9;
  s[2] ^= s[0];
  s[3] ^= s[1];
  s[1] ^= s[2];
  s[0] ^= s[3];
  s[2] ^= t;
  s[3] = Rotl(s[3], 11);
  return result;
}

// A float holds 24 bits exactly, so the largest result, 16777215 / 16777216, stays below 1.
float Random::Value() { return static_cast<float>(NextBits() >> 8) * (1.0f / 16777216.0f); }

float Random::Range(float min, float max) {
  // Written as a negation so that a NaN bound also answers min.
  if (!(max > min)) return min;
  const float value = min + (max - min) * Value();
  // Rounding can land the sum on max, which the half-open range excludes.
  return value < max ? value : min;
}

int Random::Range(int min, int maxExclusive) {
  if (maxExclusive <= min) return min;
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - min);
  // Scales the 32 bits by the span and keeps the high half: with span 6, 0x80000000 gives 3.
  return static_cast<int>(min + static_cast<int64_t>((static_cast<uint64_t>(NextBits()) * span) >> 32));
}

Vector3 Random::InsideUnitSphere() {
  for (;;) {
    // Braces fix the draw order as x, y, z, which a replay depends on.
    const Vector3 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
    if (p.SqrMagnitude() <= 1.0f) return p;
  }
}

Vector3 Random::OnUnitSphere() {
  for (;;) {
    const Vector3 p = InsideUnitSphere();
    // Points very near the centre are redrawn, as their direction is too imprecise to normalize.
    if (p.SqrMagnitude() > 1e-4f) return p.Normalized();
  }
}

Vector3 Random::InsideUnitCircle() {
  for (;;) {
    const Vector3 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), 0.0f};
    if (p.SqrMagnitude() <= 1.0f) return p;
  }
}

}  // namespace Engine
