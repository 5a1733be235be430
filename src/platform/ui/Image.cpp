/*
 * Turns a sprite or a plain colour into triangles for a rectangle. OnPopulateMesh sets the texture
 * and then emits one stretched quad, up to nine quads for a sliced sprite, or hands a partial
 * picture to UiAddFilled. Fills are worked out in a unit square, where AddRadial builds the
 * angular ones as a triangle fan. Mapper converts each point to a position and a texture
 * coordinate together, so a fill crops the picture without squashing it.
 */
#include "platform/ui/Image.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/render/Texture2D.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace aegis {

AEGIS_REGISTER_CLASS(Image);

namespace {

// Normalised points (0..1 over the rectangle) to local positions and texture coordinates.
struct Mapper {
  Rect r;
  Vector4 uv;
  Vector2 Pos(const Vector2& n) const { return {r.x + n.x * r.width, r.y + n.y * r.height}; }
  // With u running from 0.5 to 1, n.x = 0.5 gives u = 0.75.
  Vector2 Uv(const Vector2& n) const {
    return {uv.x + n.x * (uv.z - uv.x), uv.y + n.y * (uv.w - uv.y)};
  }
};

void AddNormalizedQuad(UiMesh& mesh, const Mapper& m, const Vector2& lo, const Vector2& hi,
                       const Color& c) {
  if (hi.x <= lo.x || hi.y <= lo.y) return;
  mesh.AddQuad(m.Pos(lo), m.Pos(hi), m.Uv(lo), m.Uv(hi), c);
}

// Exact on the axes, so rays along an edge stay on it.
Vector2 Direction(float degrees) {
  const float r = degrees * Mathf::Deg2Rad;
  float x = std::cos(r), y = std::sin(r);
  // In floats cos(90°) is a tiny non-zero number. If it came out negative, a ray going up from
  // corner (0, 0) would seem to leave through the left side at once, and Exit would return the
  // corner itself.
  if (std::abs(x) < 1e-6f) x = 0.f;
  if (std::abs(y) < 1e-6f) y = 0.f;
  return {x, y};
}

// Where the ray from `c` (inside the unit square or on its edge) along `d` leaves the square.
Vector2 Exit(const Vector2& c, const Vector2& d) {
  // The smallest distance to a side the ray is heading for. From the centre at 30° the right side
  // is nearest, t = 0.5/0.866 = 0.577, giving about (1, 0.79).
  float t = Mathf::Infinity;
  if (d.x > 0.f) t = Mathf::Min(t, (1.f - c.x) / d.x);
  if (d.x < 0.f) t = Mathf::Min(t, -c.x / d.x);
  if (d.y > 0.f) t = Mathf::Min(t, (1.f - c.y) / d.y);
  if (d.y < 0.f) t = Mathf::Min(t, -c.y / d.y);
  // A direction that heads for no side leaves t infinite; zero makes the result `c`.
  if (!std::isfinite(t)) t = 0.f;
  return {Mathf::Clamp01(c.x + d.x * t), Mathf::Clamp01(c.y + d.y * t)};
}

// The part of the unit square swept from `c` by `sweep` degrees starting at `start`, as a fan.
void AddRadial(UiMesh& mesh, const Mapper& m, const Vector2& c, float start, float sweep,
               bool clockwise, const Color& color) {
  if (sweep <= 0.f) return;
  sweep = Mathf::Min(sweep, 360.f);
  // Angles grow anticlockwise with y up, so a clockwise sweep counts down.
  const float end = clockwise ? start - sweep : start + sweep;
  struct Point {
    float along;
    Vector2 p;
  };
  // Outline points with the degrees travelled from the start, which is what they are sorted by.
  std::vector<Point> rim;
  rim.push_back({0.f, Exit(c, Direction(start))});
  const Vector2 corners[4] = {{0.f, 0.f}, {1.f, 0.f}, {1.f, 1.f}, {0.f, 1.f}};
  for (const Vector2& k : corners) {
    const Vector2 d = k - c;
    // When the fan starts in a corner, that corner is the centre itself and has no angle.
    if (d.sqrMagnitude() < 1e-12f) continue;
    const float a = std::atan2(d.y, d.x) * Mathf::Rad2Deg;
    // Degrees from the start in the sweep's own direction, wrapped to 0..360. Clockwise from 90,
    // the corner at 45° is 45 along and the one at 135° is 315 along.
    const float along = Mathf::Repeat(clockwise ? start - a : a - start, 360.f);
    // Corners at either end of the sweep are left out, as the end points are added separately and
    // would form triangles without area.
    if (along > 1e-4f && along < sweep - 1e-4f) rim.push_back({along, k});
  }
  // The start point stays first; the corners are listed anticlockwise from the bottom left, which
  // seldom matches the sweep.
  std::sort(rim.begin() + 1, rim.end(),
            [](const Point& x, const Point& y) { return x.along < y.along; });
  rim.push_back({sweep, Exit(c, Direction(end))});

  const std::uint32_t centre = mesh.AddVertex(m.Pos(c), m.Uv(c), color);
  std::uint32_t prev = mesh.AddVertex(m.Pos(rim[0].p), m.Uv(rim[0].p), color);
  // Half of a clockwise Radial360 from the top has the rim (0.5, 1), (1, 1), (1, 0), (0.5, 0),
  // hence three triangles.
  for (std::size_t i = 1; i < rim.size(); ++i) {
    const std::uint32_t cur = mesh.AddVertex(m.Pos(rim[i].p), m.Uv(rim[i].p), color);
    mesh.AddTriangle(centre, prev, cur);
    prev = cur;
  }
}

// Shrinks one side and centres the result: 200 × 100 at aspect 1 becomes 100 × 100, moved 50 to
// the right. An aspect of 0, as when there is no sprite, leaves the rectangle as it is.
Rect FitAspect(const Rect& r, float aspect) {
  if (aspect <= 0.f || r.width <= 0.f || r.height <= 0.f) return r;
  Rect out = r;
  if (r.width / r.height > aspect) {
    out.width = r.height * aspect;
    out.x = r.x + (r.width - out.width) * 0.5f;
  } else {
    out.height = r.width / aspect;
    out.y = r.y + (r.height - out.height) * 0.5f;
  }
  return out;
}

}  // namespace

void UiAddFilled(UiMesh& mesh, const Rect& rect, const Vector4& uv, FillMethod method, int origin,
                 float amount, bool clockwise, const Color& color) {
  const float f = Mathf::Clamp01(amount);
  if (f <= 0.f) return;
  const Mapper m{rect, uv};
  // Wraps any origin into range, negative ones included: -1 of 4 becomes 3.
  auto pick = [&](int count) { return ((origin % count) + count) % count; };
  switch (method) {
    case FillMethod::Horizontal:
      if (pick(2) == static_cast<int>(OriginHorizontal::Left))
        AddNormalizedQuad(mesh, m, {0.f, 0.f}, {f, 1.f}, color);
      else
        AddNormalizedQuad(mesh, m, {1.f - f, 0.f}, {1.f, 1.f}, color);
      return;
    case FillMethod::Vertical:
      if (pick(2) == static_cast<int>(OriginVertical::Bottom))
        AddNormalizedQuad(mesh, m, {0.f, 0.f}, {1.f, f}, color);
      else
        AddNormalizedQuad(mesh, m, {0.f, 1.f - f}, {1.f, 1.f}, color);
      return;
    case FillMethod::Radial90: {
      // Corner, and the direction pointing into the square from it.
      static constexpr Vector2 kCorner[4] = {{0.f, 0.f}, {0.f, 1.f}, {1.f, 1.f}, {1.f, 0.f}};
      static constexpr float kInward[4] = {45.f, -45.f, -135.f, 135.f};
      const int o = pick(4);
      // Start on the edge 45° to one side of the inward diagonal. From corner (0, 0) clockwise,
      // that is 90, up the left edge, and a full fill ends at 0 along the bottom.
      AddRadial(mesh, m, kCorner[o], kInward[o] + (clockwise ? 45.f : -45.f), 90.f * f, clockwise,
                color);
      return;
    }
    case FillMethod::Radial180: {
      static constexpr Vector2 kEdge[4] = {{0.5f, 0.f}, {0.f, 0.5f}, {0.5f, 1.f}, {1.f, 0.5f}};
      static constexpr float kInward[4] = {90.f, 0.f, -90.f, 180.f};
      const int o = pick(4);
      // From the bottom edge's middle, clockwise starts at 180, pointing left, and a full fill
      // ends at 0, pointing right.
      AddRadial(mesh, m, kEdge[o], kInward[o] + (clockwise ? 90.f : -90.f), 180.f * f, clockwise,
                color);
      return;
    }
    case FillMethod::Radial360: {
      static constexpr float kStart[4] = {-90.f, 0.f, 90.f, 180.f};  // Bottom, Right, Top, Left
      AddRadial(mesh, m, {0.5f, 0.5f}, kStart[pick(4)], 360.f * f, clockwise, color);
      return;
    }
  }
}

void Image::SetNativeSize() {
  const Sprite* s = sprite.get();
  auto* rt = rectTransform();
  if (!s || !rt) return;
  const Canvas* c = canvas();
  const float ppu = c ? c->referencePixelsPerUnit : 100.f;
  // At 100 reference pixels per unit, a 64-pixel sprite with 50 pixels per unit becomes 128 wide.
  const float k = ppu / Mathf::Max(s->pixelsPerUnit, 1e-4f);
  rt->sizeDelta = s->rect().size() * k;
}

void Image::OnPopulateMesh(UiMesh& mesh, const Rect& rect, const UiPopulateContext& ctx) {
  const Sprite* s = sprite.get();
  const Texture2D* tex = s ? s->GetTexture() : nullptr;
  mesh.SetTexture(tex);
  const Vector4 uv = tex ? s->outerUV() : Vector4(0.f, 0.f, 1.f, 1.f);
  const Rect spriteRect = tex ? s->rect() : Rect::zero;
  const float aspect = spriteRect.height > 0.f ? spriteRect.width / spriteRect.height : 0.f;

  switch (type) {
    case ImageType::Filled: {
      const Rect r = preserveAspect ? FitAspect(rect, aspect) : rect;
      UiAddFilled(mesh, r, uv, fillMethod, fillOrigin, fillAmount, fillClockwise, color);
      return;
    }
    case ImageType::Sliced: {
      // Without a texture the border is zero, so inside the branch below both `s` and `tex` are
      // set.
      const Vector4 b = tex ? s->border : Vector4::zero;
      if (b.x > 0.f || b.y > 0.f || b.z > 0.f || b.w > 0.f) {
        const float refPpu = ctx.canvas ? ctx.canvas->referencePixelsPerUnit : 100.f;
        const float k = refPpu / Mathf::Max(s->pixelsPerUnit, 1e-4f) /
                        Mathf::Max(pixelsPerUnitMultiplier, 1e-4f);
        float l = b.x * k, bo = b.y * k, r = b.z * k, t = b.w * k;
        // Borders wider than the rectangle shrink together.
        if (l + r > rect.width && l + r > 0.f) {
          // Borders of 30 and 10 in a width of 20 become 15 and 5; the middle column is then empty
          // and skipped below.
          const float f = rect.width / (l + r);
          l *= f;
          r *= f;
        }
        if (bo + t > rect.height && bo + t > 0.f) {
          const float f = rect.height / (bo + t);
          bo *= f;
          t *= f;
        }
        const float xs[4] = {rect.xMin(), rect.xMin() + l, rect.xMax() - r, rect.xMax()};
        const float ys[4] = {rect.yMin(), rect.yMin() + bo, rect.yMax() - t, rect.yMax()};
        const float tw = static_cast<float>(tex->width()), th = static_cast<float>(tex->height());
        // Texture coordinates use the unscaled border in texels, so a corner shows the same part
        // of the picture however large it is drawn.
        const float us[4] = {uv.x, uv.x + b.x / tw, uv.z - b.z / tw, uv.z};
        const float vs[4] = {uv.y, uv.y + b.y / th, uv.w - b.w / th, uv.w};
        for (int y = 0; y < 3; ++y)
          for (int x = 0; x < 3; ++x) {
            if (x == 1 && y == 1 && !fillCenter) continue;
            if (xs[x + 1] <= xs[x] || ys[y + 1] <= ys[y]) continue;
            mesh.AddQuad({xs[x], ys[y]}, {xs[x + 1], ys[y + 1]}, {us[x], vs[y]},
                         {us[x + 1], vs[y + 1]}, color);
          }
        return;
      }
      break;  // no borders: as Simple
    }
    case ImageType::Simple:
    case ImageType::Tiled:
      break;
  }
  // Sliced images without borders arrive here too and so follow preserveAspect, which the
  // nine-quad path ignores.
  const Rect r = preserveAspect ? FitAspect(rect, aspect) : rect;
  mesh.AddQuad(r.min(), r.max(), {uv.x, uv.y}, {uv.z, uv.w}, color);
}

}  // namespace aegis
