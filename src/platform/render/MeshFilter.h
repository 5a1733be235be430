// The mesh a MeshRenderer on the same object draws: a built-in primitive or a mesh asset.
//   {"$type": "MeshFilter", "primitive": "Capsule"}   or   {"sharedMesh": "@Meshes/Shield"}
#pragma once

#include <optional>

#include "platform/core/Component.h"
#include "platform/render/Mesh.h"

namespace aegis {

class MeshFilter : public Component {
 public:
  std::optional<PrimitiveType> primitive;
  Ref<Mesh> sharedMesh;  // wins over `primitive`

  Mesh* mesh() const {
    if (Mesh* m = sharedMesh.get()) return m;
    return primitive ? Mesh::GetPrimitive(*primitive) : nullptr;
  }
  void SetMesh(Mesh* m) { sharedMesh = m; }

  BOOST_DESCRIBE_CLASS(MeshFilter, (Component), (primitive, sharedMesh), (), ())
};

}  // namespace aegis
