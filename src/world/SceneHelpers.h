// One-call helpers bound in scenes: swap materials or surface materials, move a hierarchy to a
// layer, detach from the parent.
#pragma once

#include <vector>

#include "platform/physics/Collider.h"
#include "platform/render/Renderer.h"

namespace aegis {

class MaterialSetter : public Behaviour {
 public:
  Ref<Material> _material;
  std::vector<Ref<Renderer>> _renderers;

  void SetMaterial();
  // Collects every renderer below it (the editor's hook when the component is added).
  void Reset();

  BOOST_DESCRIBE_CLASS(MaterialSetter, (Behaviour), (_material, _renderers, SetMaterial, Reset), (),
                       ())
};

class PhysicsMaterialSetter : public Behaviour {
 public:
  Ref<PhysicMaterial> _material;
  std::vector<Ref<Collider>> _colliders;

  void SetMaterial();
  void Reset();

  BOOST_DESCRIBE_CLASS(PhysicsMaterialSetter, (Behaviour),
                       (_material, _colliders, SetMaterial, Reset), (), ())
};

class SetLayer : public Behaviour {
 public:
  // This object and every descendant; a layer outside 0..31 is refused with a warning.
  void SetLevel(int newLayer);

  BOOST_DESCRIBE_CLASS(SetLayer, (Behaviour), (SetLevel), (), ())
};

class ParentResetor : public Behaviour {
 public:
  void SetNull();

  BOOST_DESCRIBE_CLASS(ParentResetor, (Behaviour), (SetNull), (), ())
};

}  // namespace aegis
