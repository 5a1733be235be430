#include "camera/CameraManager.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/tween/Tweens.h"
#include "world/FadeableController.h"

AEGIS_REGISTER_CLASS(aegis::FadeableRenderer);
AEGIS_REGISTER_CLASS(aegis::LevelFadeableProvider);
AEGIS_REGISTER_CLASS(aegis::FadeableController);

namespace aegis {

// ---- FadeableRenderer ----

void FadeableRenderer::Reset() { _renderer = gameObject->GetComponentInChildren<Renderer>(true); }

Material* FadeableRenderer::FadedMaterial() {
  Renderer* r = _renderer.get();
  if (!r) {
    if (!_reported)
      Log::Warning("FadeableRenderer on " + GetName() + " has no renderer; it does not fade");
    _reported = true;
    return nullptr;
  }
  // The renderer's own copy: the shared material of the other trees stays as it is.
  return r->material();
}

void FadeableRenderer::FadeOut() {
  if (_isHided) return;
  _isHided = true;
  _fadeTween.Kill();
  Material* m = FadedMaterial();
  if (!m) return;
  // The material is the tween's target: the tween stops if the renderer and its copy go.
  _fadeTween = Tweens::Fade(m, parameters.Alpha(), parameters.FadeOutDuration());
}

void FadeableRenderer::FadeIn() {
  if (!_isHided) return;
  _isHided = false;
  _fadeTween.Kill();
  Material* m = FadedMaterial();
  if (!m) return;
  Ref<Renderer> renderer = _renderer;
  _fadeTween = Tweens::Fade(m, 1.f, parameters.FadeInDuration()).OnComplete([renderer] {
    // Exactly opaque again, so the renderer sorts with the opaque ones.
    if (Renderer* r = renderer.get()) {
      Material* mat = r->material();
      Color c = mat->color;
      c.a = 1.f;
      mat->color = c;
    }
  });
}

void FadeableRenderer::OnDestroy() { _fadeTween.Kill(); }

// ---- FadeableController ----

template <class F>
void FadeableController::ForEachRenderer(F&& f) {
  LevelFadeableProvider* p = _fadeablesProvider.get();
  if (!p) {
    if (!_reportedProvider)
      Log::Warning("FadeableController on " + GetName() +
                   " has no LevelFadeableProvider; nothing fades");
    _reportedProvider = true;
    return;
  }
  // A copy: a fade may run code that changes the list.
  const std::vector<Ref<FadeableRenderer>> list = p->Components();
  for (const Ref<FadeableRenderer>& r : list)
    if (FadeableRenderer* fr = r.get()) f(fr);
}

void FadeableController::Enable(Transform* target) { _target = target; }

void FadeableController::Disable() {
  _target = nullptr;
  ShowAll();
}

void FadeableController::ShowAll() {
  ForEachRenderer([](FadeableRenderer* r) { r->FadeIn(); });
}

void FadeableController::HideAll() {
  ForEachRenderer([](FadeableRenderer* r) { r->FadeOut(); });
}

void FadeableController::Reset() {
  _fadeablesProvider = gameObject->GetComponentInChildren<LevelFadeableProvider>(true);
  if (!_fadeablesProvider) return;
  _fadeablesProvider->Reset();
  const FadeableParameters defaults = Parameters();
  ForEachRenderer([&](FadeableRenderer* r) { r->SetParameters(defaults); });
}

void FadeableController::UpdateVisibility(const Vector3& targetPosition) {
  Transform* cam = nullptr;
  if (CameraSource) {
    cam = CameraSource();
  } else {
    // The camera holder's camera when the scene has a camera service, else the main camera.
    CameraManager* manager = CameraManager::Instance.get();
    CameraHolder* holder = manager ? manager->Holder() : nullptr;
    Camera* c = holder && holder->Main() ? holder->Main() : Camera::main();
    if (c) cam = c->transform;
  }
  if (!cam) {
    if (!_reportedCamera)
      Log::Warning("FadeableController on " + GetName() + ": no camera; nothing fades");
    _reportedCamera = true;
    return;
  }
  const Vector3 eye = cam->position();
  const float d = (targetPosition - eye).sqrMagnitude();
  ForEachRenderer([&](FadeableRenderer* r) {
    if ((r->transform->position() - eye).sqrMagnitude() < d)
      r->FadeOut();
    else
      r->FadeIn();
  });
}

void FadeableController::Update() {
  Transform* target = _target.get();
  if (!target || !Parameters().Enabled) return;
  UpdateVisibility(target->position());
}

}  // namespace aegis
