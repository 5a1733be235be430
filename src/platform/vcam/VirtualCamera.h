// A virtual camera: a pose the real camera can take, computed every frame by its stages from
// its follow and look-at targets. The CameraBrain on the real camera shows the live one (enabled
// and active) of highest priority; among equals, the one enabled last.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/vcam/CameraStages.h"

namespace aegis {

class Transform;

class VirtualCamera : public Behaviour {
 public:
  int priority = 10;
  Ref<Transform> follow;
  Ref<Transform> lookAt;
  LensSettings lens;
  std::shared_ptr<CameraBody> body;    // none: stays where its transform is
  std::shared_ptr<CameraAim> aim;      // none: keeps its transform's rotation
  std::shared_ptr<CameraNoise> noise;  // none: no shake

  // The body, aim or noise stage of kind T, or nullptr.
  template <class T>
  T* GetStage() const {
    if (auto* b = dynamic_cast<T*>(body.get())) return b;
    if (auto* a = dynamic_cast<T*>(aim.get())) return a;
    return dynamic_cast<T*>(noise.get());
  }

  // The pose of the last update.
  const CameraPose& State() const { return _state; }

  // Runs the pipeline: body, aim, noise, each followed by the enabled extensions on this object.
  // The frame loop calls it once per frame for live cameras; deltaTime < 0 snaps (no damping),
  // as does the first update after the camera became live.
  void UpdateCameraState(float deltaTime, float aspect = 9.f / 16.f, bool orthographic = false);

  // `target` (the follow or look-at target) jumped by `delta`: the camera jumps with it,
  // without damping, and what the real camera shows jumps too.
  void OnTargetObjectWarped(Transform* target, const Vector3& delta);

  // Live cameras in the order they became live.
  static const std::vector<VirtualCamera*>& AllLive();

  BOOST_DESCRIBE_CLASS(VirtualCamera, (Behaviour),
                       (priority, follow, lookAt, lens, body, aim, noise), (), ())

  void _OnLiveChanged(bool live) override;
  void OnValidate() override;
  std::uint64_t _liveStamp = 0;  // rises each time a camera becomes live
  bool _snap = true;

 private:
  void OwnStages();
  void Extend(CameraStage stage, CameraPose& s, float dt);
  CameraPose _state;
  // Where the extensions sit among the object's components, for the components version
  // `_extVersion` of `_extOwner`: four passes a frame need not test every component each time.
  std::vector<std::uint32_t> _extAt;
  const GameObject* _extOwner = nullptr;
  std::uint32_t _extVersion = 0;
};

}  // namespace aegis
