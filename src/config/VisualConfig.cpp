/*
 * Logs an empty theme list or a null entry in it; the list itself stays unchanged, so code that
 * walks it can still meet null entries.
 */
#include "config/VisualConfig.h"

#include "platform/core/Log.h"

namespace aegis {

void VisualConfig::OnLoaded() {
  if (_allVisualVatiantsInGame.empty())
    Log::Error(path() + ".json: _allVisualVatiantsInGame: no theme in use");
  for (std::size_t i = 0; i < _allVisualVatiantsInGame.size(); ++i)
    if (!_allVisualVatiantsInGame[i])
      Log::Error(path() + ".json: _allVisualVatiantsInGame[" + std::to_string(i) + "]: no theme");
}

}  // namespace aegis

AEGIS_REGISTER_CLASS(aegis::VisualConfig);
