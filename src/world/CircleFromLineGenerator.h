// Lays a closed circle of points into the line renderer beside it.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/LineRenderer.h"

namespace aegis {

class CircleFromLineGenerator : public Behaviour {
 public:
  int _elementsCount = 0;  // points; 0 or less gives an empty line
  float Size = 1.f;
  Vector3 Asix{0.f, 1.f, 0.f};  // weights of the rotation per point on each Euler axis

  void Awake() override;
  void Generate();

  BOOST_DESCRIBE_CLASS(CircleFromLineGenerator, (Behaviour), (_elementsCount, Size, Asix, Generate),
                       (), ())

 private:
  Ref<LineRenderer> _lineRenderer;
};

}  // namespace aegis
