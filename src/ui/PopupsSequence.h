// "Level Win Sequence": opens "WinPopup", then "Unlock Skin Popup", then counts the finished
// sequence ("LEVELNUM"), closes itself and advances to the next level.
#pragma once

#include "ui/Popup.h"

namespace aegis {

class PopupsSequence : public Popup {
 public:
  BOOST_DESCRIBE_CLASS(PopupsSequence, (Popup), (), (), ())

 protected:
  void OnAwake() override;
  void OnStart() override {}
};

}  // namespace aegis
