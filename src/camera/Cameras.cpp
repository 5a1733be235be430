// The camera manager, its parts and the camera states.
#include <cmath>

#include "camera/CameraConstantWidth.h"
#include "camera/CameraManager.h"
#include "camera/CameraManagerDebug.h"
#include "game/GameLogic.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/tween/Tweens.h"

namespace aegis {

namespace {

bool Finite(const Vector3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool GamePaused() {
  const GameLogic* game = GameLogic::Instance.get();
  return game && game->IsPaused;
}

}  // namespace

// Works from the difference vector, so only relative position matters. The fallback also covers a
// non-finite input, and a target straight above or below, where x and z are both 0 and the look
// rotation has no defined heading. A caller passes its current yaw as the fallback and so simply
// does not turn.
float HeadingTowards(const Vector3& from, const Vector3& to, float fallback) {
  const Vector3 d = to - from;
  if (!Finite(d) || (d.x == 0.f && d.z == 0.f)) return fallback;
  return Quaternion::LookRotation(d).eulerAngles().y;
}

// ---- CameraManager ----

void CameraManager::Awake() {
  Instance = this;
  Reset();
}

// Fills only the parts that are still unset, so a part wired by hand is kept over one found among
// the children.
void CameraManager::Reset() {
  if (!_holder) _holder = GetComponentInChildren<CameraHolder>(true);
  if (!_stateSwitcher) _stateSwitcher = GetComponentInChildren<CameraStateSwitcher>(true);
  if (!_mover) _mover = GetComponentInChildren<CameraMover>(true);
  if (!_rotator) _rotator = GetComponentInChildren<CameraRotator>(true);
  if (!_animator) _animator = GetComponentInChildren<CameraAnimator>(true);
}

// Both frame callbacks end up here. A pause stops the states before anything else is looked at,
// and a missing switcher is logged once, not on every step.
void CameraManager::Step(float delta) {
  if (GamePaused()) return;
  if (CameraStateSwitcher* states = States()) {
    states->UpdateState(delta);
  } else if (!_reported) {
    _reported = true;
    Log::Error("CameraManager on '" + gameObject->GetName() +
               "': no CameraStateSwitcher; the camera stays where it is");
  }
}

void CameraManager::LateUpdate() {
  if (_mode != CameraMode::Rigidbody) Step(Time::deltaTime);
}

// With either named mode exactly one of the two callbacks steps the states. Each passes its own
// delta, which later becomes the duration of the mover's tween.
void CameraManager::FixedUpdate() {
  if (_mode != CameraMode::Transform) Step(Time::fixedDeltaTime);
}

// At most one of the two target references is set after this call. GetTargetPosition asks the
// transform first, so a transform left over from an earlier target would hide a newly set body. In
// Rigidbody mode a target without a body is still followed, through its transform.
void CameraManager::SetTarget(Transform* target) {
  Rigidbody* body = target ? target->gameObject->GetComponent<Rigidbody>() : nullptr;
  if (_mode == CameraMode::Rigidbody && body) {
    _targetRigidbody = body;
    _targetTransform = nullptr;
  } else {
    _targetTransform = target;
    _targetRigidbody = nullptr;
  }
}

void CameraManager::SetTarget(Rigidbody* body) {
  if (_mode == CameraMode::Rigidbody) {
    _targetRigidbody = body;
    _targetTransform = nullptr;
  } else {
    _targetTransform = body ? body->transform : nullptr;
    _targetRigidbody = nullptr;
  }
}

// Without a target this is the world origin, so a follow state then heads for its offset from the
// origin.
Vector3 CameraManager::GetTargetPosition() const {
  if (const Transform* t = _targetTransform.get()) return t->position();
  if (const Rigidbody* b = _targetRigidbody.get()) return b->position();
  return Vector3::zero;
}

// ---- CameraStateSwitcher ----

void CameraStateSwitcher::Start() {
  // Taken before a state is entered, so ResetStates can return to the pose the scene started with.
  _initialState = TransfromState(transform->position(), transform->rotation());
  for (const Ref<CameraState>& s : _states)
    if (s) s->Init(this);
  if (_states.empty() || !_states.front()) {
    Log::Error("CameraStateSwitcher on '" + gameObject->GetName() +
               "': its first camera state is missing; the camera stays where it is");
    return;
  }
  TryChangeState(_states.front().get());
}

// Stops the blend where it is: speed and offset keep the values reached so far, and the next
// transition starts from them.
void CameraStateSwitcher::OnDisable() { _transition.Kill(); }

void CameraStateSwitcher::UpdateState(float delta) {
  if (CameraState* s = State(); s && !_isFreezed) s->OnUpdate(delta);
}

// Gives -1 for null and for a state outside the list, which the callers treat as "no place in the
// cycle". A state listed twice yields its first index.
int CameraStateSwitcher::IndexOf(const CameraState* state) const {
  for (std::size_t i = 0; i < _states.size(); ++i)
    if (state && _states[i].get() == state) return static_cast<int>(i);
  return -1;
}

void CameraStateSwitcher::SetFirstState() {
  if (!_states.empty()) TryChangeState(_states.front().get());
}

void CameraStateSwitcher::SetNextState() {
  if (!State()) {
    SetFirstState();
    return;
  }
  const int i = IndexOf(State());
  if (i < 0) {
    SetFirstState();
    return;
  }
  // Wraps at the end: with three states, index 2 leads to (2 + 1) % 3 = 0. If the next entry is
  // empty, TryChangeState returns and the current state stays.
  TryChangeState(_states[static_cast<std::size_t>(i + 1) % _states.size()].get());
}

void CameraStateSwitcher::SetPreviousState() {
  if (_states.empty()) return;
  const int n = static_cast<int>(_states.size());
  const int i = State() ? IndexOf(State()) : 0;
  // No current state, or one outside the list: the last one.
  const int prev = i <= 0 ? n - 1 : i - 1;
  TryChangeState(_states[static_cast<std::size_t>(prev)].get());
}

// Restores only the pose; the current state and a running transition go on as they were.
void CameraStateSwitcher::ResetStates() {
  transform->SetPositionAndRotation(_initialState.position, _initialState.rotation);
}

// Moves speed and offset from the values held at the change towards those of the current state.
// The state is read afresh on each call, so edits to it during a transition take effect.
// Non-finite settings count as 0, which keeps them out of the mover's goal.
void CameraStateSwitcher::Blend(float t) {
  const CameraState* s = State();
  if (!s) return;
  // Clamped before the smoothstep: past the end a late last update would fall back again.
  const float c = Mathf::Clamp01(t);
  // Smoothstep, slow at both ends: t = 0.25 gives 0.0625 * 2.5 = 0.156 and t = 0.5 gives 0.5.
  // Unclamped, t = 1.1 would give 1.21 * 0.8 = 0.968, short of the goal.
  const float k = c * c * (3.f - 2.f * c);
  const float speed = std::isfinite(s->smoothSpeed) ? s->smoothSpeed : 0.f;
  const Vector3 offset = Finite(s->offset) ? s->offset : Vector3::zero;
  _smoothSpeed = _initialSmoothSpeed + (speed - _initialSmoothSpeed) * k;
  _smoothedOffset = _initialOffset + (offset - _initialOffset) * k;
}

// Makes the state current at once; only speed, offset and lens travel there over transitionTime.
// The start values are the present smoothed ones, so a change in mid-transition continues without
// a jump. The old tween has to be killed because its callbacks read the switcher's current fields:
// its completion would call Blend(1) and snap to the new state's values early.
void CameraStateSwitcher::TryChangeState(CameraState* state) {
  if (!state) return;
  state->Init(this);  // also when a state is asked for before the switcher's first frame
  _initialSmoothSpeed = _smoothSpeed;
  _initialOffset = _smoothedOffset;
  _startTime = Time::time;
  _state = state;
  // A new transition takes over from where the running one stands.
  _transition.Kill();

  const bool timed = std::isfinite(state->transitionTime) && state->transitionTime > 0.f;
  if (!timed)
    Log::Error("Camera state '" + state->GetName() +
               "': transitionTime must be above 0; it is entered at once");
  _transitionTime = timed ? state->transitionTime : 0.f;

  // The callbacks hold a Ref and look it up on each call, so one that arrives after the switcher
  // is gone does nothing. Progress comes from the time since _startTime, not from the value the
  // tween is animating.
  const Ref<CameraStateSwitcher> self(this);
  auto blend = [self] {
    if (CameraStateSwitcher* sw = self.get())
      sw->Blend(sw->_transitionTime > 0.f ? (Time::time - sw->_startTime) / sw->_transitionTime
                                          : 1.f);
  };
  // Without a usable duration the progress is 1, so the state's speed and offset hold from this
  // call on and do not wait for a tween update.
  if (!timed) blend();

  Camera* cam = nullptr;
  if (CameraManager* manager = CameraManager::Instance.get())
    if (CameraHolder* holder = manager->Holder()) cam = holder->Main();
  const bool lens = std::isfinite(state->fov) && state->fov > 0.f && state->fov < 180.f;
  if (!lens)
    Log::Error("Camera state '" + state->GetName() + "': fov " + std::to_string(state->fov) +
               " is not a field of view; the lens stays as it is");
  Tween t;
  if (cam && lens) {
    // A camera that keeps its designed width takes the designed lens through that component.
    if (auto* width = cam->gameObject->GetComponent<CameraConstantWidth>())
      t = Tweens::FieldOfView(width, state->fov, _transitionTime).SetTarget(width);
    else
      t = Tweens::FieldOfView(cam, state->fov, _transitionTime);
  } else {
    // No lens to animate, but speed and offset still have to blend. This empty tween exists only
    // to carry the update and completion callbacks for the same duration.
    t = Tweens::Value(0.f, 1.f, _transitionTime, [](float) {}).SetTarget(this);
  }
  // The last update lands exactly on the state's values.
  _transition = t.OnUpdate(blend).OnComplete([self] {
    if (CameraStateSwitcher* sw = self.get()) sw->Blend(1.f);
  });
}

// ---- states ----

void FollowCameraState::OnUpdate(float delta) {
  CameraManager* manager = CameraManager::Instance.get();
  CameraStateSwitcher* controller = Controller;
  if (!manager || !controller) return;
  const Vector3 goal = manager->GetTargetPosition() + controller->SmoothedOffset();
  if (CameraMover* mover = manager->Mover())
    mover->MoveTowards(goal, controller->SmoothSpeed(), delta, nullptr);
  // The rotator faces a world point: the look target's position.
  if (lookAt && lookAtTarget)
    if (CameraRotator* rotator = manager->Rotator())
      rotator->RotateTowards(lookAtTarget->position());
}

// ---- mover, rotator, animator ----

void CameraMover::MoveTowards(const Vector3& target, float speed, float time,
                              std::function<void()> onComplete) {
  const Vector3 scaled = Vector3::Scale(target, _availableDirections);
  const Vector3 current = transform->position();
  // `speed` is the share of the remaining distance to cover, not units per second. On an axis
  // going from 0 towards 10, a speed of 0.1 sets the goal to 1; values above 1 count as 1, so the
  // goal cannot overshoot.
  const float k = std::isfinite(speed) ? Mathf::Clamp01(speed) : 0.f;
  const Vector3 goal = current + (scaled - current) * k;
  // A skipped move does not call onComplete, so a caller must not rely on it to go on.
  if (!Finite(goal) || !std::isfinite(time)) {
    if (!_warned)
      Log::Error("CameraMover on '" + gameObject->GetName() + "': goal is not a number; skipped");
    _warned = true;
    return;
  }
  Tween t = Tweens::Move(transform, goal, std::max(time, 0.f)).SetUpdate(UpdateType::Fixed);
  if (onComplete) t.OnComplete(std::move(onComplete));
}

// Despite its name the parameter is a world point. Only the heading changes; pitch and roll keep
// their present values.
void CameraRotator::RotateTowards(const Vector3& targetRotation) {
  const Vector3 current = transform->eulerAngles();
  const float yaw = HeadingTowards(transform->position(), targetRotation, current.y);
  const Vector3 goal{current.x, yaw, current.z};
  if (goal == current) return;
  // An unfinished turn is dropped first, or two tweens would write the same rotation.
  Tweens::KillAll(transform);
  // The duration is frame time times _speed, so a larger _speed turns more slowly: a 0.02 s frame
  // with a _speed of 10 gives 0.2 s.
  Tweens::Rotate(transform, goal, Time::deltaTime * _speed).SetEase(_ease);
}

void CameraAnimator::Reset() {
  if (!_animator) _animator = GetComponentInChildren<aegis::Animator>(true);
}

// Freezes the states so that they do not steer the camera during the clip. They stay frozen until
// EndAnimation is called. A second Play before that replaces the stored end action without running
// it.
void CameraAnimator::Play(const std::string& name, std::function<void()> endAction,
                          bool needDisable) {
  CameraManager* manager = CameraManager::Instance.get();
  if (CameraStateSwitcher* states = manager ? manager->States() : nullptr) states->Freeze();
  _endAction = std::move(endAction);
  _disableOnCompletion = needDisable;
  if (aegis::Animator* a = _animator.get())
    a->Play(name, 0, 0.f);
  else
    Log::Error("CameraAnimator on '" + gameObject->GetName() + "': no animator to play " + name);
}

void CameraAnimator::EndAnimation() {
  if (_endAction) {
    // The member is emptied before the call, so a repeated EndAnimation does not run the same
    // action twice. The explicit null is needed because a moved-from std::function has an
    // unspecified content.
    auto action = std::move(_endAction);
    _endAction = nullptr;
    action();
  }
  if (_disableOnCompletion)
    if (aegis::Animator* a = _animator.get()) a->SetEnabled(false);
  CameraManager* manager = CameraManager::Instance.get();
  if (CameraStateSwitcher* states = manager ? manager->States() : nullptr) states->Unfreeze();
}

void CameraManagerDebug::Update() {
  CameraManager* manager = CameraManager::Instance.get();
  CameraStateSwitcher* states = manager ? manager->States() : nullptr;
  if (!states) return;
  // One change per frame at most; the next-state key wins when both go down together.
  if (Input::GetKeyDown(_nextStateKey))
    states->SetNextState();
  else if (Input::GetKeyDown(_previousStateKey))
    states->SetPreviousState();
}

}  // namespace aegis

AEGIS_REGISTER_CLASS(aegis::CameraState);
AEGIS_REGISTER_CLASS(aegis::FollowCameraState);
AEGIS_REGISTER_CLASS(aegis::CameraHolder);
AEGIS_REGISTER_CLASS(aegis::CameraManager);
AEGIS_REGISTER_CLASS(aegis::CameraStateSwitcher);
AEGIS_REGISTER_CLASS(aegis::CameraMover);
AEGIS_REGISTER_CLASS(aegis::CameraRotator);
AEGIS_REGISTER_CLASS(aegis::CameraAnimator);
AEGIS_REGISTER_CLASS(aegis::CameraManagerDebug);
