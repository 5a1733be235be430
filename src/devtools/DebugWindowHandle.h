// The corner handle of the developer window: a quick series of clicks opens the window, one
// click closes it. It shows only while the window is open.
#pragma once

#include "devtools/DebugWindow.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/PointerEvents.h"

namespace aegis {

class DebugWindowHandle : public Behaviour, public IPointerClickHandler {
 public:
  Ref<DebugWindow> _window;
  int _countOfClicksToActivate = 3;
  Ref<CanvasGroup> _canvasGroup;  // taken on creation

  void OnPointerClick(const PointerEventData& e) override;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  BOOST_DESCRIBE_CLASS(DebugWindowHandle, (Behaviour), (_window, _countOfClicksToActivate), (), ())

 private:
  void Show();
  void Hide();
  void SetOpacity(float a);
  Ref<DebugWindow> _subscribed;
};

}  // namespace aegis
