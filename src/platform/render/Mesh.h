// Triangle meshes: the built-in primitives and meshes given in data (assets/Meshes/*.json).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/assets/DataAsset.h"
#include "platform/core/Math.h"
#include "platform/render/RenderTypes.h"

namespace aegis {

// Front faces wind clockwise as seen from the side their normal points to (the left-handed
// counterpart of the usual rule), so Plane(a, b, c) of a triangle faces out.
class Mesh : public DataAsset {
 public:
  std::vector<Vector3> vertices;
  std::vector<Vector3> normals;  // one per vertex; recomputed when missing
  std::vector<Vector2> uvs;      // one per vertex or none
  std::vector<int> indices;      // three per triangle

  // Local-space box of the vertices; kept by RecalculateBounds (and after loading), and after
  // MarkModified found when next read: a soft body rewrites its mesh every frame, and headless
  // nothing reads the box.
  const Bounds& bounds() const {
    if (_boundsStale) const_cast<Mesh*>(this)->RecalculateBounds();
    return _bounds;
  }
  void RecalculateBounds();
  // Smooth normals from the triangles (area weighted).
  void RecalculateNormals();
  // The same, left until the normals are next needed (drawing, Normals()): meshes rewritten
  // every frame pay nothing for them in frames that are not drawn (headless runs).
  void RecalculateNormalsWhenNeeded() { _normalsStale = true; }
  // `normals`, brought up to date first.
  const std::vector<Vector3>& Normals() const;
  int triangleCount() const { return static_cast<int>(indices.size() / 3); }
  // Call after editing the arrays in code: bounds are rebuilt and the GPU copy is refreshed.
  void MarkModified();
  std::uint32_t version() const { return _version; }

  void OnLoaded() override;
  // A mesh from data that cannot be drawn as written: a cut-off triangle, an index past the
  // vertices (drawn as vertex 0) or a vertex that is not a number.
  void CheckValues(std::vector<std::string>& problems) const override;

  // Shared, never destroyed. Inline: renderers ask for theirs every frame.
  static Mesh* GetPrimitive(PrimitiveType type) {
    const auto i = static_cast<std::size_t>(type);
    if (i < _primitives.size() && _primitives[i]) return _primitives[i];
    return MakePrimitive(type);
  }
  // A mesh owned by the render module until the engine resets.
  static Mesh* Create(std::string name = "Mesh");

  BOOST_DESCRIBE_CLASS(Mesh, (DataAsset), (vertices, normals, uvs, indices), (), ())

 private:
  static Mesh* MakePrimitive(PrimitiveType type);
  inline static std::array<Mesh*, 6> _primitives{};
  Bounds _bounds;
  std::uint32_t _version = 1;
  mutable bool _normalsStale = false;
  bool _boundsStale = false;
};

}  // namespace aegis
