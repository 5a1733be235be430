// An oriented box in its object's frame, scaled with the object.
#pragma once

#include "platform/physics/Collider.h"

namespace aegis {

class BoxCollider final : public Collider {
 public:
  Vector3 center() const { return _center; }  // local
  void SetCenter(const Vector3& v);
  Vector3 size() const { return _size; }  // local, full edge lengths
  void SetSize(const Vector3& v);

  bool _BuildShape(phys::ShapeBuild& out, const Vector3& scale) const override;

 private:
  Vector3 _center;
  Vector3 _size = Vector3::one;

 public:
  void CheckValues(std::vector<std::string>& problems) const override;

  BOOST_DESCRIBE_CLASS(BoxCollider, (Collider), (), (), (_center, _size))
};

}  // namespace aegis
