// Scenery that turns translucent while it stands between the camera and the followed object.
#pragma once

#include "platform/render/Renderer.h"
#include "platform/tween/Tween.h"
#include "util/ExtendedMono.h"

namespace aegis {

struct FadeableParameters {
  bool Enabled = true;
  float _alpha = 0.2f;           // opacity while faded out
  float _fadeInDuration = 1.f;   // seconds
  float _fadeOutDuration = 1.f;  // seconds

  float Alpha() const { return _alpha; }
  float FadeInDuration() const { return _fadeInDuration; }
  float FadeOutDuration() const { return _fadeOutDuration; }
};
BOOST_DESCRIBE_STRUCT(FadeableParameters, (), (Enabled, _alpha, _fadeInDuration, _fadeOutDuration))

class FadeableRenderer : public ExtendedMono {
 public:
  Ref<Renderer> _renderer;
  FadeableParameters parameters;

  bool IsHided() const { return _isHided; }
  void FadeIn();
  void FadeOut();
  void SetParameters(const FadeableParameters& p) { parameters = p; }
  // The renderer found below it (the editor's hook when the component is added).
  void Reset();

  void OnDestroy() override;

  BOOST_DESCRIBE_CLASS(FadeableRenderer, (ExtendedMono), (_renderer, parameters, Reset), (), ())

 private:
  // The renderer's own material copy, made on the first fade; null without a renderer.
  Material* FadedMaterial();
  bool _isHided = false;
  bool _reported = false;
  Tween _fadeTween;
};

}  // namespace aegis
