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
  const float dt = (_snap || deltaTime < 0.f) ? -1.f : deltaTime;
  _snap = false;
  CameraPose s;
  s.position = transform->position();
  s.rotation = transform->rotation();
  s.lens = lens;
  s.aspect = aspect;
  s.orthographic = orthographic;
  auto extend = [&](CameraStage stage) {
    const auto& comps = gameObject->components();
    for (std::size_t i = 0; i < comps.size(); ++i) {
      auto* e = dynamic_cast<VirtualCameraExtension*>(comps[i].get());
      if (e && e->isActiveAndEnabled()) e->PostStage(*this, stage, s, dt);
    }
  };
  if (body) body->Mutate(*this, s, dt);
  extend(CameraStage::Body);
  if (aim) aim->Mutate(*this, s, dt);
  extend(CameraStage::Aim);
  if (noise) noise->Mutate(*this, s, dt);
  extend(CameraStage::Noise);
  extend(CameraStage::Finalize);
  transform->SetPositionAndRotation(s.position, s.rotation);
  _state = s;
}

void VirtualCamera::OnTargetObjectWarped(Transform* target, const Vector3& delta) {
  if (!target || target != follow.get()) return;
  transform->SetPosition(transform->position() + delta);
  _state.position += delta;
}

}  // namespace aegis
