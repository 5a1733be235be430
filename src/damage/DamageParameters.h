// The extra data a hit may carry, read by the damage effects on the hit object.
#pragma once

#include <span>

#include "platform/core/Vector3.h"

namespace aegis {

// Marker base of a hit's extra data.
class IDamageParameter {
 public:
  virtual ~IDamageParameter() = default;
};

// A push: direction (any length; effects scale it by Power) and strength.
class RepulsionParameter final : public IDamageParameter {
 public:
  RepulsionParameter(const Vector3& direction, float power) : Direction(direction), Power(power) {}
  const Vector3 Direction;
  const float Power;
};

// A hit's parameters, held by the caller for the length of the call (no copies are kept).
using DamageParameters = std::span<const IDamageParameter* const>;

// The first push among a hit's parameters, or null.
inline const RepulsionParameter* FindRepulsion(DamageParameters params) {
  for (const IDamageParameter* p : params)
    if (auto* r = dynamic_cast<const RepulsionParameter*>(p)) return r;
  return nullptr;
}

// Designer-facing markers with no members.
class ITeam {
 public:
  virtual ~ITeam() = default;
};
class DefaultTeams {};

}  // namespace aegis
