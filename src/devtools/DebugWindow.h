// The hidden developer window: next level, god mode and coins for testers, and a screenshot.
#pragma once

#include "platform/core/Event.h"
#include "platform/ui/Button.h"
#include "platform/ui/Toggle.h"

namespace aegis {

class DebugWindow : public Behaviour {
 public:
  Ref<Button> _nextLevelButton;
  Ref<Toggle> _godModeToggle;
  bool _disableOnAwake = true;

  Event<> Enabled;
  Event<> Disabled;

  // In memory only: the configuration asset is not saved.
  void ToggleGodMode(bool value);
  void IncreaseScore(int amount);
  // A screenshot without the objects tagged to stay out of it (bound to a button).
  void TakeScreenshot();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  BOOST_DESCRIBE_CLASS(DebugWindow, (Behaviour),
                       (_nextLevelButton, _godModeToggle, _disableOnAwake, ToggleGodMode,
                        IncreaseScore, TakeScreenshot),
                       (), ())

 private:
  void NextLevel();
};

}  // namespace aegis
