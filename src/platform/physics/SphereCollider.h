// A sphere in its object's frame; the largest axis of the object's scale scales the radius.
#pragma once

#include "platform/physics/Collider.h"

namespace aegis {

class SphereCollider final : public Collider {
 public:
  Vector3 center() const { return _center; }  // local
  void SetCenter(const Vector3& v);
  float radius() const { return _radius; }
  void SetRadius(float r);

  bool _BuildShape(phys::ShapeBuild& out, const Vector3& scale) const override;

 private:
  Vector3 _center;
  float _radius = 0.5f;

 public:
  void CheckValues(std::vector<std::string>& problems) const override;

  BOOST_DESCRIBE_CLASS(SphereCollider, (Collider), (), (), (_center, _radius))
};

}  // namespace aegis
