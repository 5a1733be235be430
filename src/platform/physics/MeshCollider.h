// A collider from a triangle mesh in its object's frame. Convex: the hull of the vertices,
// usable on any body. Not convex: the triangles themselves (surfaces only, no inside), for
// static level geometry and kinematic bodies; on a dynamic body it falls back to the hull.
#pragma once

#include <vector>

#include "platform/physics/Collider.h"

namespace aegis {

class MeshCollider final : public Collider {
 public:
  bool convex() const { return _convex; }
  void SetConvex(bool value);
  const std::vector<Vector3>& vertices() const { return _vertices; }
  const std::vector<int>& triangles() const { return _triangles; }  // 3 vertex indices each
  void SetMesh(std::vector<Vector3> vertices, std::vector<int> triangles);

  bool _BuildShape(phys::ShapeBuild& out, const Vector3& scale) const override;

 private:
  bool _convex = false;
  std::vector<Vector3> _vertices;
  std::vector<int> _triangles;

  BOOST_DESCRIBE_CLASS(MeshCollider, (Collider), (), (), (_convex, _vertices, _triangles))
};

}  // namespace aegis
