/*
 * Supplies the defaults for drawable UI components: a RectTransform on Awake, a canvas lookup and
 * a single untextured quad in `color`.
 */
#include "platform/ui/Graphic.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace aegis {

RectTransform* Graphic::rectTransform() const { return RectTransform::On(gameObject); }

Canvas* Graphic::canvas() const {
  // Overwritten on the way up, so the outermost enabled canvas wins, not the nearest.
  Canvas* found = nullptr;
  for (const Transform* t = transform; t; t = t->parent())
    if (auto* c = t->gameObject->GetComponent<Canvas>(); c && c->enabled()) found = c;
  return found;
}

void Graphic::OnPopulateMesh(UiMesh& mesh, const Rect& rect, const UiPopulateContext&) {
  mesh.SetTexture(nullptr);
  mesh.AddQuad(rect.min(), rect.max(), Vector2::zero, Vector2::one, color);
}

void Graphic::Awake() { RectTransform::Of(gameObject); }

}  // namespace aegis
