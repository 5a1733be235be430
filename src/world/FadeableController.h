// Fades out, every frame, the provider's renderers that are nearer to the camera than the
// followed object, and fades the others back in.
#pragma once

#include <functional>

#include "platform/core/Transform.h"
#include "world/LevelFadeableProvider.h"

namespace aegis {

class FadeableController : public Behaviour {
 public:
  // Where the camera stands, when set; otherwise the camera holder's camera of the scene's
  // camera service, or else the main camera. No camera skips the frame.
  inline static std::function<Transform*()> CameraSource;

  Ref<LevelFadeableProvider> _fadeablesProvider;
  Ref<Transform> _target;  // none while disabled

  FadeableParameters Parameters() const { return {}; }

  void Enable(Transform* target);
  void Disable();
  void ShowAll();
  void HideAll();
  void UpdateVisibility(const Vector3& targetPosition);
  // Finds the provider below it and gives every renderer default parameters.
  void Reset();

  void Update() override;

  BOOST_DESCRIBE_CLASS(FadeableController, (Behaviour),
                       (_fadeablesProvider, _target, Enable, Disable, ShowAll, HideAll, Reset), (),
                       ())

 private:
  template <class F>
  void ForEachRenderer(F&& f);
  bool _reportedCamera = false;
  bool _reportedProvider = false;
};

}  // namespace aegis
