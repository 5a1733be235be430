/*
 * Turns the pointer position into a launch velocity each frame. The pointer's ray is cut with the
 * ground plane, and the throw from the display's position to that point is solved for the launch
 * angle. The same velocity drives the preview and the thrown ball.
 */
#include "trajectory/Thrower.h"

#include "platform/core/Geometry.h"
#include "platform/core/Instantiate.h"
#include "platform/core/Reflection.h"
#include "platform/input/Input.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "util/VectorExtensions.h"

AEGIS_REGISTER_CLASS(aegis::Thrower);

namespace aegis {

void Thrower::Start() {
  if (_trajectory) _trajectory->EnableTrajectory();
  _aiming = true;
}

void Thrower::Update() {
  Camera* cam = Camera::main();
  if (!cam || !_trajectory || !_display) return;
  if (Input::GetKeyDown(KeyCode::P)) {
    _display->UsePhysicMode = !_display->UsePhysicMode;
    _trajectory->EnableTrajectory();  // forgets the last aim: the next update recomputes
  }
  const Ray ray = cam->ScreenPointToRay(Input::mousePosition());
  float enter = 0.f;
  if (!Plane(Vector3::up, Vector3{0.f, _groundY, 0.f}).Raycast(ray, enter)) return;
  const Vector3 target = ray.GetPoint(enter);
  const Vector3 origin = _display->transform->position();
  const std::optional<Vector3> v =
      Vector3Extensions::CalculateVelocity(origin, target, _launchAngle);
  if (!v) return;  // out of reach at this angle
  // Set before UpdateTrajectory, because the display previews _velocity and ignores the target it
  // is passed.
  _display->_velocity = *v;
  if (GameObject* aim = _display->_target.get())
    aim->transform->SetPosition({target.x, _groundY + 0.02f, target.z});
  _trajectory->UpdateTrajectory(target);
  // Reached only with a solved throw, so a press while aiming out of reach throws nothing.
  if (Input::GetMouseButtonDown(0) && _ballTemplate) {
    GameObject* ball = Instantiate(_ballTemplate.get(), origin, Quaternion::identity);
    if (Rigidbody* rb = ball->GetComponent<Rigidbody>()) rb->SetVelocity(*v);
    Object::Destroy(ball, _ballLifetime);
  }
}

}  // namespace aegis
