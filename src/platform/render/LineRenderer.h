// A camera-facing ribbon through a list of points; width and colour blend from start to end
// along the line's length.
#pragma once

#include <vector>

#include "platform/render/Renderer.h"

namespace aegis {

class LineRenderer : public Renderer {
 public:
  LineRenderer() {
    _kind = Kind::Line;
    castShadows = false;
    receiveShadows = false;
  }

  std::vector<Vector3> positions;  // world space, or local to the object without useWorldSpace
  float startWidth = 1.f;
  float endWidth = 1.f;
  float widthMultiplier = 1.f;
  Color startColor = Color::white;
  Color endColor = Color::white;
  bool loop = false;  // joins the last point back to the first
  bool useWorldSpace = true;

  int positionCount() const { return static_cast<int>(positions.size()); }
  void SetPositionCount(int n) { positions.resize(static_cast<std::size_t>(n < 0 ? 0 : n)); }
  void SetPosition(int index, const Vector3& p);
  Vector3 GetPosition(int index) const;
  void SetPositions(std::vector<Vector3> points) { positions = std::move(points); }
  void SetWidth(float start, float end) {
    startWidth = start;
    endWidth = end;
  }
  void SetColors(const Color& start, const Color& end) {
    startColor = start;
    endColor = end;
  }

  // The points in world space.
  void WorldPoints(std::vector<Vector3>& out) const;
  Bounds bounds() const override;
  Material* _DefaultMaterial() const override { return Material::DefaultLine(); }

  BOOST_DESCRIBE_CLASS(LineRenderer, (Renderer),
                       (positions, startWidth, endWidth, widthMultiplier, startColor, endColor,
                        loop, useWorldSpace),
                       (), ())
};

}  // namespace aegis
