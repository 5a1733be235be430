// Keyframed float curve: cubic Hermite between keys, held at the first / last value outside.
// Designers author these in data (fake-shadow scale by height, easing tables).
#pragma once

#include <vector>

#include "platform/core/Reflection.h"

namespace aegis {

struct Keyframe {
  float time = 0.f;
  float value = 0.f;
  float inTangent = 0.f;   // slope (value per second) arriving at the key
  float outTangent = 0.f;  // slope leaving the key
  friend bool operator==(const Keyframe&, const Keyframe&) = default;
};
BOOST_DESCRIBE_STRUCT(Keyframe, (), (time, value, inTangent, outTangent))

class Curve {
 public:
  // Keys in ascending time; AddKey keeps them so, data files must list them so.
  std::vector<Keyframe> keys;

  Curve() = default;
  Curve(std::initializer_list<Keyframe> k) : keys(k) {}

  // 0 without keys; the single value with one key.
  float Evaluate(float t) const;
  int length() const { return static_cast<int>(keys.size()); }
  // Inserts in time order; returns the key's index.
  int AddKey(const Keyframe& key);
  int AddKey(float time, float value) { return AddKey(Keyframe{time, value, 0.f, 0.f}); }

  // Straight line from (t0, v0) to (t1, v1).
  static Curve Linear(float t0, float v0, float t1, float v1);
  static Curve Constant(float t0, float t1, float value);

  friend bool operator==(const Curve&, const Curve&) = default;
};

namespace detail {
template <>
struct CustomType<Curve> {
  static constexpr bool value = true;
  static void Fill(TypeDesc& d) {
    d.kind = TypeKind::Opaque;
    d.opaque = "Curve";
    d.equal = [](const void* a, const void* b) {
      return *static_cast<const Curve*>(a) == *static_cast<const Curve*>(b);
    };
  }
};
}  // namespace detail

}  // namespace aegis
