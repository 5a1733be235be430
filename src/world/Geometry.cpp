/*
 * Evaluates Bézier curves one coordinate at a time, lays the points of a closed ring into a line
 * renderer, and measures mesh bounds under the pointer. The three parts share no state. The ring
 * is built only when Generate is called, while the measuring tool makes its two markers in Start
 * and moves them from Update on a mouse press.
 */
#include <sstream>

#include "platform/core/Log.h"
#include "platform/core/Mathf.h"
#include "platform/core/Reflection.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "world/BezierUtils.h"
#include "world/CircleFromLineGenerator.h"
#include "world/MeshBoundsTest.h"

AEGIS_REGISTER_CLASS(aegis::CircleFromLineGenerator);
AEGIS_REGISTER_CLASS(aegis::MeshBoundsTest);

namespace aegis {

float BezierUtils::GetPointQuadratic(float t, float p0, float p1, float p2) {
  // Outside 0..1 the curve stays on its end points. At t = 0.5 the weights are 0.25, 0.5 and 0.25;
  // they add up to 1 for every t.
  t = Mathf::Clamp01(t);
  const float u = 1.f - t;
  return u * u * p0 + 2.f * u * t * p1 + t * t * p2;
}

float BezierUtils::GetPointCubic(float t, float p0, float p1, float p2, float p3) {
  // Clamped as in the quadratic form; at t = 0.5 the weights are 0.125, 0.375, 0.375 and 0.125.
  t = Mathf::Clamp01(t);
  const float u = 1.f - t;
  return u * u * u * p0 + 3.f * u * u * t * p1 + 3.f * u * t * t * p2 + t * t * t * p3;
}

void CircleFromLineGenerator::Awake() { _lineRenderer = gameObject->GetComponent<LineRenderer>(); }

void CircleFromLineGenerator::Generate() {
  if (!_lineRenderer) _lineRenderer = gameObject->GetComponent<LineRenderer>();
  LineRenderer* line = _lineRenderer.get();
  if (!line) {
    Log::Error("CircleFromLineGenerator '" + gameObject->GetName() + "': no LineRenderer");
    return;
  }
  line->loop = true;
  // A negative count becomes 0: cast to size_t as it is, it would ask reserve for an enormous
  // block.
  const int n = _elementsCount > 0 ? _elementsCount : 0;
  std::vector<Vector3> points;
  points.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    // Dividing by n, not n - 1, stops one step short of the full turn, because loop joins the last
    // point to the first. Four elements give 0, 90, 180 and 270 degrees.
    const float a = static_cast<float>(i) / static_cast<float>(n) * 360.f;
    points.push_back(Quaternion::Euler(Asix * a) * Vector3::one * Size);
  }
  line->SetPositions(std::move(points));
}

void MeshBoundsTest::Start() {
  for (Ref<GameObject>* m : {&_marker1, &_marker2}) {
    GameObject* marker = CreatePrimitive(PrimitiveType::Sphere, "BoundsMarker");
    marker->transform->SetLocalScale(Vector3::one * 0.15f);
    if (Collider* c = marker->GetComponent<Collider>()) Object::Destroy(c);  // not a ray target
    *m = marker;
  }
}

void MeshBoundsTest::Update() {
  if (!Input::GetMouseButtonDown(0)) return;
  Camera* cam = Camera::main();
  RaycastHit hit;
  if (cam && _marker1 && _marker2 &&
      Physics::Raycast(cam->ScreenPointToRay(Input::mousePosition()), hit)) {
    Transform* t = hit.transform.get();
    MeshFilter* filter = t ? t->gameObject->GetComponent<MeshFilter>() : nullptr;
    if (Mesh* mesh = filter ? filter->mesh() : nullptr) {
      // The extents are in the mesh's local space, so the hit is taken there, one coordinate is
      // replaced by minus or plus the extent, and both results go back to world space, where the
      // distances are measured.
      const Vector3 h = t->InverseTransformPoint(hit.point);
      const Vector3 e = mesh->bounds().extents;
      const bool across = _clickCount == 0;
      _marker1->transform->SetPosition(
          t->TransformPoint(across ? Vector3{-e.x, h.y, h.z} : Vector3{h.x, h.y, -e.z}));
      _marker2->transform->SetPosition(
          t->TransformPoint(across ? Vector3{e.x, h.y, h.z} : Vector3{h.x, h.y, e.z}));
      std::ostringstream a, b;
      a << "Distance 1: " << Vector3::Distance(_marker1->transform->position(), hit.point);
      b << "Distance 2: " << Vector3::Distance(_marker2->transform->position(), hit.point);
      Log::Info(a.str());
      Log::Info(b.str());
    }
  }
  _clickCount = 1 - _clickCount;  // every press, hit or not
}

}  // namespace aegis
