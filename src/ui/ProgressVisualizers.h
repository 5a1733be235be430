// Widgets that show a value from 0 to 1 (a filled image, a slider, a swinging arrow), shown and
// hidden through their root provider. Every value is flipped when the direction is inverted,
// then clamped to [0, 1].
#pragma once

#include <array>
#include <functional>
#include <memory>

#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "ui/RootProviders.h"

namespace aegis {

class ProgressVisualizerBase : public Behaviour {
 public:
  std::shared_ptr<RootProviderBase> _rootProvider;
  bool isDirectionInverted = false;

  bool IsActive() const { return _rootProvider && _rootProvider->IsActive(); }
  virtual void UpdateFilling(float value) = 0;
  virtual void Enable();
  virtual void Disable();
  virtual void ResetFilling() { UpdateFilling(0.f); }
  void ChangeDirection() { isDirectionInverted = !isDirectionInverted; }
  // The value as shown: flipped when inverted, clamped to [0, 1] (not a number reads as 0).
  float Prepare(float value) const;

  BOOST_DESCRIBE_CLASS(ProgressVisualizerBase, (Behaviour),
                       (_rootProvider, isDirectionInverted, UpdateFilling, Enable, Disable,
                        ResetFilling, ChangeDirection),
                       (), ())

 protected:
  void WarnOnce(const std::string& message);
  bool _warned = false;
};

class ImageFiller : public ProgressVisualizerBase {
 public:
  Ref<Image> _fillingImage;
  Image* FillingImage() const { return _fillingImage.get(); }

  void UpdateFilling(float value) override;
  void Start() override;
  // Takes the first image below it.
  void Reset();

  BOOST_DESCRIBE_CLASS(ImageFiller, (ProgressVisualizerBase), (_fillingImage, Reset), (), ())

 protected:
  bool HasImage();
};

class CircleFiller : public ImageFiller {
 public:
  virtual void SetupFillingImage();
  void Awake() override { SetupFillingImage(); }
  BOOST_DESCRIBE_CLASS(CircleFiller, (ImageFiller), (), (), ())
};

class SemicircleFiller : public CircleFiller {
 public:
  void SetupFillingImage() override;
  BOOST_DESCRIBE_CLASS(SemicircleFiller, (CircleFiller), (), (), ())
};

class TweenedImageFiller : public ImageFiller {
 public:
  float _duration = 0.3f;
  Ease _ease = Ease::OutQuad;

  void UpdateFilling(float value) override { UpdateFilling(value, _duration, nullptr); }
  void UpdateFilling(float value, std::function<void()> onComplete) {
    UpdateFilling(value, _duration, std::move(onComplete));
  }
  void UpdateFilling(float value, float duration, std::function<void()> onComplete);
  void UpdateFillingInstantly(float value);
  void ResetFilling() override;
  virtual void OnFilled() { Disable(); }
  virtual void OnFillingCompleted(float value);
  void OnDestroy() override { _tween.Kill(); }

  BOOST_DESCRIBE_CLASS(TweenedImageFiller, (ImageFiller),
                       (_duration, _ease, UpdateFillingInstantly), (), ())

 private:
  Tween _tween;
};

class SliderFiller : public ProgressVisualizerBase {
 public:
  Ref<Slider> _slider;
  void UpdateFilling(float value) override;
  BOOST_DESCRIBE_CLASS(SliderFiller, (ProgressVisualizerBase), (_slider), (), ())
};

// The arrow swings from +_maximumAngle (value 0) to -_maximumAngle (value 1) about z, from
// where it stood on creation.
class SemicircleWithArrowVisualizer : public ProgressVisualizerBase {
 public:
  Ref<Transform> _arrow;
  float _maximumAngle = 90.f;  // degrees
  std::array<float, 3> _initialAngles{};

  void Awake() override;
  void UpdateFilling(float value) override;

  BOOST_DESCRIBE_CLASS(SemicircleWithArrowVisualizer, (ProgressVisualizerBase),
                       (_arrow, _maximumAngle), (), ())
};

// A developer aid that carries nothing.
class ProgressVisualizerDebug : public Behaviour {
 public:
  BOOST_DESCRIBE_CLASS(ProgressVisualizerDebug, (Behaviour), (), (), ())
};

}  // namespace aegis
