// A ribbon left behind a moving object: points are dropped as it moves and fade out after
// `time` seconds of game time. The newest point takes the start width and colour.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/render/Renderer.h"

namespace aegis {

class TrailRenderer : public Renderer {
 public:
  TrailRenderer() {
    _kind = Kind::Trail;
    castShadows = false;
    receiveShadows = false;
  }

  struct Point {
    Vector3 position;
    float birth;  // Time::time when dropped
  };
  // Oldest first, in a ring that only grows: a trail in steady flight allocates nothing (a
  // deque takes and frees a block every few dozen points).
  class Points {
   public:
    std::size_t size() const { return _size; }
    bool empty() const { return _size == 0; }
    const Point& operator[](std::size_t i) const {
      return _ring[(_first + i) & (_ring.size() - 1)];
    }
    const Point& front() const { return (*this)[0]; }
    const Point& back() const { return (*this)[_size - 1]; }
    void pop_front() {
      _first = (_first + 1) & Mask();
      --_size;
    }
    void push_back(const Point& p) {
      if (_size == _ring.size()) Grow();
      _ring[(_first + _size) & Mask()] = p;
      ++_size;
    }
    void clear() { _first = _size = 0; }
    // The oldest and newest points: what a sample reads.
    void PrefetchEnds() const {
      if (_size == 0) return;
      __builtin_prefetch(&front());
      __builtin_prefetch(&back());
    }

   private:
    std::uint32_t Mask() const { return static_cast<std::uint32_t>(_ring.size() - 1); }
    void Grow() {
      std::vector<Point> ring(std::max<std::size_t>(16, _ring.size() * 2));  // a power of two
      for (std::size_t i = 0; i < _size; ++i) ring[i] = (*this)[i];
      _ring.swap(ring);
      _first = 0;
    }
    std::vector<Point> _ring;
    // 32-bit: the ring, the head and the sampled settings share one cache line.
    std::uint32_t _first = 0, _size = 0;
  };
  // What each frame's sample reads and writes comes first, on one cache line: every bullet
  // has a trail.
  float time = 5.f;                // seconds a point lives
  float minVertexDistance = 0.1f;  // a new point once the object moved this far
  bool emitting = true;            // false: no new points; the trail still fades
  bool autodestruct = false;       // destroy the object once the trail has faded

 private:
  mutable bool _boundsStale = true;
  Points _points;
  // Worked out when asked (culling), from the head of the last sample: headless frames and
  // culled-away cameras never ask.
  Vector3 _head;

 public:
  // Moves on with every sample and clear (what the ribbon is drawn from).
  std::uint32_t _drawVersion = 0;
  float startWidth = 1.f;
  float endWidth = 0.f;
  float widthMultiplier = 1.f;
  Color startColor = Color::white;
  Color endColor{1.f, 1.f, 1.f, 0.f};

  // Drops every point (use after teleporting a pooled object).
  void Clear() {
    _points.clear();
    _boundsStale = true;
    ++_drawVersion;
  }
  int positionCount() const { return static_cast<int>(_points.size()); }
  Vector3 GetPosition(int index) const;

  // The head (the object's current position) is not in the list.
  const Points& points() const { return _points; }
  Bounds bounds() const override;
  Material* _DefaultMaterial() const override { return Material::DefaultLine(); }

  BOOST_DESCRIBE_CLASS(TrailRenderer, (Renderer),
                       (time, startWidth, endWidth, widthMultiplier, startColor, endColor,
                        minVertexDistance, emitting, autodestruct, Clear),
                       (), ())

  // Samples the object's position once per frame (engine).
  void _Sample(float now);
  // Samples every trail, asking for each one's memory a few trails ahead: thousands of bullets
  // each have one, and their lines lie apart.
  static void _SampleAll(const std::vector<TrailRenderer*>& trails, float now);
  void _OnLiveChanged(bool live) override;

 private:
  mutable Bounds _bounds;
};

}  // namespace aegis
