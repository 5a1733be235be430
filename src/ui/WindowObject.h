// A pre-placed window shown and hidden by name through the WindowController.
#pragma once

#include <functional>

#include "platform/core/GameObject.h"

namespace aegis {

class WindowObject : public Behaviour {
 public:
  Ref<GameObject> body;  // what is shown and hidden

  // Stores `closeAction`, shows the body, then calls `endActiveAction` with this window.
  virtual void Activete(std::function<void(WindowObject*)> endActiveAction,
                        std::function<void()> closeAction);
  template <class T>
  void Activete(std::function<void(T*)> endActiveAction, std::function<void()> closeAction) {
    std::function<void(WindowObject*)> opened;
    if (endActiveAction)
      opened = [f = std::move(endActiveAction)](WindowObject* w) { f(dynamic_cast<T*>(w)); };
    Activete(std::move(opened), std::move(closeAction));
  }
  // Calls the stored close callback, then hides the body.
  void Deactivate();

  BOOST_DESCRIBE_CLASS(WindowObject, (Behaviour), (body, Deactivate), (), ())

 private:
  std::function<void()> _closeAction;
};

}  // namespace aegis
