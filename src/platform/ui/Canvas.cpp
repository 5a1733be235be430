/*
 * Works out how a canvas maps to the window and which canvas heads a nested set. Size queries
 * branch on world space first, since such a canvas is sized by its own rectangle and not by the
 * window. Going live or not adds the canvas to or removes it from UiSystem.
 */
#include "platform/ui/Canvas.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

namespace aegis {

AEGIS_REGISTER_CLASS(Canvas);

float Canvas::scale() const {
  if (isWorldSpace()) return 1.f;
  // The floor of 1e-4 keeps a zero or negative factor from reaching code that divides by the
  // scale.
  if (uiScaleMode == CanvasScaleMode::ConstantPixelSize) return Mathf::Max(scaleFactor, 1e-4f);
  if (referenceResolution.x <= 0.f || referenceResolution.y <= 0.f) return 1.f;
  const float w = static_cast<float>(Input::screenWidth()) / referenceResolution.x;
  const float h = static_cast<float>(Input::screenHeight()) / referenceResolution.y;
  // log2 needs positive ratios, and a window size of 0 would give 0 here. Example: ratios 0.5 and
  // 2 matched at 0.5 average to 0 in log space, so the scale is 1; a plain average would give
  // 1.25.
  if (w <= 0.f || h <= 0.f) return 1.f;
  // In log space, so that matching halfway between a wide and a tall ratio stays symmetric.
  return std::exp2(Mathf::Lerp(std::log2(w), std::log2(h), Mathf::Clamp01(matchWidthOrHeight)));
}

bool Canvas::isRootCanvas() const {
  for (const Transform* t = transform->parent(); t; t = t->parent())
    if (const auto* c = t->gameObject->GetComponent<Canvas>(); c && c->enabled()) return false;
  return true;
}

Canvas* Canvas::rootCanvas() {
  // Each enabled canvas met on the way up replaces the last, so the outermost one wins; disabled
  // ones are skipped.
  Canvas* found = this;
  for (const Transform* t = transform->parent(); t; t = t->parent())
    if (auto* c = t->gameObject->GetComponent<Canvas>(); c && c->enabled()) found = c;
  return found;
}

Rect Canvas::pixelRect() const {
  if (!isWorldSpace())
    return {0.f, 0.f, static_cast<float>(Input::screenWidth()),
            static_cast<float>(Input::screenHeight())};
  const auto* rt = gameObject->GetComponent<RectTransform>();
  return rt ? rt->screenRect() : Rect::zero;
}

Camera* Canvas::eventCamera() const {
  if (Camera* c = worldCamera.get()) return c;
  return Camera::main();
}

void Canvas::Awake() { RectTransform::Of(gameObject); }

void Canvas::_OnLiveChanged(bool live) {
  UIBehaviour::_OnLiveChanged(live);
  if (live)
    ui_detail::UiSystem::_Register(this);
  else
    ui_detail::UiSystem::_Unregister(this);
}

}  // namespace aegis
