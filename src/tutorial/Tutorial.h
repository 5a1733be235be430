// A popup that shows the prompt for the configured control type and pauses the game until the
// player touches the screen.
#pragma once

#include <vector>

#include "config/ConfigTypes.h"
#include "platform/core/Event.h"
#include "platform/ui/CanvasGroup.h"
#include "ui/Popup.h"

namespace aegis {

struct ControlPrompt {
  ControlType type = ControlType::Taps;
  Ref<CanvasGroup> panel;
};
BOOST_DESCRIBE_STRUCT(ControlPrompt, (), (type, panel))

class Tutorial : public Popup {
 public:
  std::vector<ControlPrompt> _controlPrompts;
  float _animationDuration = 0.2f;  // seconds of the prompt's fade-in
  Event<> Started;
  Event<> Ended;

  bool IsStarted() const { return _isStarted; }
  void StartTutorial();
  void EndTutorial();

  void Update() override;

  BOOST_DESCRIBE_CLASS(Tutorial, (Popup),
                       (_controlPrompts, _animationDuration, StartTutorial, EndTutorial), (), ())

 protected:
  void OnAwake() override;
  void OnStart() override;

 private:
  void OnOpened() { StartTutorial(); }
  bool _isStarted = false;
};

// Opens the Tutorial popup once this piece's run has started (the second tutorial level).
class TutorialPromptOpener : public Behaviour {
 public:
  std::string _popupName = "Tutorial";

  void Start() override;
  void OnDisable() override;

  BOOST_DESCRIBE_CLASS(TutorialPromptOpener, (Behaviour), (_popupName), (), ())

 private:
  void Open();
  bool _subscribed = false;
};

}  // namespace aegis
