/*
 * Writes the label on enable and again on each LevelChanged, subscribing only while enabled. Awake
 * has to find the label first, as Show does nothing without one. A stored "l" of 0 reads "LEVEL
 * 1".
 */
#include "game/LevelCountText.h"

#include <string>

#include "game/GameLogic.h"
#include "platform/services/Prefs.h"

namespace aegis {

void LevelCountText::Awake() { _label = GetComponent<Text>(); }

void LevelCountText::OnEnable() {
  Show();
  GameLogic::LevelChanged.Add(this, &LevelCountText::Show);
}

void LevelCountText::OnDisable() { GameLogic::LevelChanged.Remove(this, &LevelCountText::Show); }

void LevelCountText::Show() {
  if (Text* label = _label.get())
    label->text = "LEVEL " + std::to_string(Prefs::GetInt("l", 0) + 1);
}

}  // namespace aegis

AEGIS_REGISTER_CLASS(aegis::LevelCountText);
