// The boss's health as a filled image, shown while a boss exists and the level plays.
#pragma once

#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"

namespace aegis {

class BossSlider : public Behaviour {
 public:
  Ref<CanvasGroup> _group;

  void Awake() override { _image = GetComponent<Image>(); }
  void Update() override;

  BOOST_DESCRIBE_CLASS(BossSlider, (Behaviour), (_group), (), ())

 private:
  Ref<Image> _image;
};

}  // namespace aegis
