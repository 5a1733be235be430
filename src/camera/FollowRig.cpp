// The shake, the kick, the virtual-camera helpers, the constant-width lens and the level's
// camera cues.
#include <cmath>

#include "camera/CameraConstantWidth.h"
#include "camera/CameraKick.h"
#include "camera/LevelCameraCues.h"
#include "camera/LockCameraY.h"
#include "camera/PlayerDeathCameraShake.h"
#include "camera/VirtualCameraPositionResetter.h"
#include "camera/VirtualCameraTargetSetter.h"
#include "combat/Game.h"
#include "combat/PlayerStats.h"
#include "control/PlayerMovement.h"
#include "game/GameLogic.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace aegis {

// ---- PlayerDeathCameraShake ----

void PlayerDeathCameraShake::Awake() {
  if (!_camera) _camera = GetComponent<VirtualCamera>();
  // Stays null without a camera or noise stage; SetGain then does nothing, so the other methods
  // need no check of their own.
  _noise = _camera ? _camera->GetStage<GradientNoise>() : nullptr;
  if (!_noise)
    Log::Error("PlayerDeathCameraShake on '" + gameObject->GetName() +
               "': no virtual camera with a noise stage here; it cannot shake");
}

// Called from both OnEnable and Start, because GameLogic may not have an instance yet at the first
// call. The remembered game keeps the second call from adding the handler twice.
void PlayerDeathCameraShake::Subscribe() {
  GameLogic* game = GameLogic::Instance.get();
  if (!game || _subscribed.get() == game) return;
  game->Ended.Add(this, &PlayerDeathCameraShake::StopShake);
  _subscribed = game;
}

void PlayerDeathCameraShake::OnEnable() { Subscribe(); }
void PlayerDeathCameraShake::Start() { Subscribe(); }

void PlayerDeathCameraShake::OnDisable() {
  // Unsubscribes from the game that was joined, which need not be the present GameLogic::Instance.
  if (GameLogic* game = _subscribed.get())
    game->Ended.Remove(this, &PlayerDeathCameraShake::StopShake);
  _subscribed = nullptr;
  // Its routine ends with it; the noise must not stay up.
  _shakeRoutine = {};
  SetGain(0.f);
}

void PlayerDeathCameraShake::SetGain(float gain) {
  // _noise is a raw pointer into the camera, so _camera is tested too: once the camera is gone the
  // pointer must not be used.
  if (_noise && _camera) _noise->amplitudeGain = std::isfinite(gain) ? gain : 0.f;
}

// A call during a shake starts it over from the beginning of the curve. On an inactive component
// the old shake is ended and no new one begins.
void PlayerDeathCameraShake::StartShake() {
  if (_shakeRoutine) {
    SetGain(0.f);
    StopCoroutine(_shakeRoutine);
    _shakeRoutine = {};
  }
  if (!isActiveAndEnabled()) return;
  _shakeRoutine = StartCoroutine(Shake());
}

void PlayerDeathCameraShake::StopShake() {
  // The level's end calls this whether or not a shake runs; without one the gain is left
  // untouched.
  if (!_shakeRoutine) return;
  StopCoroutine(_shakeRoutine);
  _shakeRoutine = {};
  SetGain(0.f);
}

Routine PlayerDeathCameraShake::Shake() {
  if (_ampliduteByRealTime.keys.empty()) {
    if (!_warnedKeys)
      Log::Error("PlayerDeathCameraShake on '" + gameObject->GetName() +
                 "': _ampliduteByRealTime has no keys; no shake");
    _warnedKeys = true;
    _shakeRoutine = {};
    co_return;
  }
  const float end = _ampliduteByRealTime.keys.back().time;
  // Waits before each sample, so the value at time 0 lands one frame after the routine begins.
  // With an end of 0.5 and frames of 0.2 s the curve is read at 0, 0.2 and 0.4; t then reaches 0.6
  // and the gain returns to 0.
  for (float t = 0.f; t < end;) {
    co_await NextFrame{};
    SetGain(_ampliduteByRealTime.Evaluate(t));
    t += Time::unscaledDeltaTime;
  }
  SetGain(0.f);
  _shakeRoutine = {};
}

// ---- CameraKick ----

namespace {

bool GamePaused() {
  const GameLogic* game = GameLogic::Instance.get();
  return game && game->IsPaused;
}

}  // namespace

// Gives Rest a valid pose even when the component is disabled before its first kick.
void CameraKick::Awake() {
  _restPosition = transform->localPosition();
  _restRotation = transform->localRotation();
}

void CameraKick::OnEnable() { GameLogic::LevelChanged.Add(this, &CameraKick::StopKick); }

void CameraKick::OnDisable() {
  GameLogic::LevelChanged.Remove(this, &CameraKick::StopKick);
  // Its routine ends with it; the camera must not stay pushed.
  _kickRoutine = {};
  Rest();
}

// The rest pose is taken only when no kick is running. During a kick the camera stands pushed
// away, and taking that as its rest would move it a little further with each quick repeat.
void CameraKick::Kick() {
  if (_kickRoutine) {
    StopCoroutine(_kickRoutine);
    _kickRoutine = {};
  } else {
    // Not kicking: where the camera stands now is its rest.
    _restPosition = transform->localPosition();
    _restRotation = transform->localRotation();
  }
  if (!isActiveAndEnabled()) return;
  _kickRoutine = StartCoroutine(Run());
}

void CameraKick::StopKick() {
  // Without a running kick the transform is left alone, so a level change does not move a camera
  // that is already at rest.
  if (!_kickRoutine) return;
  StopCoroutine(_kickRoutine);
  _kickRoutine = {};
  Rest();
}

// Places the camera at a share of the full kick: 0 is the rest pose, 1 the whole push and tilt. It
// is computed from the rest pose and not from the present one, so repeated calls do not add up.
void CameraKick::Pose(float amount) {
  if (!std::isfinite(amount)) amount = 0.f;
  // Turned by the rest rotation, so the push runs along the camera's own axes. With a _push of (0,
  // 0, -0.2) and an amount of 0.5 the camera goes back 0.1 along its own z, whichever way it
  // faces.
  const Vector3 push = _restRotation * (_push * amount);
  const Vector3 tilt = _tilt * amount;
  // Checked after the multiplication because _push or _tilt may be non-finite themselves, and a
  // finite amount can still overflow. Such a kick shows the rest pose instead.
  if (!std::isfinite(push.x) || !std::isfinite(push.y) || !std::isfinite(push.z) ||
      !std::isfinite(tilt.x) || !std::isfinite(tilt.y) || !std::isfinite(tilt.z)) {
    Rest();
    return;
  }
  transform->SetLocalPosition(_restPosition + push);
  transform->SetLocalRotation(_restRotation * Quaternion::Euler(tilt));
}

void CameraKick::Rest() {
  transform->SetLocalPosition(_restPosition);
  transform->SetLocalRotation(_restRotation);
}

Routine CameraKick::Run() {
  if (_curve.keys.empty()) {
    if (!_warnedKeys)
      Log::Error("CameraKick on '" + gameObject->GetName() + "': _curve has no keys; no kick");
    _warnedKeys = true;
    _kickRoutine = {};
    co_return;
  }
  const float end = _curve.keys.back().time;
  Pose(_curve.Evaluate(0.f));
  // Game time, held while paused: a kick on the last enemy plays out under the win, not over
  // a pause card.
  for (float t = 0.f;;) {
    co_await NextFrame{};
    // While paused neither t nor the pose changes, so the kick resumes from the same point.
    if (GamePaused()) continue;
    t += Time::deltaTime;
    // Written as a negation so that a NaN end time also leaves the loop. With an end of 0.25 and
    // frames of 0.1 s the poses are at 0, 0.1 and 0.2; at 0.3 the camera goes back to rest.
    if (!(t < end)) break;
    Pose(_curve.Evaluate(t));
  }
  Rest();
  _kickRoutine = {};
}

// ---- virtual-camera helpers ----

void LockCameraY::PostStage(VirtualCamera&, CameraStage stage, CameraPose& state, float) {
  // Acts on the body stage alone, so x and z stay as that stage placed them. A non-finite
  // YPosition leaves the height alone as well.
  if (stage == CameraStage::Body && std::isfinite(YPosition)) state.position.y = YPosition;
}

void VirtualCameraTargetSetter::Awake() {
  _camera = GetComponent<VirtualCamera>();
  if (!_camera)
    Log::Error("VirtualCameraTargetSetter on '" + gameObject->GetName() +
               "': no virtual camera here");
}

// Assigned again on each frame, so a replaced player is picked up without an event. While there is
// no player the camera keeps its last follow target.
void VirtualCameraTargetSetter::Update() {
  VirtualCamera* cam = _camera.get();
  const GameLogic* game = GameLogic::Instance.get();
  if (cam && game && game->Player()) cam->follow = game->Player()->transform;
}

void VirtualCameraPositionResetter::Awake() {
  _camera = GetComponent<VirtualCamera>();
  _framing = _camera ? _camera->GetStage<FramingBody>() : nullptr;
  if (!_framing)
    Log::Error("VirtualCameraPositionResetter on '" + gameObject->GetName() +
               "': no virtual camera with a framing body here; it cannot reset");
}

void VirtualCameraPositionResetter::Start() {
  _startPos = transform->position();
  _startRotation = transform->rotation();
}

// Sets only the rotation directly. The move is handed to the framing body as a warp of the
// followed object, so the body can shift its own state with it. From a start of (0, 5, 0) and a
// present (3, 5, 40) the shift is (-3, 0, -40); height is left out.
void VirtualCameraPositionResetter::ResetPosition() {
  const Vector3 current = transform->position();
  transform->SetRotation(_startRotation);
  if (_framing && _camera)
    _framing->OnTargetObjectWarped(_camera->follow.get(),
                                   Vector3{_startPos.x - current.x, 0.f, _startPos.z - current.z});
}

// ---- CameraConstantWidth ----

float CameraConstantWidth::CalcVerticalFov(float hFovInDeg, float aspectRatio) {
  return 2.f * std::atan(std::tan(hFovInDeg * 0.017453292f * 0.5f) / aspectRatio) * 57.29578f;
}

// Records the designed lens a single time. Apply overwrites the camera's values, so a second
// capture would take an adapted lens for the designed one. Without a camera _captured stays false
// and a later call tries again.
void CameraConstantWidth::Capture() {
  if (_captured) return;
  componentCamera = GetComponent<Camera>();
  if (!componentCamera) {
    Log::Error("CameraConstantWidth on '" + gameObject->GetName() + "': no camera here");
    return;
  }
  _captured = true;
  const bool shape = DefaultResolution.x > 0.f && DefaultResolution.y > 0.f &&
                     std::isfinite(DefaultResolution.x) && std::isfinite(DefaultResolution.y);
  if (!shape)
    Log::Error("CameraConstantWidth on '" + gameObject->GetName() +
               "': DefaultResolution is not a screen size; 1080 x 1920 is used");
  targetAspect = shape ? DefaultResolution.x / DefaultResolution.y : 1080.f / 1920.f;
  initialSize = componentCamera->orthographicSize;
  initialFov = componentCamera->fieldOfView;
  horizontalFov = CalcVerticalFov(initialFov, 1.f / targetAspect);
}

void CameraConstantWidth::Start() { Capture(); }

void CameraConstantWidth::SetFieldOfView(float designedVerticalFov) {
  // A lens tween may get here before Start; the designed aspect has to be known before the
  // horizontal angle is derived from it.
  Capture();
  if (!std::isfinite(designedVerticalFov) || designedVerticalFov <= 0.f ||
      designedVerticalFov >= 180.f)
    return;
  initialFov = designedVerticalFov;
  horizontalFov = CalcVerticalFov(initialFov, 1.f / targetAspect);
  Apply();
}

void CameraConstantWidth::Update() { Apply(); }

void CameraConstantWidth::Apply() {
  Camera* cam = componentCamera.get();
  if (!cam) return;
  const float aspect = cam->aspect();
  if (!std::isfinite(aspect) || aspect <= 0.f) return;  // a window with no area: keep the lens
  // Blend between the two rules: 0 keeps the designed width, 1 the designed height.
  const float w = Mathf::Clamp01(WidthOrHeight);
  if (cam->orthographic) {
    // The half height grows as the screen narrows: a size of 5 designed for 0.5625 becomes 6.25 at
    // an aspect of 0.45, and the half width stays 2.8125.
    const float size = Mathf::Lerp(initialSize * targetAspect / aspect, initialSize, w);
    if (std::isfinite(size) && size > 0.f) cam->orthographicSize = size;
  } else {
    // Following the same design, 60 degrees vertical at 0.5625 becomes about 71.6 at 0.45, which
    // shows the same 36 degrees across.
    const float fov = Mathf::Lerp(CalcVerticalFov(horizontalFov, aspect), initialFov, w);
    if (std::isfinite(fov) && fov > 0.f && fov < 180.f) cam->fieldOfView = fov;
  }
}

// ---- LevelCameraCues ----

void LevelCameraCues::OnEnable() {
  GameLogic::LevelChanged.Add(this, &LevelCameraCues::Prepared);
  GameLogic::VerdictGiven.Add(this, &LevelCameraCues::Verdict);
  // Started belongs to a GameLogic instance, unlike the two events above, so it needs one to
  // exist. Start tries again in case there was none here.
  SubscribeStarted();
}

void LevelCameraCues::Start() { SubscribeStarted(); }

void LevelCameraCues::SubscribeStarted() {
  GameLogic* game = GameLogic::Instance.get();
  if (!game || _game.get() == game) return;
  game->Started.Add(this, &LevelCameraCues::RunStarted);
  _game = game;
}

void LevelCameraCues::OnDisable() {
  GameLogic::LevelChanged.Remove(this, &LevelCameraCues::Prepared);
  GameLogic::VerdictGiven.Remove(this, &LevelCameraCues::Verdict);
  if (GameLogic* game = _game.get()) game->Started.Remove(this, &LevelCameraCues::RunStarted);
  _game = nullptr;
}

void LevelCameraCues::Verdict(bool win, const std::string&) {
  if (win)
    OnWin.Invoke();
  else
    OnFail.Invoke();
}

// Counts from scratch on each call; LateUpdate finds new deaths by comparing totals. A missing
// arena, shield or stats object counts as no deaths.
int LevelCameraCues::DeadCivilians() const {
  Game* arena = _arena.get();
  aegis::PlayerMovement* shield = arena ? arena->PlayerMovement() : nullptr;
  const PlayerStats* stats = shield ? shield->playerStats.get() : nullptr;
  if (!stats) return 0;
  int dead = 0;
  for (const Ref<CivilHuman>& c : stats->civilsHumans)
    if (const CivilHuman* civil = c.get(); civil && civil->unit && civil->unit->IsDead()) ++dead;
  return dead;
}

int LevelCameraCues::DeadEnemies() const {
  const Game* arena = _arena.get();
  if (!arena) return 0;
  int dead = 0;
  for (const Ref<Unit>& u : arena->enemiesUnits)
    if (const Unit* unit = u.get(); unit && unit->IsDead()) ++dead;
  return dead;
}

// Turns the death totals into events. A rise fires one event however many died in that frame:
// going from 1 dead to 3 invokes OnCivilianDied once. Totals are stored outside a run as well, so
// those deaths are not announced when the next run starts.
void LevelCameraCues::LateUpdate() {
  Game* arena = Game::Instance.get();
  if (arena != _arena.get()) {
    // A new level's fight: follow its shield.
    _arena = arena;
    // The old fight's totals must not be compared with the new one's, and its last run must not
    // count as still going.
    _dead = _deadEnemies = 0;
    _wasStarted = false;
    aegis::PlayerMovement* shield = arena ? arena->PlayerMovement() : nullptr;
    // The body is preferred, and the manager decides by its mode whether to follow that or its
    // transform. Without a shield the manager keeps its previous target.
    if (CameraManager* manager = _manager.get()) {
      if (shield && shield->rb)
        manager->SetTarget(shield->rb.get());
      else if (shield)
        manager->SetTarget(shield->transform);
    }
  }
  const GameLogic* game = GameLogic::Instance.get();
  const bool started = game && game->IsStarted();
  const bool inRun = started || _wasStarted;
  const int dead = DeadCivilians(), deadEnemies = DeadEnemies();
  if (dead > _dead && inRun) OnCivilianDied.Invoke();
  if (deadEnemies > _deadEnemies && inRun) OnEnemyDied.Invoke();
  _dead = dead;
  _deadEnemies = deadEnemies;
  _wasStarted = started;
}

}  // namespace aegis

AEGIS_REGISTER_CLASS(aegis::PlayerDeathCameraShake);
AEGIS_REGISTER_CLASS(aegis::CameraKick);
AEGIS_REGISTER_CLASS(aegis::LockCameraY);
AEGIS_REGISTER_CLASS(aegis::VirtualCameraTargetSetter);
AEGIS_REGISTER_CLASS(aegis::VirtualCameraPositionResetter);
AEGIS_REGISTER_CLASS(aegis::CameraConstantWidth);
AEGIS_REGISTER_CLASS(aegis::LevelCameraCues);
