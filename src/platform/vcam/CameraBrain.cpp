/*
 * Once a frame, a render hook updates the live virtual cameras and then lets each live brain
 * choose one and write its pose to the brain's own transform. The cameras must go first, because
 * Apply reads the state they have just computed. Live brains sit in one shared list, which the
 * live-change callback maintains. Each brain keeps its last output between frames, so that a new
 * choice can blend away from it.
 */
#include "platform/vcam/CameraBrain.h"

#include <algorithm>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/PlayerLoop.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/vcam/VirtualCamera.h"

namespace aegis {

AEGIS_REGISTER_CLASS(CameraBrain);

namespace {

std::vector<CameraBrain*>& Brains() {
  static std::vector<CameraBrain*> b;
  return b;
}

// After LateUpdate (the render phase's first hook): targets have moved for this frame.
void UpdateCameras(float) {
  const float dt = Time::deltaTime;
  // These defaults hold when no live brain has a Camera; otherwise the first brain with one sets
  // the values for all virtual cameras.
  float aspect = 9.f / 16.f;
  bool orthographic = false;
  for (CameraBrain* b : Brains()) {
    if (const Camera* cam = b->GetComponent<Camera>()) {
      aspect = cam->aspect();
      orthographic = cam->orthographic;
      break;
    }
  }
  const auto& cams = VirtualCamera::AllLive();
  // By index: an extension may switch cameras on or off while the pipeline runs.
  for (std::size_t i = 0; i < cams.size(); ++i)
    cams[i]->UpdateCameraState(dt, aspect, orthographic);
  auto& brains = Brains();
  for (std::size_t i = 0; i < brains.size(); ++i)
    brains[i]->Apply(brains[i]->ignoreTimeScale ? Time::unscaledDeltaTime : dt);
}

const bool kInstalled = [] {
  PlayerLoop::AddHook(LoopPhase::Render, UpdateCameras, -1000);
  Engine::AddResetHook([] { Brains().clear(); });
  return true;
}();

VirtualCamera* Best() {
  VirtualCamera* best = nullptr;
  for (VirtualCamera* v : VirtualCamera::AllLive()) {
    // On equal priority the larger _liveStamp wins.
    if (!best || v->priority > best->priority ||
        (v->priority == best->priority && v->_liveStamp > best->_liveStamp))
      best = v;
  }
  return best;
}

}  // namespace

void CameraBrain::_OnLiveChanged(bool live) {
  Behaviour::_OnLiveChanged(live);
  // Erasing first keeps a brain from being listed, and so applied, twice.
  std::erase(Brains(), this);
  if (live) Brains().push_back(this);
}

void CameraBrain::Apply(float deltaTime) {
  VirtualCamera* best = Best();
  if (!best) {
    // Nothing to show: the camera stays as it is, and the next camera cuts in.
    _active = nullptr;
    _hasOutput = false;
    _blending = false;
    return;
  }
  if (best != _active.get()) {
    _blending = _hasOutput && defaultBlend.style != BlendStyle::Cut && defaultBlend.time > 0.f;
    _blendFrom = _output;  // mid-blend too: from what was on screen
    _blendElapsed = 0.f;
    _active = best;
  }
  const CameraPose& target = best->State();
  if (_blending) {
    // A negative delta counts as no time, so a blend never runs backwards.
    _blendElapsed += deltaTime > 0.f ? deltaTime : 0.f;
    if (_blendElapsed >= defaultBlend.time) {
      _blending = false;
      _output = target;
    } else {
      // The start pose is frozen but the target is this frame's, so the blend lands on a moving
      // camera without a jump.
      _output = CameraPose::Lerp(_blendFrom, target, defaultBlend.Weight(_blendElapsed));
    }
  } else {
    _output = target;
  }
  _hasOutput = true;
  transform->SetPositionAndRotation(_output.FinalPosition(), _output.FinalRotation());
  if (Camera* cam = applyLens ? GetComponent<Camera>() : nullptr) {
    // The orthographic flag is not written: UpdateCameras reads it from the Camera.
    cam->fieldOfView = _output.lens.fieldOfView;
    cam->orthographicSize = _output.lens.orthographicSize;
    cam->nearClipPlane = _output.lens.nearClipPlane;
    cam->farClipPlane = _output.lens.farClipPlane;
  }
}

}  // namespace aegis
