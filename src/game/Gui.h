// The developer overlay: rebuild the environment, flip the drag settings, a label the fire
// director writes its timer to, and the live frame time and draw calls. Hidden unless
// `showOverlay` is set (the app's --dev).
#pragma once

#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace aegis {

class Gui : public Behaviour {
 public:
  inline static Ref<Gui> Instance;
  inline static bool showOverlay = false;

  Ref<Button> restartButton;
  Ref<Button> changeDragSettingsButton;
  Ref<Text> moveDistInfoLabel;
  Ref<Text> frameInfoLabel;  // "16.7 ms / 42 draws": frame time averaged of the last quarter second

  void SetMoveDistInfoLabelText(const std::string& text);
  // The buttons' actions: rebuild the first registered generator (the EnvGenerate), and flip
  // Params::isBiggerDragSetupEnabled.
  void RestartEnvironment();
  void ChangeDragSettings();

  void Awake() override;
  void Start() override;
  void Update() override;

  BOOST_DESCRIBE_CLASS(Gui, (Behaviour),
                       (restartButton, changeDragSettingsButton, moveDistInfoLabel, frameInfoLabel,
                        RestartEnvironment, ChangeDragSettings),
                       (), ())

 private:
  float _frameSum = 0.f;
  int _frameCount = 0;
};

}  // namespace aegis
