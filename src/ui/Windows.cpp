/*
 * Finds a pre-placed window by its object's name, shows its body and hides it again, with
 * callbacks around both steps.
 */
#include "platform/core/Log.h"
#include "ui/WindowController.h"

namespace aegis {

void WindowObject::Activete(std::function<void(WindowObject*)> endActiveAction,
                            std::function<void()> closeAction) {
  // Stored before endActiveAction runs, so a window closed from inside that callback already calls
  // the new closeAction.
  _closeAction = std::move(closeAction);
  if (body) body->SetActive(true);
  if (endActiveAction) endActiveAction(this);
}

void WindowObject::Deactivate() {
  if (_closeAction) _closeAction();
  if (body) body->SetActive(false);
}

WindowObject* WindowController::Find(const std::string& name) const {
  for (const Ref<WindowObject>& w : windows)
    if (w && w->GetName() == name) return w.get();
  Log::Error("WindowController: no window named " + name);
  return nullptr;
}

}  // namespace aegis

AEGIS_REGISTER_CLASS(aegis::WindowObject);
AEGIS_REGISTER_CLASS(aegis::WindowController);
