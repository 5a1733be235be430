/*
 * Keeps the selected theme as a position in the configured list and switches scene objects to
 * match it. A variant starts listening once it belongs to a scene that is not the template store.
 * SetSelectedVisual stores the new position and fires OnChangeVisual; a listening variant then
 * asks SelectedVisual again and sets its object's active state. Switching on during validation is
 * deferred through a shared queue, which player loop hooks empty.
 */
#include <string>
#include <vector>

#include "config/ConfigHandler.h"
#include "config/VisualConfig.h"
#include "economy/StoredValues.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/PlayerLoop.h"
#include "platform/core/Scene.h"
#include "platform/services/Prefs.h"
#include "store/VisualManager.h"
#include "store/VisualVariant.h"

namespace aegis {

// ---- switching ----

namespace {
std::vector<Ref<SwitchedVariant>>& Pending() {
  static std::vector<Ref<SwitchedVariant>> list;
  return list;
}
void FlushPending(float) {
  auto& list = Pending();
  if (list.empty()) return;
  // Swapped out first, because Apply may run code that queues more variants; those wait for the
  // next flush instead of growing the vector being walked.
  std::vector<Ref<SwitchedVariant>> now;
  now.swap(list);
  for (const Ref<SwitchedVariant>& r : now)
    if (SwitchedVariant* v = r.get()) v->Apply();
}
void QueueSwitchOn(SwitchedVariant* v) {
  // The initialiser runs on the first call only, so the hooks are added once however many variants
  // are queued.
  static const bool hooked = [] {
    // First in both phases; the loop keeps its hooks for the whole process.
    PlayerLoop::AddHook(LoopPhase::Input, FlushPending, -1000);
    PlayerLoop::AddHook(LoopPhase::Render, FlushPending, -1000);
    Engine::AddResetHook([] { Pending().clear(); });
    return true;
  }();
  (void)hooked;
  Pending().emplace_back(v);
}
}  // namespace

void SwitchedVariant::Apply() {
  if (!_subscribed) return;  // template originals stay as they are
  const bool on = Wanted();
  if (gameObject->activeSelf() != on) gameObject->SetActive(on);
}

void SwitchedVariant::Subscribe() {
  if (_subscribed) return;
  const GameObject* go = gameObject;
  if (!go || !go->scene() || go->scene()->isTemplateStore) return;
  _subscribed = true;
  AddListeners();
}

void SwitchedVariant::OnValidate() {
  Subscribe();
  if (!_subscribed) return;
  // Called while the copy is being built: switching on now would wake parts of it early.
  if (!Wanted())
    gameObject->SetActive(false);
  else if (!gameObject->activeSelf())
    QueueSwitchOn(this);
}

// ---- VisualManager ----

namespace {
const bool kVisualReset = [] {
  Engine::AddResetHook([] { VisualManager::OnChangeVisual.Clear(); });
  return true;
}();
}  // namespace

VisualConfig* VisualManager::Config() {
  try {
    return ConfigHandler::Visual();
  } catch (const ConfigError& e) {
    ReportStoredOnce("VisualConfig", e.what());
    return nullptr;
  }
}

VisualData* VisualManager::SelectedVisual() {
  VisualConfig* config = Config();
  if (!config) return nullptr;
  const int i = ReadStoredInt(Key, -1);
  if (i == -1) return config->SelectedFromStart();
  const auto& all = config->AllVisualVatiantsInGame();
  // With 3 themes, positions 0 to 2 are valid; a stored 3 is reported and gives the start theme,
  // and the stored value is left as it is.
  if (i < 0 || i >= static_cast<int>(all.size())) {
    ReportStoredOnce(std::string(Key) + "=" + std::to_string(i),
                     std::string("\"") + Key + "\" holds " + std::to_string(i) + ", outside the " +
                         std::to_string(all.size()) + " themes in use; using the start theme");
    return config->SelectedFromStart();
  }
  return all[static_cast<std::size_t>(i)].get();
}

void VisualManager::SetSelectedVisual(VisualData* value) {
  VisualConfig* config = Config();
  if (!config) return;
  const auto& all = config->AllVisualVatiantsInGame();
  for (std::size_t i = 0; i < all.size(); ++i) {
    // The null test keeps a null value from matching an empty list entry.
    if (value && all[i].get() == value) {
      // Stored before the event, since VisualVariant reads the selection back through
      // SelectedVisual.
      Prefs::SetInt(Key, static_cast<int>(i));
      OnChangeVisual.Invoke(value);
      return;
    }
  }
  Log::Error("виузал " + (value ? value->GetName() : std::string("null")) +
             " не задан в конфигах как используемый в игре!");
}

void VisualManager::NextVisual() {
  VisualConfig* config = Config();
  if (!config) return;
  const auto& all = config->AllVisualVatiantsInGame();
  if (all.empty()) {
    ReportStoredOnce("VisualConfig:empty",
                     "VisualConfig: no theme in use; NextVisual does nothing");
    return;
  }
  VisualData* current = SelectedVisual();
  int k = -1;
  for (std::size_t i = 0; i < all.size(); ++i)
    if (all[i].get() == current) {
      k = static_cast<int>(i);
      break;
    }
  // From position 2 of 3 the candidate is 3 and wraps to 0. A current theme missing from the list
  // counts as position 0.
  int candidate = k < 0 ? 1 : k + 1;
  if (candidate >= static_cast<int>(all.size())) candidate = 0;
  SetSelectedVisual(all[static_cast<std::size_t>(candidate)].get());
}

// ---- VisualVariant ----

bool VisualVariant::IsUsed() const {
  const VisualData* selected = VisualManager::SelectedVisual();
  // Without the first test, a variant with no theme would count as used when no theme is selected.
  return selected && selected == _visual.get();
}

void VisualVariant::AddListeners() {
  VisualManager::OnChangeVisual.Add(this, &VisualVariant::OnChanged);
}
VisualVariant::~VisualVariant() {
  // A handler left behind would be called on a destroyed object.
  if (IsSubscribed()) VisualManager::OnChangeVisual.Remove(this, &VisualVariant::OnChanged);
}

}  // namespace aegis

AEGIS_REGISTER_CLASS(aegis::VisualData);
AEGIS_REGISTER_CLASS(aegis::VisualVariant);
