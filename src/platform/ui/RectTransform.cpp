/*
 * Works out where a UI rectangle lies from its anchors, pivot and size, and maps points between
 * its local space, its canvas's root space and the screen. Place does the arithmetic for the
 * layout pass (_Layout) and for the read-only queries, which climb the parents at each call and so
 * see field changes before the next pass. _writtenLocal links the two: comparing it with the
 * Transform tells a position left by the layout from one written by other code.
 */
#include "platform/ui/RectTransform.h"

#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiSystem.h"

namespace aegis {

AEGIS_REGISTER_CLASS(RectTransform);

namespace {

const Canvas* RootCanvasOn(const GameObject* go) {
  const Canvas* c = go->GetComponent<Canvas>();
  return c && c->isRootCanvas() ? c : nullptr;
}

// The rectangle the children of `t` are placed in, in t's local space. Objects without a
// RectTransform pass their parent's rectangle on.
Rect ContentRectOf(const Transform* t) {
  for (; t; t = t->parent())
    if (const auto* rt = RectTransform::On(t->gameObject)) return rt->rect();
  // With no rectangle above, the anchors' span is zero and a child's size is its sizeDelta alone.
  return Rect::zero;
}

// Yields the anchor reference point in the parent's space and the rectangle in its own. Along x, a
// parent from -100 to 100 with anchors 0 and 1, sizeDelta -20 and pivot 0.5 gives span 200, size
// 180, reference point 0 and a rectangle from -90 to 90.
void Place(const RectTransform& r, const Rect& parent, Vector2& refPoint, Rect& rect) {
  const Vector2 aMin = parent.min() + Vector2::Scale(parent.size(), r.anchorMin);
  const Vector2 aMax = parent.min() + Vector2::Scale(parent.size(), r.anchorMax);
  const Vector2 span = aMax - aMin;
  const Vector2 size = span + r.sizeDelta;
  refPoint = aMin + Vector2::Scale(span, r.pivot);
  rect = Rect(-r.pivot.x * size.x, -r.pivot.y * size.y, size.x, size.y);
}

Vector2 ScreenSize() {
  return {static_cast<float>(Input::screenWidth()), static_cast<float>(Input::screenHeight())};
}

// Root space of an overlay canvas is the screen: its pivot sits at its share of the window.
Affine2D RootCanvasAffine(const Canvas* c, const RectTransform* rt) {
  // The identity keeps a world-space canvas in its own units; callers go on through the canvas's
  // Transform or camera.
  if (c->isWorldSpace()) return {};
  const Vector2 pivot = rt ? rt->pivot : Vector2(0.5f, 0.5f);
  const float s = c->scale();
  // Scaling comes first, then the move: with pivot 0.5, a 1920 pixel wide window and scale 2, x =
  // 100 lands on pixel 960 + 200 = 1160.
  return Affine2D::Translate(Vector2::Scale(pivot, ScreenSize())) * Affine2D::Scale({s, s});
}

}  // namespace

Affine2D UiLocalToParent(const Transform* t, const Vector2& p) {
  const Quaternion q = t->localRotation();
  const Vector3 s = t->localScale();
  // Without rotation the axes stay straight, so the quaternion products can be skipped.
  if (q.x == 0.f && q.y == 0.f && q.z == 0.f) return {s.x, 0.f, 0.f, s.y, p.x, p.y};
  // Rotations out of the plane foreshorten: the rotated axes seen straight on.
  const Vector3 ex = q * Vector3(s.x, 0.f, 0.f), ey = q * Vector3(0.f, s.y, 0.f);
  return {ex.x, ex.y, ey.x, ey.y, p.x, p.y};
}

void RectTransform::_OnLiveChanged(bool live) {
  Component::_OnLiveChanged(live);
  UIBehaviour::_Touch();
}

Rect RectTransform::rect() const {
  // A root screen canvas ignores its anchors and sizeDelta: a 1920 x 1080 window at scale 2 is 960
  // x 540 units. This also ends the recursion through ContentRectOf.
  if (const Canvas* c = RootCanvasOn(gameObject); c && !c->isWorldSpace()) {
    const Vector2 size = ScreenSize() / c->scale();
    return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
  }
  Vector2 ref;
  Rect r;
  Place(*this, ContentRectOf(transform->parent()), ref, r);
  return r;
}

void RectTransform::SetOffsetMin(const Vector2& v) {
  // The opposite corner must be read before sizeDelta changes, since it is derived from it. With
  // position 0, size 100 and pivot 0.5, moving the minimum from -50 to -30 gives size 80 and
  // position 10, so the maximum stays at 50.
  const Vector2 max = offsetMax();
  sizeDelta = max - v;
  anchoredPosition = v + Vector2::Scale(sizeDelta, pivot);
}

void RectTransform::SetOffsetMax(const Vector2& v) {
  const Vector2 min = offsetMin();
  sizeDelta = v - min;
  anchoredPosition = min + Vector2::Scale(sizeDelta, pivot);
}

void RectTransform::SetSizeWithCurrentAnchors(RectAxis axis, float size) {
  const int i = axis == RectAxis::Horizontal ? 0 : 1;
  const Rect parent = ContentRectOf(transform->parent());
  // Stretched anchors already supply part of the size: spanning a 200 unit parent, a size of 150
  // needs sizeDelta -50.
  const float span = (anchorMax[i] - anchorMin[i]) * parent.size()[i];
  sizeDelta[i] = size - span;
}

void RectTransform::SetInsetAndSizeFromParentEdge(RectEdge edge, float inset, float size) {
  const int i = edge == RectEdge::Left || edge == RectEdge::Right ? 0 : 1;
  const bool end = edge == RectEdge::Right || edge == RectEdge::Top;
  anchorMin[i] = anchorMax[i] = end ? 1.f : 0.f;
  sizeDelta[i] = size;
  // The position is that of the pivot, not of the edge. With inset 10, size 100 and pivot 0.5 it
  // is 60 from the left edge, or -60 from the right one.
  anchoredPosition[i] = end ? -inset - size * (1.f - pivot[i]) : inset + size * pivot[i];
}

Vector2 RectTransform::_PivotIn(const Rect& parentRect) const {
  const Vector3 lp = transform->localPosition();
  // A Transform that differs from the last written position was moved by other code. That place
  // wins here, as it will in the next _Layout, so queries agree with the coming pass.
  if (lp.x != _writtenLocal.x || lp.y != _writtenLocal.y) return {lp.x, lp.y};
  Vector2 ref;
  Rect r;
  Place(*this, parentRect, ref, r);
  return ref + anchoredPosition;
}

Vector2 RectTransform::localPivotPosition() const {
  if (RootCanvasOn(gameObject)) {
    const Vector3 lp = transform->localPosition();
    return {lp.x, lp.y};
  }
  return _PivotIn(ContentRectOf(transform->parent()));
}

Affine2D RectTransform::_Layout(const Rect& parentRect, Rect& outRect) {
  Vector2 ref;
  Place(*this, parentRect, ref, outRect);
  const Vector3 lp = transform->localPosition();
  // Adopts an outside move before computing p; otherwise the write below would undo it. With the
  // reference point at 50 and the Transform moved to 70, anchoredPosition becomes 20. If both were
  // changed since the last pass, the Transform wins.
  if (lp.x != _writtenLocal.x || lp.y != _writtenLocal.y)
    anchoredPosition = Vector2(lp.x, lp.y) - ref;
  const Vector2 p = ref + anchoredPosition;
  if (p.x != lp.x || p.y != lp.y) transform->SetLocalPosition({p.x, p.y, lp.z});
  // Read back from the Transform, so that the exact float comparison next time is with what it
  // really holds.
  _writtenLocal = transform->localPosition();
  return UiLocalToParent(transform, p);
}

Affine2D RectTransform::_LocalToRoot(const Canvas** rootCanvas) const {
  Affine2D acc;
  if (rootCanvas) *rootCanvas = nullptr;
  for (const Transform* t = transform; t; t = t->parent()) {
    const GameObject* go = t->gameObject;
    const auto* rt = RectTransform::On(go);
    // The climb stops at the root canvas, whose own map is applied last. Under no canvas it runs
    // to the topmost object and *rootCanvas stays null.
    if (const Canvas* c = RootCanvasOn(go)) {
      if (rootCanvas) *rootCanvas = c;
      return RootCanvasAffine(c, rt) * acc;
    }
    Vector2 p;
    if (rt) {
      p = rt->_PivotIn(ContentRectOf(t->parent()));
    } else {
      const Vector3 lp = t->localPosition();
      p = {lp.x, lp.y};
    }
    // The parent's map goes on the left because it applies after those gathered so far.
    acc = UiLocalToParent(t, p) * acc;
  }
  return acc;
}

void RectTransform::GetWorldCorners(Vector3 (&corners)[4]) const {
  const Canvas* c = nullptr;
  const Affine2D m = _LocalToRoot(&c);
  const Rect r = rect();
  const Vector2 local[4] = {r.min(), {r.xMin(), r.yMax()}, r.max(), {r.xMax(), r.yMin()}};
  for (int i = 0; i < 4; ++i) {
    const Vector2 p = m.Apply(local[i]);
    corners[i] = c && c->isWorldSpace() ? c->transform->TransformPoint({p.x, p.y, 0.f})
                                        : Vector3(p.x, p.y, 0.f);
  }
}

void RectTransform::GetScreenCorners(Vector2 (&corners)[4]) const {
  const Canvas* c = nullptr;
  const Affine2D m = _LocalToRoot(&c);
  const Rect r = rect();
  const Vector2 local[4] = {r.min(), {r.xMin(), r.yMax()}, r.max(), {r.xMax(), r.yMin()}};
  for (int i = 0; i < 4; ++i) {
    const Vector2 p = m.Apply(local[i]);
    corners[i] = c ? ui_detail::UiSystem::RootToScreen(c, p) : p;
  }
}

Rect RectTransform::screenRect() const {
  Vector2 c[4];
  GetScreenCorners(c);
  Vector2 lo = c[0], hi = c[0];
  // For a rotated rectangle these bounds are larger than the shape: a 100 pixel square turned by
  // 45 degrees gives about 141 x 141.
  for (const Vector2& p : c) {
    lo = Vector2::Min(lo, p);
    hi = Vector2::Max(hi, p);
  }
  return Rect::MinMaxRect(lo.x, lo.y, hi.x, hi.y);
}

bool RectTransform::ScreenPointToLocalPoint(const Vector2& screen, Vector2& local) const {
  const Canvas* c = nullptr;
  const Affine2D m = _LocalToRoot(&c);
  // A zero scale or a rotation seen edge-on flattens the map, which then has no inverse.
  if (std::abs(m.determinant()) < 1e-12f) return false;
  Vector2 root = screen;
  if (c && c->isWorldSpace()) {
    const Camera* cam = c->eventCamera();
    if (!cam) return false;
    const Ray ray = cam->ScreenPointToRay(screen);
    // The pointer's ray is cut with the canvas's plane and the hit brought into canvas space, the
    // root space that m maps to.
    const Plane plane(c->transform->rotation() * Vector3::back, c->transform->position());
    float enter = 0.f;
    if (!plane.Raycast(ray, enter)) return false;
    const Vector3 p = c->transform->InverseTransformPoint(ray.GetPoint(enter));
    root = {p.x, p.y};
  }
  local = m.Inverse().Apply(root);
  return true;
}

bool RectTransform::ContainsScreenPoint(const Vector2& screen) const {
  Vector2 local;
  return ScreenPointToLocalPoint(screen, local) && rect().Contains(local);
}

Canvas* RectTransform::canvas() const {
  Canvas* found = nullptr;
  // Climbing on after a match lets the topmost enabled canvas win over nested ones.
  for (const Transform* t = transform; t; t = t->parent())
    if (auto* c = t->gameObject->GetComponent<Canvas>(); c && c->enabled()) found = c;
  return found;
}

RectTransform* RectTransform::On(const GameObject* go) {
  // The class is final: its ClassInfo identifies it exactly.
  static const ClassInfo* const cls = ClassOf<RectTransform>();
  for (const auto& c : go->components())
    if (c->GetClass() == cls) return static_cast<RectTransform*>(c.get());
  return nullptr;
}

RectTransform* RectTransform::Of(GameObject* go) {
  if (!go) return nullptr;
  if (auto* rt = On(go)) return rt;
  return go->AddComponent<RectTransform>();
}

}  // namespace aegis
