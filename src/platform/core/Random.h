// The program's one seeded random stream. Results depend only on the seed and the calls made:
// no standard distributions and no trigonometry, so every compiler and C library agrees.
#pragma once

#include <cstdint>

#include "platform/core/Quaternion.h"
#include "platform/core/Vector2.h"
#include "platform/core/Vector3.h"

namespace aegis {

// Whole generator state, for saving and restoring a stream position.
struct RandomState {
  std::uint64_t s[4];
  friend bool operator==(const RandomState&, const RandomState&) = default;
};

class Random {
 public:
  static constexpr std::uint64_t kDefaultSeed = 0x5EED;

  static void InitState(std::uint64_t seed);
  static RandomState GetState();
  static void SetState(const RandomState& state);

  // Uniform in [minInclusive, maxExclusive); minInclusive when the range is empty.
  static int Range(int minInclusive, int maxExclusive);
  // Uniform between min and max, both ends included (also when max < min).
  static float Range(float min, float max);
  // Uniform in [0, 1], both ends included.
  static float value();

  static Vector2 insideUnitCircle();
  static Vector3 insideUnitSphere();
  static Vector3 onUnitSphere();
  // Uniformly distributed orientation.
  static Quaternion rotation();

  // Next raw 64 bits of the stream.
  static std::uint64_t NextBits();
};

}  // namespace aegis
