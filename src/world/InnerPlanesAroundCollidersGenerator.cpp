/*
 * Builds wall boxes around the direct children of this object. For each child, the half lengths of
 * its sides are measured from its mesh bounds, then a table of eight rows says at which corner
 * each wall stands and along which axis it is stretched. A second pass over the new walls sets
 * their height and hides their meshes. Start runs this once per child; each further call of
 * GenerateFor adds another set of walls.
 */
#include "world/InnerPlanesAroundCollidersGenerator.h"

#include <array>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "util/CubeAddit.h"

AEGIS_REGISTER_CLASS(aegis::InnerPlanesAroundCollidersGenerator);

namespace aegis {

namespace {

using P = CubeAddit::CubePivotPoint;

// One wall: its holder stands at the corner (cx * e.x, 0, cz * e.z) in the piece's space. LeftUp,
// for example, stands at (-e.x, 0, -e.z) and is stretched along z.
struct WallSpec {
  const char* prefix;
  std::array<P, 3> pivots;
  float cx, cz;  // corner: signs of ex and ez
  int axis;      // 0: stretched along x by r, 2: along z by g
};

// Each of the four corners occurs in two rows, once with axis 2 and once with axis 0. A side is
// therefore shared by two walls of half its length, one from each end.
constexpr WallSpec kWalls[] = {
    {"LeftUp", {P::BACK, P::DOWN, P::RIGHT}, -1, -1, 2},
    {"LeftDown", {P::FORWARD, P::DOWN, P::RIGHT}, -1, 1, 2},
    {"UpLeft", {P::BACK, P::LEFT, P::DOWN}, -1, 1, 0},
    {"UpRight", {P::BACK, P::RIGHT, P::DOWN}, 1, 1, 0},
    {"RightUp", {P::BACK, P::DOWN, P::LEFT}, 1, -1, 2},
    {"RightDown", {P::FORWARD, P::DOWN, P::LEFT}, 1, 1, 2},
    {"DownLeft", {P::FORWARD, P::LEFT, P::DOWN}, -1, -1, 0},
    {"DownRight", {P::FORWARD, P::RIGHT, P::DOWN}, 1, -1, 0},
};

float Axis(const Vector3& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

}  // namespace

bool InnerPlanesAroundCollidersGenerator::GenerateFor(Transform* piece) {
  MeshFilter* filter = piece->gameObject->GetComponent<MeshFilter>();
  const Mesh* mesh = filter ? filter->mesh() : nullptr;
  if (!mesh) return false;  // not a floor piece
  const Vector3 e = mesh->bounds().extents;
  // Written as a negated comparison so that NaN fails too. The height is not tested: a flat floor
  // with e.y = 0 is fine.
  if (!(e.x > 0.f && e.z > 0.f) || !std::isfinite(e.x) || !std::isfinite(e.z)) {
    Log::Warning("InnerPlanesAroundCollidersGenerator: floor piece " +
                 piece->gameObject->GetName() + " has a mesh of no size; no walls");
    return false;
  }
  const Vector3 leftUp = piece->TransformPoint({-e.x, 0.f, -e.z});
  const Vector3 leftDown = piece->TransformPoint({-e.x, 0.f, e.z});
  const Vector3 upRight = piece->TransformPoint({e.x, 0.f, e.z});
  // Half of each side in world units: corners at world z -4 and 4 give g = 4. The differences are
  // taken along world x and z, so the piece's sides are expected to follow those axes.
  const float g = std::fabs(leftDown.z - leftUp.z) * 0.5f;
  const float r = std::fabs(upRight.x - leftDown.x) * 0.5f;

  std::vector<GameObject*> made;
  for (const WallSpec& w : kWalls) {
    GameObject* holder =
        CubeAddit::CreateCubeWithPivotPos(CubeAddit::CreateMultiPivotsByList(w.pivots));
    holder->SetName(std::string(w.prefix) + "GenCollider");
    Transform* cube = holder->transform->Find("Cube");
    const Mesh* cubeMesh = nullptr;
    if (cube)
      if (MeshFilter* f = cube->gameObject->GetComponent<MeshFilter>()) cubeMesh = f->mesh();
    const float size = cubeMesh ? Axis(cubeMesh->bounds().size(), w.axis) : 0.f;
    if (!(size > 0.f)) {
      Log::Warning("InnerPlanesAroundCollidersGenerator: wall " + holder->GetName() + " of " +
                   piece->gameObject->GetName() + " has no \"Cube\" box to size; skipped");
      // Thrown away before it is parented or listed, so a skipped wall leaves nothing under the
      // piece or in colliderObjectsInside.
      Object::DestroyImmediate(holder);
      continue;
    }
    cube->gameObject->AddComponent<BoxCollider>();
    holder->transform->SetParent(piece, true);
    holder->transform->SetPosition(piece->TransformPoint({w.cx * e.x, 0.f, w.cz * e.z}));
    // Read after the parenting, since from then on the scale is relative to the piece. Dividing by
    // the cube mesh's own size turns a length into a scale: with a scale of 1, length 4 and a mesh
    // 2 wide, the result is 2.
    Vector3 s = holder->transform->localScale();
    const float length = w.axis == 0 ? r : g;
    if (w.axis == 0)
      s.x = s.x * length / size;
    else
      s.z = s.z * length / size;
    holder->transform->SetLocalScale(s);
    colliderObjectsInside.emplace_back(holder);
    made.push_back(holder);
  }
  // Only the walls are raised and hidden: the piece's other children keep their shape.
  for (GameObject* wall : made) {
    Vector3 s = wall->transform->localScale();
    // Replaces the vertical scale instead of multiplying it, so genHeight counts in the holder's
    // local scale.
    s.y = genHeight;
    wall->transform->SetLocalScale(s);
    if (!isNeedShowGeneratedMesh)
      if (Transform* cube = wall->transform->Find("Cube"))
        if (auto* mr = cube->gameObject->GetComponent<MeshRenderer>()) mr->SetEnabled(false);
  }
  // True even if some walls were skipped; it says only that the piece had a usable mesh.
  return true;
}

void InnerPlanesAroundCollidersGenerator::Start() {
  // A snapshot: the walls go under the pieces, but nothing may change the list while it runs.
  const std::vector<Transform*> pieces = transform->children();
  for (Transform* piece : pieces) GenerateFor(piece);
}

}  // namespace aegis
