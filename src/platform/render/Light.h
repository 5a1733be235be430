// Lights. The renderer uses one directional sun (the first live one) with its shadow map; other
// kinds are kept for data but do not light anything yet.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/RenderTypes.h"

namespace aegis {

class Light : public Behaviour {
 public:
  LightType type = LightType::Directional;
  Color color = Color::white;
  float intensity = 1.f;
  LightShadows shadows = LightShadows::Soft;
  float shadowStrength = 1.f;  // 0..1; fully shadowed ground shows ambient light only
  // Both in shadow-map texels; the renderer adds what its filter needs on slopes.
  float shadowBias = 1.f;        // along the light
  float shadowNormalBias = 1.f;  // along the surface normal

  // The first live directional light, or nullptr.
  static Light* sun();

  BOOST_DESCRIBE_CLASS(Light, (Behaviour),
                       (type, color, intensity, shadows, shadowStrength, shadowBias,
                        shadowNormalBias),
                       (), ())

  void _OnLiveChanged(bool live) override;
};

}  // namespace aegis
