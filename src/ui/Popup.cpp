#include "ui/Popup.h"

#include "ui/BaseScreen.h"
#include "ui/GameScreen.h"

namespace aegis {

void Popup::Awake() {
  _animator = GetComponent<Animator>();
  OnAwake();
}

void Popup::Start() {
  onOpen.Invoke();
  OnStart();
}

BaseScreen* Popup::ClosingScreen() const {
  if (BaseScreen* s = ParentScreen.get()) return s;
  return GameScreen::Instance.get();
}

void Popup::RaiseClosed() {
  const std::string name = GetName();
  onClose.Invoke();
  AnyClosed.Invoke(name);
}

void Popup::Close() {
  if (_isClosed) return;
  _isClosed = true;
  CloseMute();
}

void Popup::CloseMute() {
  if (BaseScreen* screen = ClosingScreen()) screen->ClosePopup();
  if (Animator* animator = _animator.get(); animator && isActiveAndEnabled()) {
    animator->Play("Close");
    StartCoroutine(CloseAfterAnimation());
    return;
  }
  RaiseClosed();
  Destroy(gameObject);
}

Routine Popup::CloseAfterAnimation() {
  co_await WaitForSeconds{0.3f};
  RaiseClosed();
  Destroy(gameObject);
}

void Popup::FastClose() {
  if (BaseScreen* screen = ClosingScreen()) screen->FastClose();
  RaiseClosed();
  Destroy(gameObject);
}

}  // namespace aegis
