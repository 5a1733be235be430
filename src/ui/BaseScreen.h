// A screen that opens popups by name, one frame after the call: a dimmed full-screen panel
// first, the popup from its template above it. Open popups and their panels sit on two stacks;
// every close pops the top of both, so popups close in the reverse order of opening.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Routine.h"
#include "platform/render/Texture2D.h"  // Sprite.h needs it complete
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "ui/Popup.h"

namespace aegis {

class BaseScreen : public Behaviour {
 public:
  Ref<RectTransform> popupsParentToScale;  // parent of every panel and popup made here
  std::vector<Ref<Popup>> CurrentPopupsP;  // open popups, the newest at the back

  // Short form: the backdrop dims; `skipBlackButton` false lets a tap on it close the popup.
  template <class T>
  void OpenPopup(const std::string& popupName, bool skipBlackButton,
                 std::function<void(T*)> onOpened = nullptr) {
    Request r = MakeRequest<T>(popupName, std::move(onOpened));
    r.skipBlackButton = skipBlackButton;
    Open(std::move(r));
  }
  // Long form: `onClose` runs when the popup has closed, or at once when it cannot open.
  // `fastOpen` runs its animator at speed 100; `skipBlackField` leaves the backdrop clear.
  template <class T>
  void OpenPopup(const std::string& popupName, std::function<void(T*)> onOpened,
                 std::function<void()> onClose, bool skipBlackButton, bool fastOpen,
                 bool skipBlackField) {
    Request r = MakeRequest<T>(popupName, std::move(onOpened));
    r.longForm = true;
    r.onClose = std::move(onClose);
    r.skipBlackButton = skipBlackButton;
    r.fastOpen = fastOpen;
    r.skipBlackField = skipBlackField;
    Open(std::move(r));
  }

  // Close the top popup (buttons inside open popups call these).
  void CloseCurrentPopup();
  void CloseCurrentFast();
  // Pop the top popup and panel; the panel fades out over 0.15 s (ClosePopup) or goes now.
  void ClosePopup();
  void FastClose();

  const std::vector<Ref<Image>>& CurrentPanels() const { return _currentPanelsP; }

  BOOST_DESCRIBE_CLASS(BaseScreen, (Behaviour),
                       (popupsParentToScale, CloseCurrentPopup, CloseCurrentFast), (), ())

 private:
  struct Request {
    std::string name;
    bool (*isKind)(const Popup*) = nullptr;
    std::function<void(Popup*)> onOpened;
    std::function<void()> onClose;
    bool longForm = false;
    bool skipBlackButton = false;
    bool fastOpen = false;
    bool skipBlackField = false;
  };

  template <class T>
  static Request MakeRequest(const std::string& name, std::function<void(T*)> onOpened) {
    Request r;
    r.name = name;
    r.isKind = [](const Popup* p) { return dynamic_cast<const T*>(p) != nullptr; };
    if (onOpened)
      r.onOpened = [f = std::move(onOpened)](Popup* p) { f(p->gameObject->GetComponent<T>()); };
    return r;
  }

  void Open(Request r);
  Routine OpenRoutine(Request r);
  Transform* PopupParent() const;

  std::vector<Ref<Image>> _currentPanelsP;  // the dimming panels, the newest at the back
};

}  // namespace aegis
