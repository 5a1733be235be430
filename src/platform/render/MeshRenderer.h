// Draws the mesh of the MeshFilter on its object. Renderers with the same mesh and material
// state are drawn together, one instanced draw call for all of them.
#pragma once

#include <string>

#include "platform/render/MeshFilter.h"
#include "platform/render/RenderTypes.h"
#include "platform/render/Renderer.h"

namespace aegis {

class Mesh;

class MeshRenderer : public Renderer {
 public:
  MeshRenderer() { _kind = Kind::Mesh; }

  // Kept until the transform or the mesh's box changes (most renderers stand still).
  Bounds bounds() const override;
  // The mesh drawn (from the MeshFilter), or nullptr.
  Mesh* mesh() const {
    if (MeshFilter* f = _filter.get()) return f->mesh();
    return FindMesh();
  }

  BOOST_DESCRIBE_CLASS(MeshRenderer, (Renderer), (), (), ())

  void Awake() override;
  // The filter found last time, without looking again (nullptr when none was found yet).
  MeshFilter* _FoundFilter() const { return _filter.get(); }

 private:
  Mesh* FindMesh() const;
  mutable Ref<MeshFilter> _filter;
  mutable Bounds _worldBounds;
  mutable Bounds _localBounds;
  mutable const Mesh* _boundsMesh = nullptr;  // none yet: nothing cached
  mutable std::uint32_t _boundsVersion = 0;
};

// An object with a MeshFilter and a MeshRenderer for `type`, in the active scene.
GameObject* CreatePrimitive(PrimitiveType type, std::string name = "");

}  // namespace aegis
