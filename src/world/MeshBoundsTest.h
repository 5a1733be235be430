// A measuring tool for a device: each press casts a ray from the main camera through the
// pointer and, on a meshed object, puts two markers on the mesh's bounds level with the hit
// (first across x, next across z) and logs both distances to the hit.
#pragma once

#include "platform/core/GameObject.h"

namespace aegis {

class MeshBoundsTest : public Behaviour {
 public:
  float localXExtent = 0.f;
  float localYExtent = 0.f;

  void Start() override;
  void Update() override;
  int clickCount() const { return _clickCount; }
  GameObject* marker1() const { return _marker1.get(); }
  GameObject* marker2() const { return _marker2.get(); }

  BOOST_DESCRIBE_CLASS(MeshBoundsTest, (Behaviour), (localXExtent, localYExtent), (), ())

 private:
  Ref<GameObject> _marker1, _marker2;
  int _clickCount = 0;
};

}  // namespace aegis
