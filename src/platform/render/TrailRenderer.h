// A ribbon left behind a moving object: points are dropped as it moves and fade out after
// `time` seconds of game time. The newest point takes the start width and colour.
#pragma once

#include <deque>

#include "platform/render/Renderer.h"

namespace aegis {

class TrailRenderer : public Renderer {
 public:
  TrailRenderer() {
    _kind = Kind::Trail;
    castShadows = false;
    receiveShadows = false;
  }

  float time = 5.f;  // seconds a point lives
  float startWidth = 1.f;
  float endWidth = 0.f;
  float widthMultiplier = 1.f;
  Color startColor = Color::white;
  Color endColor{1.f, 1.f, 1.f, 0.f};
  float minVertexDistance = 0.1f;  // a new point once the object moved this far
  bool emitting = true;            // false: no new points; the trail still fades
  bool autodestruct = false;       // destroy the object once the trail has faded

  // Drops every point (use after teleporting a pooled object).
  void Clear() {
    _points.clear();
    _boundsStale = true;
  }
  int positionCount() const { return static_cast<int>(_points.size()); }
  Vector3 GetPosition(int index) const;

  struct Point {
    Vector3 position;
    float birth;  // Time::time when dropped
  };
  // Oldest first; the head (the object's current position) is not in the list.
  const std::deque<Point>& points() const { return _points; }
  Bounds bounds() const override;
  Material* _DefaultMaterial() const override { return Material::DefaultLine(); }

  BOOST_DESCRIBE_CLASS(TrailRenderer, (Renderer),
                       (time, startWidth, endWidth, widthMultiplier, startColor, endColor,
                        minVertexDistance, emitting, autodestruct, Clear),
                       (), ())

  // Samples the object's position once per frame (engine).
  void _Sample(float now);
  void _OnLiveChanged(bool live) override;

 private:
  std::deque<Point> _points;
  // Worked out when asked (culling), from the head of the last sample: headless frames and
  // culled-away cameras never ask.
  Vector3 _head;
  mutable Bounds _bounds;
  mutable bool _boundsStale = true;
};

}  // namespace aegis
