// Popup templates by name, and opening popups on the scene's first screen.
#pragma once

#include <functional>
#include <string>

#include "config/PopupsConfig.h"
#include "ui/BaseScreen.h"

namespace aegis {

class PopupsHandler {
 public:
  // The first present template whose object bears `name`; null when there is none or it is
  // not a T.
  template <class T>
  static T* GetPopup(PopupsConfig* config, const std::string& name) {
    return dynamic_cast<T*>(FindPopup(
        config, name, [](const Popup* p) { return dynamic_cast<const T*>(p) != nullptr; }));
  }
  // The first live BaseScreen of the scene.
  static BaseScreen* GetScreen();

  // Short form on GetScreen(); `blockBlackButton` is its skipBlackButton.
  template <class T>
  static void OpenPopup(const std::string& name, std::function<void(T*)> onOpen,
                        bool blockBlackButton) {
    if (BaseScreen* screen = Screen(name))
      screen->OpenPopup<T>(name, blockBlackButton, std::move(onOpen));
  }
  // Long form on GetScreen(), not fast, with the backdrop dimmed.
  template <class T>
  static void OpenPopup(const std::string& name, std::function<void(T*)> onOpen,
                        bool blockBlackButton, std::function<void()> closeAction) {
    if (BaseScreen* screen = Screen(name))
      screen->OpenPopup<T>(name, std::move(onOpen), std::move(closeAction), blockBlackButton, false,
                           false);
    else if (closeAction)
      closeAction();
  }

  // GetPopup with the kind test given as a function.
  static Popup* FindPopup(PopupsConfig* config, const std::string& name,
                          bool (*isKind)(const Popup*));

 private:
  static BaseScreen* Screen(const std::string& name);
};

}  // namespace aegis
