/*
 * Does the untemplated work behind the header's templates: finding a popup template by its
 * object's name and finding the screen to open it on.
 */
#include "ui/PopupsHandler.h"

#include "platform/core/Log.h"

namespace aegis {

Popup* PopupsHandler::FindPopup(PopupsConfig* config, const std::string& name,
                                bool (*isKind)(const Popup*)) {
  if (!config) return nullptr;
  for (const Ref<Popup>& entry : config->popups) {
    Popup* p = entry.get();
    if (!p || p->GetName() != name) continue;
    // The first name match ends the search, even when it is of the wrong kind.
    return !isKind || isKind(p) ? p : nullptr;
  }
  return nullptr;
}

BaseScreen* PopupsHandler::GetScreen() { return FindObjectOfType<BaseScreen>(); }

BaseScreen* PopupsHandler::Screen(const std::string& name) {
  BaseScreen* screen = GetScreen();
  if (!screen) Log::Error("PopupsHandler: no screen to open " + name + " on");
  return screen;
}

}  // namespace aegis
