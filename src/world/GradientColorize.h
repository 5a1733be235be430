// Backgrounds blended from four corner colours: a 2 × 2 texture stretched over a picture.
#pragma once

#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"

namespace aegis {

// Two components that each hold four corner colours, a background to show them on and a reference
// to a texture. One targets a RawImage, the other an Image. MakeTexture is static and takes only
// the colours, so it needs no component instance.
class GradientColorize : public Behaviour {
 public:
  Ref<RawImage> BackgroundRawImage;
  Color LeftDownColor = Color::white, LeftUpColor = Color::white;
  Color RightDownColor = Color::white, RightUpColor = Color::white;
  Ref<Texture2D> _texture2d;

  // Pixel (0, 0) left-down, (0, 1) left-up, (1, 0) right-down, (1, 1) right-up.
  static Texture2D* MakeTexture(const Color& leftDown, const Color& leftUp, const Color& rightDown,
                                const Color& rightUp);

  void Start() override;

  BOOST_DESCRIBE_CLASS(GradientColorize, (Behaviour),
                       (BackgroundRawImage, LeftDownColor, LeftUpColor, RightDownColor,
                        RightUpColor),
                       (), ())
};

// Repeats the colour fields and defaults of GradientColorize but derives straight from Behaviour,
// so a change to the colours or their described names in one class does not reach the other.
class GradientColorizeSprite : public Behaviour {
 public:
  Ref<Image> BackgroundImage;
  Color LeftDownColor = Color::white, LeftUpColor = Color::white;
  Color RightDownColor = Color::white, RightUpColor = Color::white;
  Ref<Texture2D> _texture2d;

  void Start() override;

  BOOST_DESCRIBE_CLASS(GradientColorizeSprite, (Behaviour),
                       (BackgroundImage, LeftDownColor, LeftUpColor, RightDownColor, RightUpColor),
                       (), ())
};

}  // namespace aegis
