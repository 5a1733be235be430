#include "platform/core/Random.h"

#include <cmath>

namespace aegis {

namespace {

constexpr std::uint64_t Rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

constexpr std::uint64_t SplitMix64(std::uint64_t& x) {
  x += 0x9E3779B97F4A7C15ull;
  std::uint64_t z = x;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// SplitMix64 spreads any seed (even 0) over the state, which must never be all zero.
constexpr RandomState StateFromSeed(std::uint64_t seed) {
  RandomState state{};
  for (std::uint64_t& word : state.s) word = SplitMix64(seed);
  return state;
}

// xoshiro256**: 256 bits of state, passes the usual statistical batteries, a few ns per draw.
// Constant-initialised, so static initialisers elsewhere may already draw from it.
constinit RandomState s_state = StateFromSeed(Random::kDefaultSeed);

// Uniform in [-1, 1]. Kept as separate statements so no compiler fuses them into an FMA.
float Signed() {
  float v = Random::value();
  float twice = v * 2.f;
  return twice - 1.f;
}

}  // namespace

void Random::InitState(std::uint64_t seed) { s_state = StateFromSeed(seed); }

RandomState Random::GetState() { return s_state; }

void Random::SetState(const RandomState& state) {
  bool allZero = (state.s[0] | state.s[1] | state.s[2] | state.s[3]) == 0;
  if (allZero) {
    s_state = StateFromSeed(kDefaultSeed);  // an all-zero state would only ever produce zeros
  } else {
    s_state = state;
  }
}

std::uint64_t Random::NextBits() {
  std::uint64_t* s = s_state.s;
  const std::uint64_t result = Rotl(s[1] * 5, 7) * 9;
  const std::uint64_t t = s[1] << 17;
  s[2] ^= s[0];
  s[3] ^= s[1];
  s[1] ^= s[2];
  s[0] ^= s[3];
  s[2] ^= t;
  s[3] = Rotl(s[3], 45);
  return result;
}

int Random::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  const std::uint64_t span =
      static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
  // Multiply-and-reject: unbiased without a division on the common path.
  std::uint64_t m = (NextBits() >> 32) * span;
  std::uint64_t low = m & 0xFFFFFFFFull;
  if (low < span) {
    const std::uint64_t threshold = (0x100000000ull - span) % span;
    while (low < threshold) {
      m = (NextBits() >> 32) * span;
      low = m & 0xFFFFFFFFull;
    }
  }
  return static_cast<int>(static_cast<std::int64_t>(minInclusive) +
                          static_cast<std::int64_t>(m >> 32));
}

float Random::value() {
  // 24 bits fill a float's mantissa; dividing by 2^24-1 reaches 1 exactly.
  const float k = static_cast<float>(NextBits() >> 40);
  return k / 16777215.f;
}

float Random::Range(float min, float max) {
  const float t = value();
  const float offset = (max - min) * t;
  const float v = min + offset;
  // Rounding may step just past an end; clamp so both ends really bound the result.
  const float lo = min < max ? min : max;
  const float hi = min < max ? max : min;
  return v < lo ? lo : (v > hi ? hi : v);
}

Vector2 Random::insideUnitCircle() {
  for (;;) {
    const float x = Signed();
    const float y = Signed();
    const float xx = x * x;
    const float yy = y * y;
    if (xx + yy <= 1.f) return Vector2(x, y);
  }
}

Vector3 Random::insideUnitSphere() {
  for (;;) {
    const float x = Signed();
    const float y = Signed();
    const float z = Signed();
    const float xx = x * x;
    const float yy = y * y;
    const float zz = z * z;
    if (xx + yy + zz <= 1.f) return Vector3(x, y, z);
  }
}

Vector3 Random::onUnitSphere() {
  for (;;) {
    // A point uniform in the ball, projected outward, is uniform on the sphere; points near the
    // centre are dropped since their direction is poorly resolved.
    const Vector3 p = insideUnitSphere();
    const float xx = p.x * p.x;
    const float yy = p.y * p.y;
    const float zz = p.z * p.z;
    const float sq = xx + yy + zz;
    if (sq < 1e-4f) continue;
    const float len = std::sqrt(sq);
    return Vector3(p.x / len, p.y / len, p.z / len);
  }
}

Quaternion Random::rotation() {
  // Two points uniform in the unit disc combine into a point uniform on the 4-sphere, which is a
  // uniform rotation; only square roots are needed, and those are exactly rounded everywhere.
  float x1, y1, s1;
  do {
    x1 = Signed();
    y1 = Signed();
    const float xx = x1 * x1;
    const float yy = y1 * y1;
    s1 = xx + yy;
  } while (s1 > 1.f);
  float x2, y2, s2;
  do {
    x2 = Signed();
    y2 = Signed();
    const float xx = x2 * x2;
    const float yy = y2 * y2;
    s2 = xx + yy;
  } while (s2 > 1.f || s2 < 1e-6f);
  const float rest = 1.f - s1;
  const float f = std::sqrt(rest / s2);
  return Quaternion(x1, y1, x2 * f, y2 * f);
}

}  // namespace aegis
