/*
 * Wires two developer buttons on Start and refreshes the overlay's labels from Update. The frame
 * label is fed by a running sum and count that restart after each refresh, while the drag button's
 * caption is read back from Params each frame, so it follows a change made anywhere.
 */
#include "game/Gui.h"

#include <cstdio>

#include "game/DialogException.h"
#include "game/GameLogic.h"
#include "game/Params.h"
#include "platform/core/Time.h"
#include "platform/render/RenderSystem.h"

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
  // Refreshed four times a second: a new text every frame would cost a layout every frame.
  if (frameInfoLabel) {
    _frameSum += Time::unscaledDeltaTime;
    ++_frameCount;
    // Total time over frame count gives the mean: 15 frames adding up to 0.25 s show as 16.7 ms.
    if (_frameSum >= 0.25f) {
      char text[64];
      std::snprintf(text, sizeof text, "%.1f ms / %d draws", 1000.f * _frameSum / _frameCount,
                    RenderSystem::Stats().drawCalls);
      frameInfoLabel->SetText(text);
      _frameSum = 0.f;
      _frameCount = 0;
    }
  }
  if (!changeDragSettingsButton) return;
  Transform* child = changeDragSettingsButton->transform->Find("Text");
  Text* label = child ? child->gameObject->GetComponent<Text>() : nullptr;
  const Params* params = Params::Instance.get();
  // The caption names what a press would switch to, not the current setup.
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
  // Clearing comes first because EnvGenerate remembers a single copy; generating over it would
  // leave the old environment in the scene with nothing to destroy it by.
  first->ClearLevel();
  first->Generate();
}

void Gui::ChangeDragSettings() {
  if (Params* params = Params::Instance.get())
    params->isBiggerDragSetupEnabled = !params->isBiggerDragSetupEnabled;
}

}  // namespace aegis

AEGIS_REGISTER_CLASS(aegis::Gui);
