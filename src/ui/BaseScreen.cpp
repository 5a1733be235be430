#include "ui/BaseScreen.h"

#include "config/ConfigHandler.h"
#include "config/PopupsConfig.h"
#include "platform/core/Instantiate.h"
#include "platform/core/Log.h"
#include "platform/tween/Tweens.h"
#include "ui/PointerDown.h"
#include "ui/PopupsHandler.h"

namespace aegis {

namespace {

// Pops the back entry into `out`; false when the stack was empty.
template <class T>
bool PopTop(std::vector<Ref<T>>& stack, Ref<T>& out) {
  if (stack.empty()) return false;
  out = stack.back();
  stack.pop_back();
  return true;
}

bool Gone(const Object* o) { return !o || o->IsDestroyRequested(); }

}  // namespace

Transform* BaseScreen::PopupParent() const {
  if (RectTransform* r = popupsParentToScale.get()) return r->transform;
  return transform;
}

void BaseScreen::Open(Request r) {
  if (!isActiveAndEnabled()) {
    Log::Error("BaseScreen: " + GetName() + " is not active; cannot open " + r.name);
    if (r.longForm && r.onClose) r.onClose();
    return;
  }
  StartCoroutine(OpenRoutine(std::move(r)));
}

Routine BaseScreen::OpenRoutine(Request r) {
  co_await NextFrame{};

  PopupsConfig* config = nullptr;
  try {
    config = ConfigHandler::Popups();
  } catch (const ConfigError& e) {
    Log::Error(e.what());
  }
  const Popup* original = PopupsHandler::FindPopup(config, r.name, r.isKind);
  if (!original) {
    Log::Error("Popup not found " + r.name);
    if (r.longForm && r.onClose) r.onClose();
    co_return;
  }

  Transform* parent = PopupParent();
  GameObject* panelObject = GameObject::Create("Panel", parent);
  RectTransform* panelRect = RectTransform::Of(panelObject);
  panelRect->anchorMin = Vector2(0.f, 0.f);
  panelRect->anchorMax = Vector2(1.f, 1.f);
  panelRect->pivot = Vector2(0.5f, 0.5f);
  panelRect->anchoredPosition = Vector2::zero;
  panelRect->sizeDelta = Vector2::zero;
  panelObject->transform->SetLocalScale(Vector3(5.f, 5.f, 1.f));
  Image* panel = panelObject->AddComponent<Image>();
  panel->color = Color(0.f, 0.f, 0.f, 0.f);
  _currentPanelsP.emplace_back(panel);
  if (!r.longForm || !r.skipBlackField) Tweens::Fade(panel, 0.3f, 0.2f);

  Popup* popup = Instantiate(original, parent);
  if (!popup) {  // reported by Instantiate; take the panel back and let the caller go on
    _currentPanelsP.pop_back();
    Destroy(panelObject);
    if (r.longForm && r.onClose) r.onClose();
    co_return;
  }
  if (r.longForm)
    if (Animator* animator = popup->GetComponent<Animator>())
      animator->speed = r.fastOpen ? 100.f : 1.f;
  popup->ParentScreen = this;
  if (r.longForm && r.onClose) popup->onClose.AddListener(std::move(r.onClose));
  if (r.onOpened) r.onOpened(popup);
  if (!r.skipBlackButton) {
    const Ref<Popup> target(popup);
    panelObject->AddComponent<PointerDown>()->OnDown.AddListener([target] {
      if (Popup* p = target.get()) p->Close();
    });
  }
  CurrentPopupsP.emplace_back(popup);
  Popup::AnyOpened.Invoke(popup->GetName());
}

void BaseScreen::CloseCurrentPopup() {
  if (CurrentPopupsP.empty()) {
    Log::Error("BaseScreen: no popup is open to close");
    return;
  }
  if (Popup* top = CurrentPopupsP.back().get(); !Gone(top)) top->Close();
}

void BaseScreen::CloseCurrentFast() {
  if (CurrentPopupsP.empty()) {
    Log::Error("BaseScreen: no popup is open to close");
    return;
  }
  if (Popup* top = CurrentPopupsP.back().get(); !Gone(top)) top->FastClose();
}

void BaseScreen::ClosePopup() {
  Ref<Popup> popped;
  if (PopTop(CurrentPopupsP, popped) && Gone(popped.get())) return;
  Ref<Image> panel;
  if (!PopTop(_currentPanelsP, panel)) return;
  if (Image* image = panel.get(); !Gone(image)) {
    Tweens::KillAll(image);  // a dimming still under way must not fight the fade-out
    Tweens::Fade(image, 0.f, 0.15f).OnComplete([panel] {
      if (Image* i = panel.get()) Destroy(i->gameObject);
    });
  }
}

void BaseScreen::FastClose() {
  Ref<Popup> popped;
  if (PopTop(CurrentPopupsP, popped) && Gone(popped.get())) return;
  Ref<Image> panel;
  if (!PopTop(_currentPanelsP, panel)) return;
  if (Image* image = panel.get(); !Gone(image)) Destroy(image->gameObject);
}

}  // namespace aegis

AEGIS_REGISTER_CLASS(aegis::BaseScreen);
