/*
 * Queues requests for popups, builds each one with its backdrop panel a frame later, and takes
 * both down again. Open stores a request under an id and starts OpenRoutine, which claims it by
 * that id; OnDisable empties the same queue, so a request is handled by one of them and not both.
 * Each popup keeps a reference to its panel, and Detach uses it to remove the pair from the two
 * stacks. The closing methods differ in what they then do with the panel: fade it out or destroy
 * it at once.
 */
#include "ui/BaseScreen.h"

#include <algorithm>

#include "config/ConfigHandler.h"
#include "config/PopupsConfig.h"
#include "platform/core/Instantiate.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/tween/Tweens.h"
#include "ui/PointerDown.h"
#include "ui/PopupsHandler.h"

namespace aegis {

namespace {

// An object whose destruction is requested can still be reached through its pointer, so a null
// test alone is not enough.
bool Gone(const Object* o) { return !o || o->IsDestroyRequested(); }

// Destroyed at the end of this frame: it, its object or one of the object's parents.
bool Dying(const Component* c) {
  if (c->IsDestroyRequested()) return true;
  for (const Transform* t = c->transform; t; t = t->parent())
    if (t->gameObject->IsDestroyRequested()) return true;
  return false;
}

}  // namespace

Transform* BaseScreen::PopupParent() const {
  if (RectTransform* r = popupsParentToScale.get()) return r->transform;
  return transform;
}

// An inactive screen answers a long form at once through onClose; a short form gets just the log
// line.
void BaseScreen::Open(Request r) {
  if (!isActiveAndEnabled()) {
    Log::Error("BaseScreen: " + GetName() + " is not active; cannot open " + r.name);
    if (r.longForm && r.onClose) r.onClose();
    return;
  }
  // An id stays valid while other requests are added to or erased from _pending, which an index or
  // iterator would not.
  const std::uint64_t id = ++_nextRequest;
  _pending.emplace_back(id, std::move(r));
  StartCoroutine(OpenRoutine(id));
}

void BaseScreen::Orphan(Request& r) {
  if (!r.longForm || !r.onClose) return;
  Log::Warning("BaseScreen: " + GetName() + " went away before " + r.name + " opened");
  r.onClose();
}

void BaseScreen::OnDisable() {
  std::vector<std::pair<std::uint64_t, Request>> orphaned;
  // Emptied before any callback runs, so a callback that reaches this screen again cannot disturb
  // the list being walked.
  orphaned.swap(_pending);
  if (SceneManager::unloading()) return;  // the waiting flow goes with its scene
  for (auto& entry : orphaned) Orphan(entry.second);
}

Routine BaseScreen::OpenRoutine(std::uint64_t id) {
  co_await NextFrame{};

  auto it =
      std::find_if(_pending.begin(), _pending.end(), [id](const auto& p) { return p.first == id; });
  if (it == _pending.end()) co_return;  // answered when the screen stopped
  // Taken out of the queue before anything else happens, so a later OnDisable cannot run its
  // onClose a second time.
  Request r = std::move(it->second);
  _pending.erase(it);
  if (Dying(this)) {
    Orphan(r);  // a popup laid now would go with the screen at the end of this frame, unclosed
    co_return;
  }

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
  // Anchors at 0 and 1 with a zero sizeDelta fill the parent, and the centred pivot spreads the
  // scale of 5 evenly: over a parent 1000 wide the panel covers 5000, 2000 beyond each side.
  panelRect->anchorMin = Vector2(0.f, 0.f);
  panelRect->anchorMax = Vector2(1.f, 1.f);
  panelRect->pivot = Vector2(0.5f, 0.5f);
  panelRect->anchoredPosition = Vector2::zero;
  panelRect->sizeDelta = Vector2::zero;
  panelObject->transform->SetLocalScale(Vector3(5.f, 5.f, 1.f));
  Image* panel = panelObject->AddComponent<Image>();
  panel->color = Color(0.f, 0.f, 0.f, 0.f);
  // The panel goes on its stack even when it stays clear, so closing works the same for both
  // looks.
  _currentPanelsP.emplace_back(panel);
  if (!r.longForm || !r.skipBlackField)
    Tweens::Fade(panel, 0.3f, 0.2f).SetUpdate(UpdateType::Unscaled);

  Popup* popup = Instantiate(original, parent);
  if (!popup) {  // reported by Instantiate; take the panel back and let the caller go on
    std::erase(_currentPanelsP, Ref<Image>(panel));
    Destroy(panelObject);
    if (r.longForm && r.onClose) r.onClose();
    co_return;
  }
  // Detach finds the panel through this link, not by its place in the stack.
  popup->_panel = panel;
  if (r.longForm)
    if (Animator* animator = popup->GetComponent<Animator>())
      animator->speed = r.fastOpen ? 100.f : 1.f;
  popup->ParentScreen = this;
  if (r.longForm && r.onClose) popup->onClose.AddListener(std::move(r.onClose));
  if (r.onOpened) r.onOpened(popup);
  if (!r.skipBlackButton) {
    // The panel can outlive its popup while it fades, so the tap handler holds a Ref and does
    // nothing once the popup is gone.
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
  // The entry is not popped here; it leaves the stack when the closing popup calls back into
  // ClosePopup or FastClose.
  if (Popup* top = CurrentPopupsP.back().get(); !Gone(top)) top->Close();
}

void BaseScreen::CloseCurrentFast() {
  if (CurrentPopupsP.empty()) {
    Log::Error("BaseScreen: no popup is open to close");
    return;
  }
  if (Popup* top = CurrentPopupsP.back().get(); !Gone(top)) top->FastClose();
}

Image* BaseScreen::Detach(Popup* popup) {
  for (auto it = CurrentPopupsP.rbegin(); it != CurrentPopupsP.rend(); ++it) {
    if (it->get() == popup) {
      // A reverse iterator's base() is one element further on. For a match at index 1, it.base()
      // points at index 2 and std::next(it).base() at index 1, the one to erase.
      CurrentPopupsP.erase(std::next(it).base());
      break;
    }
  }
  Image* panel = popup->_panel.get();
  if (!panel) return nullptr;
  const auto found = std::find(_currentPanelsP.begin(), _currentPanelsP.end(), Ref<Image>(panel));
  if (found == _currentPanelsP.end()) return nullptr;  // not ours, or already on its way out
  _currentPanelsP.erase(found);
  return panel;
}

// Accepts null, which is what Detach returns when there is no panel left to fade.
void BaseScreen::FadeOut(Image* image) {
  if (Gone(image)) return;
  Tweens::KillAll(image);  // a dimming still under way must not fight the fade-out
  // FastClose may destroy the panel within the 0.15 s, so the callback checks the Ref first.
  const Ref<Image> panel(image);
  Tweens::Fade(image, 0.f, 0.15f).SetUpdate(UpdateType::Unscaled).OnComplete([panel] {
    if (Image* i = panel.get()) Destroy(i->gameObject);
  });
}

// A second call for the same popup finds its panel already off the stack and starts no new fade.
void BaseScreen::ClosePopup(Popup* popup) {
  if (!popup) return;
  FadeOut(Detach(popup));
}

void BaseScreen::FastClose(Popup* popup) {
  if (!popup) return;
  Detach(popup);
  // Its own panel goes now, also when an earlier Close had it fading.
  if (Image* panel = popup->_panel.get(); !Gone(panel)) Destroy(panel->gameObject);
}

// Needs a non-null popup, as Detach reads its panel. Unlike FastClose, it leaves a panel that is
// already fading to finish by itself.
void BaseScreen::Forget(Popup* popup) {
  if (Image* panel = Detach(popup); !Gone(panel)) Destroy(panel->gameObject);
}

void BaseScreen::ClosePopup() {
  if (!CurrentPopupsP.empty()) {
    Ref<Popup> top = CurrentPopupsP.back();
    // A dead top entry uses up the call: it is dropped, and the popup below it stays open.
    if (Gone(top.get())) {
      CurrentPopupsP.pop_back();
      return;
    }
    ClosePopup(top.get());
    return;
  }
  if (_currentPanelsP.empty()) return;
  Ref<Image> panel = _currentPanelsP.back();
  // Popped before the fade starts, so the next call takes the panel beneath it.
  _currentPanelsP.pop_back();
  FadeOut(panel.get());
}

// Follows the same choices as ClosePopup without an argument, but destroys the panel instead of
// fading it.
void BaseScreen::FastClose() {
  if (!CurrentPopupsP.empty()) {
    Ref<Popup> top = CurrentPopupsP.back();
    if (Gone(top.get())) {
      CurrentPopupsP.pop_back();
      return;
    }
    FastClose(top.get());
    return;
  }
  if (_currentPanelsP.empty()) return;
  Ref<Image> panel = _currentPanelsP.back();
  _currentPanelsP.pop_back();
  if (Image* image = panel.get(); !Gone(image)) Destroy(image->gameObject);
}

}  // namespace aegis

AEGIS_REGISTER_CLASS(aegis::BaseScreen);
