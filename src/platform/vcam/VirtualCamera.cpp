/*
 * Tracks which virtual cameras are live and computes their poses. Becoming live puts a camera at
 * the end of a shared list, gives it a higher stamp and makes its next update a snap. An update
 * starts from the transform, passes one CameraPose through the stages and extensions in turn, then
 * writes it to both the transform and the stored state, so each result is the starting pose of the
 * next update.
 */
#include "platform/vcam/VirtualCamera.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/vcam/VirtualCameraExtension.h"

namespace aegis {

AEGIS_REGISTER_CLASS(VirtualCamera);

namespace {

struct Registry {
  std::vector<VirtualCamera*> live;
  std::uint64_t stamps = 0;
};

// Built on the first call, so the static initializer below can't meet an unconstructed registry.
Registry& R() {
  static Registry r;
  return r;
}

const bool kReset = [] {
  Engine::AddResetHook([] {
    R().live.clear();
    R().stamps = 0;
  });
  return true;
}();

}  // namespace

const std::vector<VirtualCamera*>& VirtualCamera::AllLive() { return R().live; }

void VirtualCamera::_OnLiveChanged(bool live) {
  Behaviour::_OnLiveChanged(live);
  auto& list = R().live;
  // Erased before adding, so a repeated live notice moves the camera to the end instead of listing
  // it twice.
  std::erase(list, this);
  if (live) {
    list.push_back(this);
    _liveStamp = ++R().stamps;
    _snap = true;
    OwnStages();
  }
}

void VirtualCamera::OnValidate() { OwnStages(); }

void VirtualCamera::OwnStages() {
  if (body) body->_owner = this;
  if (aim) aim->_owner = this;
  if (noise) noise->_owner = this;
}

void VirtualCamera::UpdateCameraState(float deltaTime, float aspect, bool orthographic) {
  OwnStages();
  // A pending snap overrides the real step: with 0.02 passed twice after going live, the stages
  // get -1 and then 0.02.
  const float dt = (_snap || deltaTime < 0.f) ? -1.f : deltaTime;
  _snap = false;
  CameraPose s;
  s.position = transform->position();
  s.rotation = transform->rotation();
  s.lens = lens;
  s.aspect = aspect;
  s.orthographic = orthographic;
  if (body) body->Mutate(*this, s, dt);
  Extend(CameraStage::Body, s, dt);
  if (aim) aim->Mutate(*this, s, dt);
  Extend(CameraStage::Aim, s, dt);
  if (noise) noise->Mutate(*this, s, dt);
  Extend(CameraStage::Noise, s, dt);
  Extend(CameraStage::Finalize, s, dt);
  transform->SetPositionAndRotation(s.position, s.rotation);
  _state = s;
}

// Each extension in component order. One that adds or removes components from its hook sends
// the rest of the pass back to walking the list as it is now.
void VirtualCamera::Extend(CameraStage stage, CameraPose& s, float dt) {
  const auto& comps = gameObject->components();
  const std::uint32_t version = gameObject->componentsVersion();
  if (_extOwner != gameObject || _extVersion != version) {
    _extAt.clear();
    for (std::size_t i = 0; i < comps.size(); ++i)
      if (dynamic_cast<VirtualCameraExtension*>(comps[i].get()))
        _extAt.push_back(static_cast<std::uint32_t>(i));
    _extOwner = gameObject;
    _extVersion = version;
  }
  std::size_t done = 0;
  while (done < _extAt.size() && gameObject->componentsVersion() == version) {
    auto* e = static_cast<VirtualCameraExtension*>(comps[_extAt[done++]].get());
    if (e->isActiveAndEnabled()) e->PostStage(*this, stage, s, dt);
  }
  if (gameObject->componentsVersion() == version) return;
  // Goes on just past the slot last visited: if slots 2 and 5 were cached and the hook at 2
  // changed the list, the walk resumes at 3.
  for (std::size_t i = done > 0 ? _extAt[done - 1] + 1 : 0; i < comps.size(); ++i) {
    auto* e = dynamic_cast<VirtualCameraExtension*>(comps[i].get());
    if (e && e->isActiveAndEnabled()) e->PostStage(*this, stage, s, dt);
  }
}

void VirtualCamera::OnTargetObjectWarped(Transform* target, const Vector3& delta) {
  if (!target || target != follow.get()) return;
  transform->SetPosition(transform->position() + delta);
  _state.position += delta;
}

}  // namespace aegis
