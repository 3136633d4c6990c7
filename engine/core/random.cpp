// xoshiro128** seeded through splitmix64: small, fast and the same on every platform.
#include "engine/core/random.h"

#include "engine/core/statics.h"

namespace Engine {
namespace {

uint64_t SplitMix(uint64_t& x) {
  uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// Needs k from 1 to 31, since k = 0 would shift right by 32, which is undefined for a 32-bit
// value.
uint32_t Rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

RandomStream& State() {
  static StaticValue<RandomStream> state{RandomStream(Random::kDefaultSeed)};
  return state.Get();
}

}  // namespace

// Two SplitMix outputs fill the four state words. They come from different x values through a
// one-to-one mix, so they can't both be zero, and an all-zero state would make NextBits return 0
// forever.
RandomStream::RandomStream(uint64_t seed) : seed_(seed) {
  uint64_t x = seed;
  const uint64_t a = SplitMix(x);
  const uint64_t b = SplitMix(x);
  s_ = {static_cast<uint32_t>(a), static_cast<uint32_t>(a >> 32), static_cast<uint32_t>(b),
        static_cast<uint32_t>(b >> 32)};
}

uint32_t RandomStream::NextBits() {
  const uint32_t result = Rotl(s_[1] * 5, 7) * 9;
  const uint32_t t = s_[1] << 9;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = Rotl(s_[3], 11);
  return result;
}

// Keeps the top 24 bits, as many as a float holds exactly, and divides by 2^24. The largest result
// is 16777215 / 16777216, so rounding can't reach 1.
float RandomStream::Value() { return static_cast<float>(NextBits() >> 8) * (1.0f / 16777216.0f); }

float RandomStream::Range(float min, float max) {
  // Written as a negation so that a NaN bound also answers min.
  if (!(max > min)) return min;
  const float value = min + (max - min) * Value();
  // Float rounding can lift the sum to max itself; min is returned then, to keep max excluded.
  return value < max ? value : min;
}

int RandomStream::Range(int min, int maxExclusive) {
  if (maxExclusive <= min) return min;
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - min);
  // Scales by multiply and shift, so each call costs exactly one draw. For Range(0, 10), bits of
  // 0x80000000 give (2^31 * 10) >> 32 = 5.
  return static_cast<int>(min + static_cast<int64_t>((static_cast<uint64_t>(NextBits()) * span) >> 32));
}

void Random::InitState(uint64_t seed) { State() = RandomStream(seed); }
uint64_t Random::Seed() { return State().Seed(); }
uint32_t Random::NextBits() { return State().NextBits(); }
float Random::Value() { return State().Value(); }
float Random::Range(float min, float max) { return State().Range(min, max); }
int Random::Range(int min, int maxExclusive) { return State().Range(min, maxExclusive); }

Vector3 Random::InsideUnitSphere() {
  for (;;) {
    // Draws from the cube until a point falls in the ball, so the number of draws varies. The
    // braces fix the order x, y, z, which a replay depends on.
    const Vector3 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
    if (p.SqrMagnitude() <= 1.0f) return p;
  }
}

Vector3 Random::OnUnitSphere() {
  for (;;) {
    const Vector3 p = InsideUnitSphere();
    // Redraws points within 0.01 of the centre, whose direction would be imprecise or missing.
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
