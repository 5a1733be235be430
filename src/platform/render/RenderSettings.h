// Scene-wide look: ambient light, fog and shadow distance. Reset with the engine; a scene sets
// them from data through a SceneRenderSettings component.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/RenderTypes.h"

namespace aegis {

struct RenderSettings {
  inline static Color ambientLight{0.42f, 0.45f, 0.52f, 1.f};
  inline static bool fog = false;
  inline static Color fogColor{0.5f, 0.5f, 0.5f, 1.f};
  inline static FogMode fogMode = FogMode::Linear;
  inline static float fogStartDistance = 0.f;  // world units from the camera plane
  inline static float fogEndDistance = 300.f;
  inline static float fogDensity = 0.01f;  // exponential modes
  // Shadows are drawn up to this distance from the camera (world units).
  inline static float shadowDistance = 60.f;

  static void Reset();
};

// Applies its fields to RenderSettings when it becomes live (scene files carry one).
class SceneRenderSettings : public Component {
 public:
  Color ambientLight{0.42f, 0.45f, 0.52f, 1.f};
  bool fog = false;
  Color fogColor{0.5f, 0.5f, 0.5f, 1.f};
  float fogStartDistance = 0.f;
  float fogEndDistance = 300.f;
  float shadowDistance = 60.f;

  void Apply() const;
  void Awake() override { Apply(); }

  BOOST_DESCRIBE_CLASS(SceneRenderSettings, (Component),
                       (ambientLight, fog, fogColor, fogStartDistance, fogEndDistance,
                        shadowDistance),
                       (), ())
};

}  // namespace aegis
