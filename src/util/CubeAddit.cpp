/*
 * Turns chosen cube faces into a pivot offset and hangs a cube under a holder that then serves as
 * its pivot.
 */
#include "util/CubeAddit.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/MeshRenderer.h"

namespace aegis {

Vector3 CubeAddit::Offset(CubePivotPoint p) {
  switch (p) {
    case CubePivotPoint::LEFT:
      return {-0.5f, 0.f, 0.f};
    case CubePivotPoint::RIGHT:
      return {0.5f, 0.f, 0.f};
    case CubePivotPoint::UP:
      return {0.f, 0.5f, 0.f};
    case CubePivotPoint::DOWN:
      return {0.f, -0.5f, 0.f};
    case CubePivotPoint::FORWARD:
      return {0.f, 0.f, 0.5f};
    case CubePivotPoint::BACK:
      return {0.f, 0.f, -0.5f};
    default:
      return Vector3::zero;
  }
}

Vector3 CubeAddit::CreateMultiPivotsByList(std::span<const CubePivotPoint> pivots) {
  Vector3 sum;
  // Entries add up: LEFT and UP give the edge (-0.5, 0.5, 0), opposite faces cancel, and a face
  // listed twice counts twice.
  for (CubePivotPoint p : pivots) sum += Offset(p);
  return sum;
}

GameObject* CubeAddit::CreateCubeWithPivotPos(const Vector3& p) {
  GameObject* cube = CreatePrimitive(PrimitiveType::Cube);
  GameObject* holder = GameObject::Create("CubeHolder");
  holder->transform->SetPosition(p);
  // The holder must already be at p: the cube keeps its world position, so its local offset takes
  // up the shift.
  cube->transform->SetParent(holder->transform, true);
  return holder;
}

}  // namespace aegis
