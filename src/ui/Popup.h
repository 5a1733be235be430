// Base of every popup. A screen creates it from its template (OnAwake runs then), it raises
// onOpen on its first frame, and it closes once: with its animator's "Close" state and a 0.3 s
// wait when it has an animator, else at once. Popups run on real time, so a slowed game does
// not slow them.
#pragma once

#include <string>

#include "platform/anim/Animator.h"
#include "platform/core/BoundEvent.h"
#include "platform/core/Event.h"
#include "platform/core/GameObject.h"
#include "platform/core/Routine.h"
#include "platform/render/Texture2D.h"  // Sprite.h needs it complete
#include "platform/ui/Image.h"

namespace aegis {

class BaseScreen;

class Popup : public Behaviour {
 public:
  Ref<BaseScreen> ParentScreen;  // the screen that opened it
  BoundEvent onOpen;             // before its first frame
  BoundEvent onClose;            // when it has finished closing; raised once
  Ref<Image> _panel;             // the dimming panel its screen laid under it (set by the screen)

  // Every popup that a screen opened, and every popup that finished closing, by the name of
  // its object (the app prints them with --events).
  inline static Event<const std::string&> AnyOpened;
  inline static Event<const std::string&> AnyClosed;

  // Ignored after the first call.
  void Close();
  // Closes without looking at or setting the closed flag.
  void CloseMute();
  // No animation: the close event and the destruction happen now.
  void FastClose();
  bool IsClosed() const { return _isClosed; }

  void Awake() final;
  void Start() final;
  // A close under way finishes here when the popup is disabled or destroyed during its wait,
  // so whoever waits on onClose always hears it (unless its whole scene is unloading).
  void OnDisable() final;
  // Takes its own entry and panel off its screen, however it was destroyed.
  void OnDestroy() final;

  BOOST_DESCRIBE_CLASS(Popup, (Behaviour), (onOpen, onClose, Close, CloseMute, FastClose), (), ())

 protected:
  virtual void OnAwake() = 0;
  virtual void OnStart() = 0;

  // The screen it closes on: ParentScreen, else GameScreen::Instance (may be null).
  BaseScreen* ClosingScreen() const;
  // Raises onClose and AnyClosed, the first time only.
  void RaiseClosed();

  Ref<Animator> _animator;
  bool _isClosed = false;

 private:
  Routine CloseAfterAnimation();
  void FinishClose();

  bool _closeWaiting = false;  // the "Close" animation plays; onClose comes after its wait
  bool _closeRaised = false;
};

}  // namespace aegis
