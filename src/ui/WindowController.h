// Shows pre-placed windows by the name of their object.
#pragma once

#include <string>
#include <vector>

#include "ui/WindowObject.h"

namespace aegis {

class WindowController : public Behaviour {
 public:
  inline static Ref<WindowController> Instance;
  std::vector<Ref<WindowObject>> windows;

  // The first listed window of that name; a name no window bears is an error line.
  template <class T>
  void OpenWindow(const std::string& name, std::function<void(T*)> openAction,
                  std::function<void()> closeAction) {
    if (WindowObject* w = Find(name)) w->Activete<T>(std::move(openAction), std::move(closeAction));
  }

  void Awake() override { Instance = this; }

  BOOST_DESCRIBE_CLASS(WindowController, (Behaviour), (windows), (), ())

 private:
  WindowObject* Find(const std::string& name) const;
};

}  // namespace aegis
