// Base of the collision shapes. A collider belongs to the nearest body on its own object or
// above it (several colliders under one body make a compound body); without a body it is
// static. A trigger collider only reports overlaps, it never pushes.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/physics/PhysicMaterial.h"
#include "platform/physics/PhysicsTypes.h"

namespace aegis {

namespace phys {
struct ColliderState;
struct ShapeBuild;
}  // namespace phys

class Rigidbody;

class Collider : public Component {
 public:
  ~Collider() override;

  // A disabled collider is out of the world: no contacts, no query hits.
  void SetEnabled(bool value);

  bool isTrigger() const { return _isTrigger; }
  void SetIsTrigger(bool value);
  // The shared material; null means friction 0.6, bounciness 0, both averaged.
  PhysicMaterial* material() const { return _material.get(); }
  void SetMaterial(PhysicMaterial* value);

  // The body this collider moves with: its own object's or the nearest one above it.
  Rigidbody* attachedRigidbody() const;
  // World-space box around the collider; empty (zero) while it is not in the world.
  Bounds bounds() const;

  void OnValidate() override;
  void _OnLiveChanged(bool live) override;

  // ---- engine state; not for game code ----
  phys::ColliderState* _state = nullptr;  // exists while live; owned by the physics world
  // Fills in the shape in the object's local frame, scaled by `scale` (the object's lossy
  // scale); false when the fields describe no shape.
  virtual bool _BuildShape(phys::ShapeBuild& out, const Vector3& scale) const = 0;

 protected:
  // Subclass setters call this after changing a shape field.
  void _ShapeChanged();

  bool _isTrigger = false;
  Ref<PhysicMaterial> _material;

  // SetEnabled is callable by name, so bound events can switch colliders.
  BOOST_DESCRIBE_CLASS(Collider, (Component), (SetEnabled), (_isTrigger, _material), ())
};

}  // namespace aegis
