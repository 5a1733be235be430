/*
 * Puts the shared ambient, fog and shadow values back to their defaults on an engine reset, and
 * copies a scene component's values over them.
 */
#include "platform/render/RenderSettings.h"

#include "platform/core/Engine.h"

namespace aegis {

AEGIS_REGISTER_CLASS(SceneRenderSettings);

namespace {
// The initialiser runs during static initialisation, so the hook is registered without a call from
// elsewhere.
const bool kResetHook = [] {
  Engine::AddResetHook([] { RenderSettings::Reset(); });
  return true;
}();
}  // namespace

// These values repeat the header's initialisers, so change both together.
void RenderSettings::Reset() {
  ambientLight = Color(0.42f, 0.45f, 0.52f, 1.f);
  fog = false;
  fogColor = Color(0.5f, 0.5f, 0.5f, 1.f);
  fogMode = FogMode::Linear;
  fogStartDistance = 0.f;
  fogEndDistance = 300.f;
  fogDensity = 0.01f;
  shadowDistance = 60.f;
}

void SceneRenderSettings::Apply() const {
  RenderSettings::ambientLight = ambientLight;
  RenderSettings::fog = fog;
  RenderSettings::fogColor = fogColor;
  RenderSettings::fogStartDistance = fogStartDistance;
  RenderSettings::fogEndDistance = fogEndDistance;
  RenderSettings::shadowDistance = shadowDistance;
}

}  // namespace aegis
