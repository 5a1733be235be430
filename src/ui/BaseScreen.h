// A screen that opens popups by name, one frame after the call: a dimmed full-screen panel
// first, the popup from its template above it. Open popups and their panels sit on two stacks;
// a closing popup takes its own entry and its own panel off them, wherever they stand.
// Dimming and fading follow real time.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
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
  // Take `popup`'s entry and panel off the stacks; the panel fades out over 0.15 s (ClosePopup)
  // or goes now (FastClose). Entries of other popups stay. Called by popups while closing.
  void ClosePopup(Popup* popup);
  void FastClose(Popup* popup);
  // The same for the top popup; with no popup open, the top panel alone.
  void ClosePopup();
  void FastClose();
  // A destroyed popup's entry and panel go with it (popups call this).
  void Forget(Popup* popup);

  // Opens still to come fail when the screen stops (their routines end with it): a long
  // form's onClose runs then, so a chain waiting on it goes on. Not when the scene unloads.
  void OnDisable() override;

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
  Routine OpenRoutine(std::uint64_t id);
  Transform* PopupParent() const;
  // A request that can no longer open: the long form's onClose runs (with a warning).
  void Orphan(Request& r);
  // Removes `popup`'s entry and its panel from the stacks; the panel if it was there.
  Image* Detach(Popup* popup);
  void FadeOut(Image* panel);

  std::vector<Ref<Image>> _currentPanelsP;  // the dimming panels, the newest at the back
  // Requests waiting for their opening frame, in call order.
  std::vector<std::pair<std::uint64_t, Request>> _pending;
  std::uint64_t _nextRequest = 0;
};

}  // namespace aegis
