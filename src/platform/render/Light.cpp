/*
 * Keeps the render world's list of lights in step with which ones are live; the sun is the first
 * directional entry, so list order decides between several.
 */
#include "platform/render/Light.h"

#include "platform/render/RenderInternal.h"

namespace aegis {

AEGIS_REGISTER_CLASS(Light);

Light* Light::sun() {
  for (Light* l : render_detail::GetWorld().lights)
    if (l->type == LightType::Directional) return l;
  return nullptr;
}

void Light::_OnLiveChanged(bool live) {
  Behaviour::_OnLiveChanged(live);
  auto& lights = render_detail::GetWorld().lights;
  if (live)
    render_detail::AddUnique(lights, this);
  else
    render_detail::RemoveOrdered(lights, this);
}

}  // namespace aegis
