// A pre-placed fail window: the level number, restart, and an advert hook that only logs.
#pragma once

#include "platform/ui/Text.h"
#include "ui/WindowObject.h"

namespace aegis {

class FailWindow : public WindowObject {
 public:
  Ref<Text> _stage;
  Ref<GameObject> _cont;
  Ref<GameObject> _lose;

  // "Level: " and the zero-based main level index.
  void Initialize();
  // "Click", then Deactivate (which runs the close callback it was opened with).
  void RestartLevel();
  // Error line "Invoke ADS"; no advert is shown.
  void WatchADAndContinue();

  BOOST_DESCRIBE_CLASS(FailWindow, (WindowObject),
                       (_stage, _cont, _lose, Initialize, RestartLevel, WatchADAndContinue), (), ())
};

}  // namespace aegis
