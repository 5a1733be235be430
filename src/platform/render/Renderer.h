// Base of everything that draws: mesh, line, trail and particle renderers.
#pragma once

#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Transform.h"
#include "platform/render/Material.h"

namespace aegis {

class Renderer : public Behaviour {
 public:
  Renderer();
  ~Renderer() override;

  Ref<Material> sharedMaterial;  // the asset; empty draws with the kind's default material
  bool castShadows = true;
  bool receiveShadows = true;
  // Among transparent renderers, a higher order draws later (on top); distance sorts the rest.
  int sortingOrder = 0;

  // This renderer's own copy of its material, made from the shared one on the first call; edit
  // it to change one object only (fades, tints). The shared asset is never written.
  Material* material();
  // Draws with `m` (shared) from now on; an own copy made earlier is dropped.
  void SetMaterial(Material* m);
  void SetSharedMaterial(Material* m) { SetMaterial(m); }
  // What draws: the own copy, else the shared material, else the default.
  Material* drawnMaterial() const {
    if (_instance) return _instance.get();
    if (Material* m = sharedMaterial.get()) return m;
    return _DefaultMaterial();
  }
  bool hasMaterialInstance() const { return _instance != nullptr; }
  const Material* _Instance() const { return _instance.get(); }

  // Seen by at least one camera in the latest rendered frame. Headless, while no component
  // listens for visibility, frames are not culled and this asks the cameras as they are now.
  bool isVisible() const;
  // World-space box used for culling.
  virtual Bounds bounds() const { return Bounds(transform->position(), Vector3::zero); }

  // SetSharedMaterial is callable by name, so bound events can swap materials.
  BOOST_DESCRIBE_CLASS(Renderer, (Behaviour),
                       (sharedMaterial, castShadows, receiveShadows, sortingOrder,
                        SetSharedMaterial),
                       (), ())

  // ---- engine state ----
  enum class Kind { None, Mesh, Line, Trail, Particles };  // None: a bare Renderer draws nothing
  Kind _kind = Kind::None;
  bool _visible = false;     // as last reported to the object's components
  bool _visibleNow = false;  // seen in the frame being rendered
  // bounds() as computed for the plan being built, so the shadow pass need not redo it.
  Bounds _planBounds;
  std::uint32_t _planStamp = 0;
  // Where it sits in the live list, so bullets made and destroyed by the thousand do not each
  // search the list.
  std::size_t _listIndex = 0;
  void _OnLiveChanged(bool live) override;
  virtual Material* _DefaultMaterial() const { return Material::Default(); }

 private:
  std::unique_ptr<Material> _instance;
};

}  // namespace aegis
