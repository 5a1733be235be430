// A mesh that keeps dents where it is hit. Each instance dents its own copy of the mesh and,
// when it has a mesh collider, rebuilds that once per collision.
#pragma once

#include <memory>
#include <vector>

#include "platform/physics/MeshCollider.h"
#include "platform/render/MeshFilter.h"

namespace aegis {

class DeformationObject : public Behaviour {
 public:
  float maxDeform = 0.1f;  // the farthest a vertex may be pushed from its start
  float damageFalloff = 1.f;
  float _deformRadius = 1.f;
  float _damageMultiplay = 1.f;

  Ref<MeshFilter> filter;
  Ref<MeshCollider> coll;
  std::vector<Vector3> startingVerticies;
  std::vector<Vector3> meshVerticies;

  Mesh* mesh() const { return _mesh.get(); }

  void AddDepresion(const Vector3& point, float radius, float damageMultiply);

  void Awake() override;
  void Start() override;
  void OnCollisionEnter(const Collision& collision) override;
  void OnDestroy() override;

  BOOST_DESCRIBE_CLASS(DeformationObject, (Behaviour),
                       (maxDeform, damageFalloff, _deformRadius, _damageMultiplay), (), ())

 private:
  // Moves the vertices; true when one moved.
  bool Dent(const Vector3& point, float radius, float damageMultiply);
  void WriteMesh(bool rebuildCollider);
  std::unique_ptr<Mesh> _mesh;
};

}  // namespace aegis
