/*
 * Fits panels to the screen's safe area by turning it into anchors relative to the canvas, and
 * raises events when the orientation or resolution changes. Instances list themselves in a shared
 * static list on Awake and leave it on OnDestroy. The screen state last seen is static too, so the
 * first live helper polls for them all in Update, while a safe area change is applied to each one
 * listed.
 */
#include "devtools/CanvasHelper.h"

#include <algorithm>

#include "platform/core/GameObject.h"

AEGIS_REGISTER_CLASS(aegis::CanvasHelper);

namespace aegis {

namespace {
bool SameRect(const Rect& a, const Rect& b) {
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}
Vector2 ScreenSize() {
  return {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
}
}  // namespace

// The first live helper with a rectTransform or canvas decides the size; with none the result is
// zero. A 1920x1080 canvas at scale 1.5 gives 1280x720.
Vector2 CanvasHelper::GetCanvasSize() {
  for (const Ref<CanvasHelper>& h : helpers) {
    CanvasHelper* c = h.get();
    if (!c) continue;
    if (RectTransform* rt = c->rectTransform.get()) return rt->rect().size();
    // A root canvas's rectangle is the window in canvas units.
    if (Canvas* cv = c->canvas.get()) {
      const Rect px = cv->pixelRect();
      const float s = cv->scale() > 0.f ? cv->scale() : 1.f;
      return {px.width / s, px.height / s};
    }
  }
  return Vector2::zero;
}

Vector2 CanvasHelper::GetSafeAreaSize() {
  for (const Ref<CanvasHelper>& h : helpers)
    if (CanvasHelper* c = h.get())
      if (RectTransform* rt = c->safeAreaTransform.get()) return rt->rect().size();
  return GetCanvasSize();
}

std::pair<Vector2, Vector2> CanvasHelper::SafeAnchors(const Rect& area, const Vector2& pixels) {
  // The negated tests also catch NaN, and an empty canvas gets full-stretch anchors instead of a
  // division by zero.
  if (!(pixels.x > 0.f) || !(pixels.y > 0.f)) return {Vector2::zero, Vector2::one};
  const Vector2 min{area.x / pixels.x, area.y / pixels.y};
  const Vector2 max{(area.x + area.width) / pixels.x, (area.y + area.height) / pixels.y};
  return {min, max};
}

void CanvasHelper::Awake() {
  if (!rectTransform) rectTransform = RectTransform::On(gameObject);
  if (!canvas) canvas = GetComponent<Canvas>();
  const bool listed = std::any_of(helpers.begin(), helpers.end(),
                                  [this](const Ref<CanvasHelper>& h) { return h.get() == this; });
  if (!listed) helpers.emplace_back(this);
  // Only the first helper to wake records the screen state, so later ones can't swallow a change
  // that Update has yet to report.
  if (!screenChangeVarsInitialized) {
    lastOrientation = Screen::orientation();
    lastResolution = ScreenSize();
    lastSafeArea = Screen::safeArea();
    _isLandscape = lastOrientation != ScreenOrientation::Portrait;
    screenChangeVarsInitialized = true;
  }
  ApplySafeArea();
}

void CanvasHelper::OnDestroy() {
  std::erase_if(helpers, [this](const Ref<CanvasHelper>& h) { return !h || h.get() == this; });
}

void CanvasHelper::Update() {
  // Dead entries left by an engine reset are dropped, so the head is always a live helper.
  std::erase_if(helpers, [](const Ref<CanvasHelper>& h) { return !h; });
  // Only the head of the list goes on, so several helpers don't raise the same event several
  // times.
  if (helpers.empty() || helpers.front().get() != this) return;
  if (Screen::orientation() != lastOrientation) OrientationChanged();
  const Vector2 size = ScreenSize();
  if (size.x != lastResolution.x || size.y != lastResolution.y) ResolutionChanged();
  // The desktop has no cut-outs of its own, but a simulated one follows window resizes.
  if (!SameRect(Screen::safeArea(), lastSafeArea)) SafeAreaChanged();
}

void CanvasHelper::OrientationChanged() {
  lastOrientation = Screen::orientation();
  // Storing the new size here keeps Update from also raising onResolutionChange for the same
  // rotation.
  lastResolution = ScreenSize();
  _isLandscape = lastOrientation == ScreenOrientation::LandscapeLeft;
  onOrientationChange.Invoke();
}

void CanvasHelper::ResolutionChanged() {
  const Vector2 size = ScreenSize();
  if (size.x == lastResolution.x && size.y == lastResolution.y) return;
  lastResolution = size;
  _isLandscape = size.x > size.y;
  onResolutionChange.Invoke();
}

void CanvasHelper::SafeAreaChanged() {
  const Rect area = Screen::safeArea();
  if (SameRect(area, lastSafeArea)) return;
  lastSafeArea = area;
  // Looping over a copy keeps the iteration valid should the list change meanwhile.
  const std::vector<Ref<CanvasHelper>> all = helpers;
  for (const Ref<CanvasHelper>& h : all)
    if (CanvasHelper* c = h.get()) c->ApplySafeArea();
}

void CanvasHelper::ApplySafeArea() {
  RectTransform* safe = safeAreaTransform.get();
  // Without a safe area panel, the other two panels are left alone as well.
  if (!safe) return;
  const Canvas* c = canvas.get();
  const Rect px = c ? c->pixelRect() : Rect(0.f, 0.f, ScreenSize().x, ScreenSize().y);
  // The canvas may be letterboxed inside the window: the safe area is taken relative to it.
  Rect area = Screen::safeArea();
  area.x -= px.x;
  area.y -= px.y;
  auto [min, max] = SafeAnchors(area, {px.width, px.height});
  // A canvas starting at x = 200 with a safe area from 150 gives -50, which is clamped to anchor
  // 0.
  min = {Mathf::Clamp01(min.x), Mathf::Clamp01(min.y)};
  max = {Mathf::Clamp01(max.x), Mathf::Clamp01(max.y)};
  if (RectTransform* up = upPanel.get()) {
    // With max.y at 0.95, this panel fills the top 5% across the full width.
    up->anchorMin = {0.f, max.y};
    up->anchorMax = {1.f, 1.f};
  }
  if (RectTransform* notDown = safeAreaTransformNotDown.get()) {
    notDown->anchorMin = {notDown->anchorMin.x, min.y};
    notDown->anchorMax = max;
  }
  safe->anchorMin = min;
  safe->anchorMax = max;
}

}  // namespace aegis
