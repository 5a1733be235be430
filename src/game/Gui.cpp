#include "game/Gui.h"

#include "game/DialogException.h"
#include "game/GameLogic.h"
#include "game/Params.h"

namespace aegis {

void Gui::Awake() {
  Instance = this;
  if (!showOverlay) gameObject->SetActive(false);
}

void Gui::Start() {
  if (restartButton) restartButton->onClick.AddListener(this, &Gui::RestartEnvironment);
  if (changeDragSettingsButton)
    changeDragSettingsButton->onClick.AddListener(this, &Gui::ChangeDragSettings);
}

void Gui::Update() {
  if (!changeDragSettingsButton) return;
  Transform* child = changeDragSettingsButton->transform->Find("Text");
  Text* label = child ? child->gameObject->GetComponent<Text>() : nullptr;
  const Params* params = Params::Instance.get();
  if (label && params)
    label->text = params->isBiggerDragSetupEnabled ? "Set Init Drag Diff" : "Set Bigger Drag Diff";
}

void Gui::SetMoveDistInfoLabelText(const std::string& text) {
  if (moveDistInfoLabel) moveDistInfoLabel->text = text;
}

void Gui::RestartEnvironment() {
  IGenerator* first =
      GameLogic::IGenerators.empty() ? nullptr : GameLogic::IGenerators.front().get();
  if (!first) {
    DialogException::ShowError("Gui: no generator to rebuild");
    return;
  }
  first->ClearLevel();
  first->Generate();
}

void Gui::ChangeDragSettings() {
  if (Params* params = Params::Instance.get())
    params->isBiggerDragSetupEnabled = !params->isBiggerDragSetupEnabled;
}

}  // namespace aegis

AEGIS_REGISTER_CLASS(aegis::Gui);
