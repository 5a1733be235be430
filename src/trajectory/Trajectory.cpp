/*
 * Predicts the flight of a thrown body and shows it as balls along the path.
 * TrajectoryCallOptimazed passes an aim on when it has moved far enough; TrajectoryDisplay then
 * picks the formula or the physics calculator and draws the result only if one was computed. The
 * physics calculator steps the real world, so PreviewScope records the bodies in
 * PhysicCalculatedBody::savedBodies before the run and restores them after it. The display shows
 * no path before its Awake, which loads the config and builds both calculators.
 */
#include <algorithm>
#include <cmath>

#include "platform/core/Instantiate.h"
#include "platform/core/Log.h"
#include "platform/core/Reflection.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "trajectory/PhysicBodyBase.h"
#include "trajectory/PhysicCalculatedBody.h"
#include "trajectory/TrajectoryDisplay.h"

AEGIS_REGISTER_CLASS(aegis::TrajectoryBase);
AEGIS_REGISTER_CLASS(aegis::TrajectoryDisplay);
AEGIS_REGISTER_CLASS(aegis::TrajectoryCallOptimazed);
AEGIS_REGISTER_CLASS(aegis::PhysicCalculatedBody);
AEGIS_REGISTER_CLASS(aegis::PhysicBodyBase);
AEGIS_REGISTER_CLASS(aegis::RigidbodyPhysicBodyWrapper);

namespace aegis {

namespace {

// Turns a config failure into a logged line and null, which the display takes as no balls and no
// marker.
const TrajectoryConfig* LoadConfig() {
  try {
    return ObjectConfig::GetConfig<TrajectoryConfig>();
  } catch (const ConfigError& e) {
    Log::Error(std::string("Trajectory: ") + e.what());
    return nullptr;
  }
}

// Puts the world back however the preview ends (normally, by an early return or an error):
// automatic stepping as it was, every registered body where it was, the copy gone, the
// simulated flags cleared.
class PreviewScope {
 public:
  // Bodies are recorded before the copy is made, so _saved never holds one belonging to the copy.
  // Bodies without a Rigidbody are left out, as there is nothing to restore.
  PreviewScope() : _autoSimulation(Physics::autoSimulation) {
    Physics::autoSimulation = false;
    for (auto& [body, data] : PhysicCalculatedBody::savedBodies) {
      Rigidbody* rb = body->Rb();
      if (!rb) continue;
      data = {rb->position(), rb->rotation(), rb->velocity(), rb->angularVelocity()};
      _saved.push_back(body);
    }
  }
  // Poses come first, then the copy goes, and only then does EndSimulation walk the registry and
  // call listeners, so these find the recorded bodies back in place. Automatic stepping returns
  // last.
  ~PreviewScope() {
    for (PhysicCalculatedBody* body : _saved) {
      auto it = PhysicCalculatedBody::savedBodies.find(body);
      if (it == PhysicCalculatedBody::savedBodies.end()) continue;  // left during the preview
      Rigidbody* rb = body->Rb();
      if (!rb) continue;
      const PhysicCalculatedBody::BodyData& d = it->second;
      rb->SetPosition(d.position);
      rb->SetRotation(d.rotation);
      if (!rb->isKinematic()) {
        rb->SetVelocity(d.velocity);
        rb->SetAngularVelocity(d.angularVelocity);
      }
    }
    if (copy) Object::DestroyImmediate(copy.get());
    if (_simulating) PhysicCalculatedBody::EndSimulation();
    Physics::autoSimulation = _autoSimulation;
  }
  PreviewScope(const PreviewScope&) = delete;
  PreviewScope& operator=(const PreviewScope&) = delete;

  void StartSimulation() {
    // Set before the call, so that a failure halfway through still leads to EndSimulation.
    _simulating = true;
    PhysicCalculatedBody::StartSimulation();
  }

  Ref<GameObject> copy;

 private:
  bool _autoSimulation;
  bool _simulating = false;
  std::vector<PhysicCalculatedBody*> _saved;
};

// Inactive children are included. Without this the balls would fall by themselves, and the rays of
// MathCalculation could hit their colliders and bend the path.
void MakeInert(GameObject* ball) {
  for (Rigidbody* rb : ball->GetComponentsInChildren<Rigidbody>(true)) rb->SetIsKinematic(true);
  for (Collider* c : ball->GetComponentsInChildren<Collider>(true)) c->SetEnabled(false);
}

}  // namespace

// ---- calculators ----

TrajectoryCalculationBase::TrajectoryCalculationBase() : TrajectoryCalculationBase(LoadConfig()) {}

TrajectoryCalculationBase::TrajectoryCalculationBase(const TrajectoryConfig* config)
    : _config(config) {
  // A negative frame count gives an empty list, which both calculators treat as nothing to
  // compute.
  if (_config)
    _result.Points.resize(static_cast<std::size_t>(std::max(0, _config->SimulationFramesCount())));
}

const TrajectoryCalculationBase::Result& TrajectoryCalculationBase::ShowTrajectory(
    const GameObject* templ, const Vector3& origin, const Vector3& speed,
    const Vector3& angularVelocity) {
  UpdateTrajectory(templ, origin, speed, angularVelocity);
  return _result;
}

// Each step adds gravity to the velocity, casts a ray over that step's distance, stores the
// position and then advances it. With dt 0.1, gravity -10 and an upward speed of 5, the first step
// works with a speed of 4 and a rise of 0.4.
void MathCalculation::UpdateTrajectory(const GameObject* /*templ*/, const Vector3& origin,
                                       const Vector3& speed, const Vector3& /*angularVelocity*/) {
  std::vector<Vector3>& points = _result.Points;
  _computed = false;
  if (!_config || points.empty()) {
    _result.FirstCollisionPoint.reset();
    _result.SecondCollisionPointIndex.reset();
    return;
  }
  const float dt = std::max(0.f, _config->TrajectorySimulationToleraste());
  const Vector3 g = Physics::gravity();
  const int n = static_cast<int>(points.size());
  points[0] = origin;
  Vector3 p = origin, v = speed;
  bool collided = false;
  int i = 1;
  for (; i < n; ++i) {
    v += g * dt;
    const Vector3 step = v * dt;
    // The length is both the divisor for the ray's direction and its reach. At zero, for instance
    // with a zero dt, the cast is skipped and so is the division.
    const float len = step.magnitude();
    RaycastHit hit;
    if (len > 0.f && Physics::Raycast(p, step / len, hit, len, Physics::DefaultRaycastLayers,
                                      QueryTriggerInteraction::Ignore)) {
      // On the second surface i stays at the first point not yet written. With 10 points and a
      // stop at i = 6, points 6 to 9 repeat point 5.
      if (collided) break;
      collided = true;
      v = Vector3::Reflect(v, hit.normal);
      // Just off the surface, so the next ray does not start inside it.
      p = hit.point + hit.normal * 1e-3f;
    }
    points[static_cast<std::size_t>(i)] = p;
    p += v * dt;
  }
  // A path cut short by its second surface rests there: the remaining points would otherwise
  // keep an older path (or the origin), and the balls would jump to it.
  for (int k = i; k < n; ++k)
    points[static_cast<std::size_t>(k)] = points[static_cast<std::size_t>(i - 1)];
  _result.FirstCollisionPoint = points.back();
  _result.SecondCollisionPointIndex = n - 1;
  _computed = true;
}

void PhysicCalculation::UpdateTrajectory(const GameObject* templ, const Vector3& origin,
                                         const Vector3& speed, const Vector3& angularVelocity) {
  _computed = false;
  if (Physics::IsInStepOrCallback()) {
    Log::Error(
        "PhysicCalculation: a physics preview cannot run inside a physics step or contact "
        "callback");
    return;
  }
  if (!_config || _result.Points.empty()) return;
  if (!templ) {
    Log::Error("PhysicCalculation: no template to simulate");
    return;
  }
  const float dt = _config->TrajectorySimulationToleraste();
  // Written as a negation so that NaN is refused as well; infinity passes the first test and is
  // caught by the second.
  if (!(dt > 0.f) || !std::isfinite(dt)) {
    Log::Error("PhysicCalculation: the time step of TrajectoryConfig must be positive");
    return;
  }
  PreviewScope scope;
  GameObject* copy = Instantiate(templ, origin, Quaternion::identity);
  scope.copy = copy;
  // The launch state goes to the copy, so the preview shows the throw and not a drop.
  if (Rigidbody* rb = copy->GetComponent<Rigidbody>(); rb && !rb->isKinematic()) {
    rb->SetVelocity(speed);
    rb->SetAngularVelocity(angularVelocity);
  }
  // Comes after Instantiate, so that a PhysicCalculatedBody registered by the copy is marked as
  // simulated like the others.
  scope.StartSimulation();
  // A point is read after its step, so the first one lies one dt after the launch, not at the
  // origin. The copy is read through the scope's reference, because a contact during a step may
  // destroy it.
  for (Vector3& point : _result.Points) {
    Physics::Simulate(dt);
    point = scope.copy ? scope.copy->transform->position() : point;
  }
  // This calculator never sets FirstCollisionPoint, so the display hides its marker for such a
  // result and considers the whole path.
  _result.SecondCollisionPointIndex.reset();
  _computed = true;
}

// ---- simulated bodies ----

void PhysicCalculatedBody::Awake() { _rb = gameObject->GetComponent<Rigidbody>(); }

// A zeroed placeholder; PreviewScope fills in the real state when a preview begins.
void PhysicCalculatedBody::OnEnable() { savedBodies[this] = BodyData{}; }

void PhysicCalculatedBody::OnDisable() { savedBodies.erase(this); }

void PhysicCalculatedBody::StartSimulation() {
  for (auto& [body, data] : savedBodies) {
    body->_isSimulate = true;
    body->_switchedOff.clear();
    // Only components that are enabled now are switched off and remembered, so one that was
    // already off is not turned on by EndSimulation.
    for (const Ref<Component>& c : body->_disableBySimulation) {
      if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && b->enabled()) {
        b->SetEnabled(false);
        body->_switchedOff.emplace_back(b);
      } else if (auto* col = dynamic_cast<Collider*>(c.get()); col && col->enabled()) {
        col->SetEnabled(false);
        body->_switchedOff.emplace_back(col);
      }
    }
    for (const Ref<PhysicReact>& r : body->_reactors)
      if (r) r->SetIsSimulationEnabled(true);
  }
}

void PhysicCalculatedBody::EndSimulation() {
  // Over a copy: a listener may disable a body, which unregisters it.
  std::vector<Ref<PhysicCalculatedBody>> bodies;
  for (auto& [body, data] : savedBodies) bodies.emplace_back(body);
  for (const Ref<PhysicCalculatedBody>& ref : bodies) {
    PhysicCalculatedBody* body = ref.get();
    if (!body) continue;
    body->_isSimulate = false;
    for (const Ref<Component>& c : body->_switchedOff) {
      if (auto* b = dynamic_cast<Behaviour*>(c.get()))
        b->SetEnabled(true);
      else if (auto* col = dynamic_cast<Collider*>(c.get()))
        col->SetEnabled(true);
    }
    body->_switchedOff.clear();
    for (const Ref<PhysicReact>& r : body->_reactors)
      if (r) r->SetIsSimulationEnabled(false);
    // Fired last for this body, so a listener sees the flag cleared and the components back on.
    body->OnEndSimulate.Invoke();
  }
}

// The rigid body is looked up before OnAwake, so overrides can already use rb().
void PhysicBodyBase::Awake() {
  _rb = gameObject->GetComponent<Rigidbody>();
  OnAwake();
}

void PhysicBodyBase::FixedUpdate() { PhysicStep(Time::fixedDeltaTime); }

void PhysicBodyBase::OnCollisionEnter(const Collision& collision) { OnCollision(collision); }

Vector3 RigidbodyPhysicBodyWrapper::velocity() const {
  if (Rigidbody* r = rb()) return r->velocity();
  Log::Warning("velocity get");
  return Vector3::zero;
}

void RigidbodyPhysicBodyWrapper::SetVelocity(const Vector3& v) {
  if (Rigidbody* r = rb())
    r->SetVelocity(v);
  else
    Log::Warning("velocity set");
}

Vector3 RigidbodyPhysicBodyWrapper::angularVelocity() const {
  if (Rigidbody* r = rb()) return r->angularVelocity();
  Log::Warning("angular velocity get");
  return Vector3::zero;
}

void RigidbodyPhysicBodyWrapper::SetAngularVelocity(const Vector3& v) {
  if (Rigidbody* r = rb())
    r->SetAngularVelocity(v);
  else
    Log::Warning("angular velocity set");
}

// ---- display ----

void TrajectoryDisplay::Awake() {
  _config = LoadConfig();
  if (_config) {
    if (GameObject* m = _config->RigballCollisionTemplate()) {
      GameObject* marker = Instantiate(m, transform);
      MakeInert(marker);
      marker->SetActive(false);
      _rigballTargetInstance = marker;
    }
  }
  if (_target) _target->SetActive(false);
  _physicCalculation = std::make_unique<PhysicCalculation>(_config);
  _math = std::make_unique<MathCalculation>(_config);
}

void TrajectoryDisplay::OnEnable() { MakeBalls(); }

// Clearing the list lets the next OnEnable build a new row, since MakeBalls does nothing while the
// list is not empty.
void TrajectoryDisplay::OnDisable() {
  for (const Ref<GameObject>& ball : _instances)
    if (ball) Object::Destroy(ball.get());
  _instances.clear();
}

void TrajectoryDisplay::MakeBalls() {
  if (!_instances.empty() || !_config) return;
  if (!_bulletTemplate) {
    Log::Error("TrajectoryDisplay '" + gameObject->GetName() +
               "': no _bulletTemplate for the balls");
    return;
  }
  // Kept so that ShowResult scales from the template's size each time; scaling from a ball's last
  // size would compound.
  _ballScale = _bulletTemplate->transform->localScale();
  for (int i = 0; i < _config->ObjectsCount(); ++i) {
    GameObject* ball = Instantiate(_bulletTemplate.get(), transform);
    MakeInert(ball);
    ball->SetActive(false);
    _instances.emplace_back(ball);
  }
}

void TrajectoryDisplay::EnableTrajectory() {
  if (_target) _target->SetActive(true);
}

void TrajectoryDisplay::DisableTrajectory() {
  for (const Ref<GameObject>& ball : _instances)
    if (ball) ball->SetActive(false);
  if (_rigballTargetInstance) _rigballTargetInstance->SetActive(false);
  if (_target) _target->SetActive(false);
}

// The target is ignored: the path follows from _velocity, so the caller must set that first.
void TrajectoryDisplay::UpdateTrajectory(const Vector3& /*targetPos*/) {
  ShowTrajectory(_bulletTemplate.get(), transform->position(), _velocity, _angularVelocity);
}

void TrajectoryDisplay::ShowTrajectory(const GameObject* templ, const Vector3& origin,
                                       const Vector3& speed, const Vector3& angularVelocity) {
  if (!_math || !_physicCalculation) return;
  _origin = origin;
  TrajectoryCalculationBase& calc =
      UsePhysicMode ? static_cast<TrajectoryCalculationBase&>(*_physicCalculation) : *_math;
  calc.ShowTrajectory(templ, origin, speed, angularVelocity);
  if (!calc.Computed()) return;  // the balls keep showing the last path
  ShowResult(calc.GetResult());
  ++_updates;
}

void TrajectoryDisplay::ShowResult(const TrajectoryCalculationBase::Result& r) {
  // Both values are held to at least 1, because the loop divides by them.
  const int every = std::max(1, _config ? _config->EmitBallEachSimulationStep() : 1);
  const float count = static_cast<float>(std::max(1, _config ? _config->ObjectsCount() : 1));
  std::size_t used = 0;
  const int n = static_cast<int>(r.Points.size());
  for (int k = 0; k < n; ++k) {
    // A stop there still hides the spare balls and places the marker below.
    if (r.SecondCollisionPointIndex && k > *r.SecondCollisionPointIndex) break;
    // With a spacing of 3 and 10 objects, points 0, 3 and 6 get the first three balls, and the
    // third reads the size curve at 6 / 10 = 0.6.
    if (k % every != 0) continue;
    // Balls destroyed from outside are skipped, not dereferenced.
    while (used < _instances.size() && !_instances[used]) ++used;
    if (used >= _instances.size()) break;
    GameObject* ball = _instances[used++].get();
    ball->SetActive(true);
    ball->transform->SetPosition(r.Points[static_cast<std::size_t>(k)]);
    const float s =
        _config ? _config->SizeByDistance().Evaluate(static_cast<float>(k) / count) : 1.f;
    // On top of the template's own scale, so a small ball stays small.
    ball->transform->SetLocalScale(_ballScale * (std::isfinite(s) ? s : 1.f));
  }
  for (std::size_t i = used; i < _instances.size(); ++i)
    if (_instances[i]) _instances[i]->SetActive(false);
  if (GameObject* marker = _rigballTargetInstance.get()) {
    if (r.FirstCollisionPoint) {
      marker->SetActive(true);
      marker->transform->SetPosition(*r.FirstCollisionPoint);
    } else {
      marker->SetActive(false);
    }
  }
}

void TrajectoryCallOptimazed::Awake() { _config = LoadConfig(); }

void TrajectoryCallOptimazed::EnableTrajectory() {
  _xLastPos = _xyLastPos = Vector3::zero;
  if (_attachedTrajectory) _attachedTrajectory->EnableTrajectory();
}

// Compares with the last aim passed on, not the last one seen, so small moves add up: with a
// tolerance of 0.1 and steps of 0.04, the third, at 0.12, goes through. The negated test also
// drops a NaN distance.
void TrajectoryCallOptimazed::UpdateTrajectory(const Vector3& targetPos) {
  const float tolerance = _config ? _config->StartCalculateToleraste() : 0.1f;
  if (!(Vector3::Distance(_xLastPos, targetPos) > tolerance)) return;
  _xLastPos = targetPos;
  if (_attachedTrajectory) _attachedTrajectory->UpdateTrajectory(targetPos);
}

void TrajectoryCallOptimazed::DisableTrajectory() {
  if (_attachedTrajectory) _attachedTrajectory->DisableTrajectory();
}

}  // namespace aegis
