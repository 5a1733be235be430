// A mesh whose vertices spring back after impacts. Each instance deforms its own copy of the
// mesh; the shared mesh asset is never written.
#pragma once

#include <memory>
#include <vector>

#include "platform/render/MeshFilter.h"

namespace aegis {

class Collider;

// One vertex in the mesh's local space.
struct JellyVertex {
  int verticeIndex = 0;
  Vector3 initialVertexPosition;
  Vector3 currentVertexPosition;
  Vector3 currentVelocity;

  JellyVertex() = default;
  JellyVertex(int index, const Vector3& p)
      : verticeIndex(index), initialVertexPosition(p), currentVertexPosition(p) {}

  // Pulls the vertex back towards its rest place (spring strength per second²).
  void UpdateVelocity(float bounceSpeed);
  // Damps the velocity by `stiffness` per second; the factor never goes below 0.
  void Settle(float stiffness);
  // Pushes the vertex away from a world point, weaker with the square of the distance.
  void ApplyPressureToVertex(const Transform* transform, const Vector3& position, float pressure);
  Vector3 GetCurrentDisplacement() const { return currentVertexPosition - initialVertexPosition; }
};

class JellyObject : public Behaviour {
 public:
  float bounceSpeed = 60.f;  // spring strength
  float fallForce = 30.f;    // pressure of an impact
  float stiffness = 3.f;     // damping per second

  Ref<MeshFilter> meshFilter;  // taken on creation
  std::vector<JellyVertex> jellyVertices;
  std::vector<Vector3> currentMeshVertices;

  // This instance's own mesh (null before the first frame or without a mesh).
  Mesh* mesh() const { return _mesh.get(); }

  void ApplyPressureToPoint(const Vector3& point, float pressure);

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnCollisionEnter(const Collision& collision) override;
  // Bullets are triggers: one passing through pushes from where it entered.
  void OnTriggerEnter(Collider* other) override;
  void OnDestroy() override;

  BOOST_DESCRIBE_CLASS(JellyObject, (Behaviour), (bounceSpeed, fallForce, stiffness), (), ())

 private:
  std::unique_ptr<Mesh> _mesh;
  bool _atRest = true;  // nothing moves: the mesh need not be written
};

}  // namespace aegis
