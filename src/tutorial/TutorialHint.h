// A hint the tutorial shows and hides (bound to OnSlowDowned and Restore): its root fades in and
// out through its provider, and the hand sways from side to side in real time, so the
// gesture shows while the game is slowed.
#pragma once

#include <memory>

#include "platform/tween/Tween.h"
#include "platform/ui/RectTransform.h"
#include "ui/RootProviders.h"

namespace aegis {

class TutorialHint : public Behaviour {
 public:
  std::shared_ptr<RootProviderBase> _provider;
  Ref<RectTransform> _hand;
  float _swayDistance = 160.f;  // canvas units to each side
  float _swayTime = 0.6f;       // real seconds from one side to the other

  void Show();
  void Hide();
  bool IsShown() const { return _provider && _provider->IsActive(); }

  void Start() override;
  void OnDestroy() override { _sway.Kill(); }

  BOOST_DESCRIBE_CLASS(TutorialHint, (Behaviour),
                       (_provider, _hand, _swayDistance, _swayTime, Show, Hide), (), ())

 private:
  Tween _sway;
  Vector2 _handHome;
};

}  // namespace aegis
