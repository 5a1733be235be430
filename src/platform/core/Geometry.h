// Simple shapes: screen rectangles, axis-aligned boxes, rays and planes.
#pragma once

#include <cmath>
#include <ostream>
#include <utility>

#include "platform/core/Mathf.h"
#include "platform/core/Vector2.h"
#include "platform/core/Vector3.h"

namespace aegis {

// Axis-aligned 2D rectangle from its minimum corner (x, y) and its size.
struct Rect {
  float x = 0.f;
  float y = 0.f;
  float width = 0.f;
  float height = 0.f;

  constexpr Rect() = default;
  constexpr Rect(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}
  constexpr Rect(const Vector2& position, const Vector2& size)
      : x(position.x), y(position.y), width(size.x), height(size.y) {}
  static constexpr Rect MinMaxRect(float xmin, float ymin, float xmax, float ymax) {
    return {xmin, ymin, xmax - xmin, ymax - ymin};
  }

  static const Rect zero;

  constexpr float xMin() const { return x; }
  constexpr float yMin() const { return y; }
  constexpr float xMax() const { return x + width; }
  constexpr float yMax() const { return y + height; }
  constexpr Vector2 position() const { return {x, y}; }
  constexpr Vector2 size() const { return {width, height}; }
  constexpr Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  constexpr Vector2 min() const { return {xMin(), yMin()}; }
  constexpr Vector2 max() const { return {xMax(), yMax()}; }
  // Moving one edge keeps the opposite edge in place.
  constexpr void SetXMin(float v) {
    width += x - v;
    x = v;
  }
  constexpr void SetYMin(float v) {
    height += y - v;
    y = v;
  }
  constexpr void SetXMax(float v) { width = v - x; }
  constexpr void SetYMax(float v) { height = v - y; }
  constexpr void SetCenter(const Vector2& c) {
    x = c.x - width * 0.5f;
    y = c.y - height * 0.5f;
  }

  // Min edges inclusive, max edges exclusive, so tiled rects never both contain a point.
  constexpr bool Contains(const Vector2& p) const {
    return p.x >= xMin() && p.x < xMax() && p.y >= yMin() && p.y < yMax();
  }
  // Touching edges do not overlap.
  constexpr bool Overlaps(const Rect& o) const {
    return o.xMax() > xMin() && o.xMin() < xMax() && o.yMax() > yMin() && o.yMin() < yMax();
  }

  friend constexpr bool operator==(const Rect& a, const Rect& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
  }
  friend std::ostream& operator<<(std::ostream& os, const Rect& r) {
    return os << "(x:" << r.x << ", y:" << r.y << ", width:" << r.width << ", height:" << r.height
              << ')';
  }
};

inline constexpr Rect Rect::zero{};

// A ray; the direction is normalized by the constructor.
struct Ray {
  Vector3 origin;
  Vector3 direction = Vector3::forward;

  Ray() = default;
  Ray(const Vector3& o, const Vector3& dir) : origin(o), direction(dir.normalized()) {}

  constexpr Vector3 GetPoint(float distance) const { return origin + direction * distance; }

  friend std::ostream& operator<<(std::ostream& os, const Ray& r) {
    return os << "Origin: " << r.origin << ", Dir: " << r.direction;
  }
};

// Axis-aligned box. All tests include the surface.
struct Bounds {
  Vector3 center;
  Vector3 extents;  // half the size

  constexpr Bounds() = default;
  constexpr Bounds(const Vector3& c, const Vector3& size) : center(c), extents(size * 0.5f) {}

  constexpr Vector3 size() const { return extents * 2.f; }
  constexpr Vector3 min() const { return center - extents; }
  constexpr Vector3 max() const { return center + extents; }
  constexpr void SetMinMax(const Vector3& mn, const Vector3& mx) {
    extents = (mx - mn) * 0.5f;
    center = mn + extents;
  }
  constexpr void SetSize(const Vector3& s) { extents = s * 0.5f; }

  constexpr void Encapsulate(const Vector3& p) {
    SetMinMax(Vector3::Min(min(), p), Vector3::Max(max(), p));
  }
  constexpr void Encapsulate(const Bounds& b) {
    SetMinMax(Vector3::Min(min(), b.min()), Vector3::Max(max(), b.max()));
  }
  // Grows the size (not the extents) by `amount` on every axis.
  constexpr void Expand(float amount) { extents += Vector3(amount, amount, amount) * 0.5f; }
  constexpr void Expand(const Vector3& amount) { extents += amount * 0.5f; }

  constexpr bool Contains(const Vector3& p) const {
    const Vector3 lo = min(), hi = max();
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
  }
  constexpr bool Intersects(const Bounds& b) const {
    const Vector3 lo = min(), hi = max(), blo = b.min(), bhi = b.max();
    return lo.x <= bhi.x && hi.x >= blo.x && lo.y <= bhi.y && hi.y >= blo.y && lo.z <= bhi.z &&
           hi.z >= blo.z;
  }
  // The point itself when inside.
  constexpr Vector3 ClosestPoint(const Vector3& p) const {
    const Vector3 lo = min(), hi = max();
    return {Mathf::Clamp(p.x, lo.x, hi.x), Mathf::Clamp(p.y, lo.y, hi.y),
            Mathf::Clamp(p.z, lo.z, hi.z)};
  }
  constexpr float SqrDistance(const Vector3& p) const {
    return (ClosestPoint(p) - p).sqrMagnitude();
  }

  // Slab test. `distance` is where the ray enters the box, 0 when it starts inside.
  bool IntersectRay(const Ray& ray, float& distance) const {
    const Vector3 lo = min(), hi = max();
    float tNear = 0.f, tFar = Mathf::Infinity;
    for (int i = 0; i < 3; ++i) {
      const float o = ray.origin[i], d = ray.direction[i];
      if (std::abs(d) < 1e-12f) {
        if (o < lo[i] || o > hi[i]) return false;
        continue;
      }
      float t0 = (lo[i] - o) / d, t1 = (hi[i] - o) / d;
      if (t0 > t1) std::swap(t0, t1);
      tNear = Mathf::Max(tNear, t0);
      tFar = Mathf::Min(tFar, t1);
      if (tNear > tFar) return false;
    }
    distance = tNear;
    return true;
  }
  bool IntersectRay(const Ray& ray) const {
    float d;
    return IntersectRay(ray, d);
  }

  friend constexpr bool operator==(const Bounds& a, const Bounds& b) {
    return a.center == b.center && a.extents == b.extents;
  }
  friend std::ostream& operator<<(std::ostream& os, const Bounds& b) {
    return os << "Center: " << b.center << ", Extents: " << b.extents;
  }
};

// Plane of the points p with Dot(normal, p) + distance == 0; normal is unit length.
struct Plane {
  Vector3 normal = Vector3::up;
  float distance = 0.f;

  Plane() = default;
  Plane(const Vector3& n, float d) : normal(n.normalized()), distance(d) {}
  Plane(const Vector3& n, const Vector3& point)
      : normal(n.normalized()), distance(-Vector3::Dot(normal, point)) {}
  // Normal along Cross(b - a, c - a): facing a viewer who sees a, b, c clockwise.
  Plane(const Vector3& a, const Vector3& b, const Vector3& c)
      : Plane(Vector3::Cross(b - a, c - a), a) {}

  // Signed: positive on the side the normal points to.
  constexpr float GetDistanceToPoint(const Vector3& p) const {
    return Vector3::Dot(normal, p) + distance;
  }
  constexpr bool GetSide(const Vector3& p) const { return GetDistanceToPoint(p) > 0.f; }
  constexpr bool SameSide(const Vector3& a, const Vector3& b) const {
    return GetSide(a) == GetSide(b);
  }
  constexpr Vector3 ClosestPointOnPlane(const Vector3& p) const {
    return p - normal * GetDistanceToPoint(p);
  }
  constexpr void Flip() {
    normal = -normal;
    distance = -distance;
  }
  constexpr Plane flipped() const {
    Plane p = *this;
    p.Flip();
    return p;
  }

  // True when the ray hits the plane ahead of its origin. `enter` is the distance along the
  // ray (negative when the plane is behind), and 0 when the ray is parallel.
  bool Raycast(const Ray& ray, float& enter) const {
    const float along = Vector3::Dot(ray.direction, normal);
    if (std::abs(along) < 1e-7f) {
      enter = 0.f;
      return false;
    }
    enter = -GetDistanceToPoint(ray.origin) / along;
    return enter > 0.f;
  }

  friend std::ostream& operator<<(std::ostream& os, const Plane& p) {
    return os << "(normal:" << p.normal << ", distance:" << p.distance << ')';
  }
};

}  // namespace aegis
