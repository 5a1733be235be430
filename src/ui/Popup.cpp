#include "ui/Popup.h"

#include "platform/core/Scene.h"
#include "ui/BaseScreen.h"
#include "ui/GameScreen.h"

namespace aegis {

void Popup::Awake() {
  _animator = GetComponent<Animator>();
  // Players expect the interface to keep its pace when the game slows down (the tutorial
  // runs at a tenth): open and close animations follow real time, like the close wait.
  if (Animator* animator = _animator.get()) animator->ignoreTimeScale = true;
  OnAwake();
}

void Popup::Start() {
  onOpen.Invoke();
  OnStart();
}

void Popup::OnDisable() {
  // A scene being unloaded takes its flow with it; there is no one left to tell.
  if (_closeWaiting && !SceneManager::unloading()) FinishClose();
}

void Popup::OnDestroy() {
  if (BaseScreen* screen = ParentScreen.get()) screen->Forget(this);
}

BaseScreen* Popup::ClosingScreen() const {
  if (BaseScreen* s = ParentScreen.get()) return s;
  return GameScreen::Instance.get();
}

void Popup::RaiseClosed() {
  if (_closeRaised) return;
  _closeRaised = true;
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
  if (BaseScreen* screen = ClosingScreen()) screen->ClosePopup(this);
  if (Animator* animator = _animator.get(); animator && isActiveAndEnabled()) {
    animator->Play("Close");
    _closeWaiting = true;
    StartCoroutine(CloseAfterAnimation());
    return;
  }
  RaiseClosed();
  Destroy(gameObject);
}

Routine Popup::CloseAfterAnimation() {
  co_await WaitForSecondsRealtime{0.3f};
  FinishClose();
}

void Popup::FinishClose() {
  _closeWaiting = false;
  RaiseClosed();
  Destroy(gameObject);
}

void Popup::FastClose() {
  if (BaseScreen* screen = ClosingScreen()) screen->FastClose(this);
  _closeWaiting = false;
  RaiseClosed();
  Destroy(gameObject);
}

}  // namespace aegis
