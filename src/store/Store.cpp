/*
 * Runs the store: which items are locked, what opens them (coins or won levels), which one is
 * selected, and the popup that shows it all. Lock flags, progress and selection live in Prefs
 * under keys built from category and id, so handlers, buttons and popup agree by reading storage
 * rather than by passing state. A new selection is stored, raised on UpdateVisual and then applied
 * through SetCurrent, which for themes tells the observers. Won levels take another path: a
 * closing popup adds to the item in progress and opens what is full. A handler must be awake
 * before the popup starts, or its tab is left out.
 */
#include <algorithm>
#include <string>

#include "audio/SoundPlayer.h"
#include "economy/CurrencyStorage.h"
#include "economy/StoredValues.h"
#include "game/NumberText.h"
#include "platform/core/Engine.h"
#include "platform/core/Instantiate.h"
#include "platform/core/Log.h"
#include "platform/services/Prefs.h"
#include "store/LevelProgressUnlocker.h"
#include "store/StoreBaseHandler.h"
#include "store/StorePanelController.h"
#include "store/StorePopup.h"
#include "store/VisualHandler.h"
#include "store/VisualManager.h"
#include "ui/Popup.h"

namespace aegis {

namespace {
// These lists are static and would otherwise keep entries of the previous run. VisualHandler and
// the observers fill theirs again in Awake.
const bool kStoreReset = [] {
  Engine::AddResetHook([] {
    LockedHandlerBase::UpdateVisual.Clear();
    VisualHandler::Observers.clear();
    StoreBaseHandler::InJobContainers.clear();
    StoreBaseHandler::InJobContainersVisuals.clear();
  });
  return true;
}();
}  // namespace

// The name becomes part of the Prefs keys, so changing one cuts players off from their stored
// locks, progress and selection.
std::string LockedElementName(LockedElement e) {
  return e == LockedElement::Theme ? "Theme" : "Player";
}

// ---- UnlockableItemData ----

UnlockableItemData::~UnlockableItemData() = default;

// A Theme item with id "3" is stored under "Theme_locked_3"; until something is written there,
// isStartLocked decides. Changing an item's id therefore makes it start afresh.
bool UnlockableItemData::IsLocked() const {
  return ReadStoredBool(LockedElementName(LockedElementType) + "_locked_" + id, isStartLocked);
}
void UnlockableItemData::SetIsLocked(bool value) const {
  WriteStoredBool(LockedElementName(LockedElementType) + "_locked_" + id, value);
}
int UnlockableItemData::Progress() const {
  return ReadStoredInt("PROGRESS_SELECTED_" + LockedElementName(LockedElementType) + "_state_" + id,
                       0);
}
void UnlockableItemData::SetProgress(int value) const {
  Prefs::SetInt("PROGRESS_SELECTED_" + LockedElementName(LockedElementType) + "_state_" + id,
                value);
}
// The key holds the category but no id, so all items of a category share this value. "-1" means
// nothing was stored yet.
std::string UnlockableItemData::CurrentSelectedID() const {
  return Prefs::GetString("STATIC_Selected_ID_InProgress_" + LockedElementName(LockedElementType),
                          "-1");
}
void UnlockableItemData::SetCurrentSelectedID(const std::string& value) const {
  Prefs::SetString("STATIC_Selected_ID_InProgress_" + LockedElementName(LockedElementType), value);
}

// A full count ends the progress even while the item is still locked: at a priceValue of 5,
// progress 4 is in progress and 5 is not.
bool UnlockableItemData::IsInProgress(LockType kind) const {
  return lockType == kind && IsLocked() && Progress() < priceValue;
}

void UnlockableItemData::OnLoaded() {
  if (id.empty()) Log::Error(path() + ".json: id: empty");
  if (priceValue < 0) Log::Error(path() + ".json: priceValue: below 0");
}

// ---- LockedHandlerBase ----

int LockedHandlerBase::IndexOf(const std::string& id) const {
  // Elements() builds a new list on each call, so one copy is kept for both the size and the
  // access. Null items are skipped, and of two items with the same id the first is found.
  const auto items = Elements();
  for (std::size_t i = 0; i < items.size(); ++i)
    if (items[i] && items[i]->id == id) return static_cast<int>(i);
  return -1;
}

// Null stands both for an index out of range and for an empty entry in the list.
UnlockableItemData* LockedHandlerBase::Shown() const {
  const auto items = Elements();
  if (_selected < 0 || _selected >= static_cast<int>(items.size())) return nullptr;
  return items[static_cast<std::size_t>(_selected)];
}

std::string LockedHandlerBase::SelectedIDEGet() const {
  const std::string key = "SelectedPlayerID_" + LockedElementName(_lockedState);
  // Worked out before the key is looked at, because it serves both a missing key and a stored id
  // that no longer fits. It stays empty when every item is locked.
  std::string fallback;
  for (const UnlockableItemData* item : Elements())
    if (item && !item->IsLocked()) {
      fallback = item->id;
      break;
    }
  if (!Prefs::HasKey(key)) return fallback;
  const std::string stored = Prefs::GetString(key, fallback);
  // Only existence is checked here; a stored item that is locked is returned all the same.
  if (IndexOf(stored) >= 0) return stored;
  // A stored id that no item has (an item removed since, or a damaged value).
  ReportStoredOnce(key + "=" + stored, "\"" + key + "\" holds \"" + stored +
                                           "\", which no item has; using \"" + fallback + "\"");
  return fallback;
}

void LockedHandlerBase::SelectedIDESet(const std::string& value) const {
  Prefs::SetString("SelectedPlayerID_" + LockedElementName(_lockedState), value);
}

UnlockableItemData* LockedHandlerBase::GetSelectedContainer() const {
  const int i = IndexOf(SelectedIDEGet());
  return i >= 0 ? Elements()[static_cast<std::size_t>(i)] : nullptr;
}

UnlockableItemData* LockedHandlerBase::GetVisualContainerE() const { return Shown(); }

// Restores the item shown and raises UpdateVisual, but does not call SetCurrent, so observers hear
// nothing. VisualThemeObserver::Start brings the theme into line instead.
void LockedHandlerBase::SetStartValueE() {
  const int i = IndexOf(SelectedIDEGet());
  if (i >= 0) _selected = i;
  UpdateVisual.Invoke(_lockedState);
}

// Moves only the item shown; nothing is stored or unlocked. Purchase uses it to point
// ShowAtLockedE at the item being bought.
void LockedHandlerBase::SetSelectedAsID(const std::string& id) {
  const int i = IndexOf(id);
  if (i < 0) {
    Log::Error(GetName() + ": no " + LockedElementName(_lockedState) + " item has the id \"" + id +
               "\"");
    return;
  }
  _selected = i;
  UpdateVisual.Invoke(_lockedState);
}

void LockedHandlerBase::ShowAtNumber(int number) {
  if (number < 0 || number >= static_cast<int>(Elements().size())) {
    Log::Error(GetName() + ": no " + LockedElementName(_lockedState) + " item at " +
               std::to_string(number));
    return;
  }
  _selected = number;
  UpdateVisual.Invoke(_lockedState);
}

void LockedHandlerBase::SetCurrentAsID(const std::string& id) {
  const int i = IndexOf(id);
  if (i < 0) {
    Log::Error(GetName() + ": no " + LockedElementName(_lockedState) + " item has the id \"" + id +
               "\"; the selection stays");
    return;
  }
  // Stored before the event is raised, so that listeners who ask for the selection get the new
  // one. The lock is neither checked nor changed here; StoreElementButton::OnDown turns locked
  // items away beforehand.
  SelectedIDESet(id);
  _selected = i;
  UpdateVisual.Invoke(_lockedState);
  SetCurrent();
}

void LockedHandlerBase::SetVisualAsSelectedE() {
  UnlockableItemData* item = Shown();
  if (!item) return;
  SelectedIDESet(item->id);
  // Unlocked before UpdateVisual for the same reason: a listener that redraws the offer must
  // already see the item as open.
  item->SetIsLocked(false);
  UpdateVisual.Invoke(_lockedState);
  SetCurrent();
}

void LockedHandlerBase::ShowAtLockedE(const std::function<void()>& endaction) {
  UnlockableItemData* item = Shown();
  if (!item) return;
  if (!item->IsLocked()) {
    SetVisualAsSelectedE();
    return;
  }
  // The coins paid and the item unlocked land together.
  Prefs::WriteGroup purchase;
  switch (item->lockType) {
    // These two kinds fall through to the unlock without paying.
    case LockType::None:
    case LockType::LevelProgressCountNotStore:
      break;
    case LockType::ADS:
    case LockType::Crystals: {
      const double coins = CurrencyStorage::CoinsCount();
      // Checked before anything is written, so the balance cannot go below 0 and a refusal leaves
      // everything as it was. With 120 coins and a price of 100, 20 remain.
      if (coins < item->priceValue) return;
      CurrencyStorage::SetCoinsCount(coins - item->priceValue);
      break;
    }
    case LockType::LevelProgressCount:
      Log::Error(item->GetName() + ": a LevelProgressCount item cannot be unlocked here");
      return;
  }
  // `purchase` lives until the method returns, so the selection, the unlock and whatever
  // `endaction` writes still belong to the same group as the payment.
  SetVisualAsSelectedE();
  if (endaction) endaction();
}

// ---- VisualHandler and its observers ----

std::vector<UnlockableItemData*> VisualHandler::Elements() const {
  std::vector<UnlockableItemData*> out;
  out.reserve(_themes.size());
  // Empty entries are kept as null so that positions match _themes; _selected and the panel's
  // buttons both count by position. Callers have to test each item.
  for (const Ref<StoreVisualData>& t : _themes) out.push_back(t.get());
  return out;
}

// Not a plain read: it also refreshes the cached theme. With no item shown, or one that is not a
// StoreVisualData, both become null.
StoreVisualData* VisualHandler::CurrentTheme() {
  StoreVisualData* theme = dynamic_cast<StoreVisualData*>(Shown());
  _currentThemeChached = theme;
  return theme;
}

void VisualHandler::SetCurrent() {
  Updated.Invoke();
  StoreVisualData* theme = CurrentTheme();
  // Walks a copy, because an observer created or destroyed during the call changes Observers and
  // would break the loop. Entries that are gone by their turn are skipped.
  const std::vector<Ref<VisualObserverBase>> snapshot = Observers;
  for (const Ref<VisualObserverBase>& o : snapshot)
    if (VisualObserverBase* observer = o.get()) observer->OnVisualChanged(theme);
}

void VisualHandler::Awake() {
  // Set first, because SetStartValueE raises UpdateVisual and the store popup's reaction to it
  // looks the handler up through Instance.
  Instance = this;
  StoreBaseHandler::AddVisuals(_themes);
  SetStartValueE();
}

void VisualObserverBase::Awake() { VisualHandler::Observers.emplace_back(this); }

void VisualObserverBase::OnDestroy() {
  auto& list = VisualHandler::Observers;
  // Drops this observer and, in the same pass, any entry whose object is already gone.
  list.erase(
      std::remove_if(list.begin(), list.end(),
                     [this](const Ref<VisualObserverBase>& r) { return !r || r.get() == this; }),
      list.end());
}

void VisualThemeObserver::OnVisualChanged(StoreVisualData* theme) {
  // The comparison keeps a theme that is already in force from being set again.
  if (theme && theme->data && VisualManager::SelectedVisual() != theme->data.get())
    VisualManager::SetSelectedVisual(theme->data.get());
}

// The store's selection and the game's theme agree from the start (a selection stored before
// the theme was, or a theme item removed since).
void VisualThemeObserver::Start() {
  // Done in Start because the handler sets Instance only in its own Awake. A null or foreign
  // container fails the cast and changes nothing.
  if (VisualHandler* handler = VisualHandler::Instance.get())
    if (auto* theme = dynamic_cast<StoreVisualData*>(handler->GetSelectedContainer()))
      OnVisualChanged(theme);
}

// ---- StoreBaseHandler ----

UnlockableItemData* StoreBaseHandler::GetContainerInJob() {
  for (const auto& r : InJobContainers)
    if (UnlockableItemData* item = r.get();
        item && item->IsInProgress(LockType::LevelProgressCount))
      return item;
  return nullptr;
}

// Not a plain lookup: when nothing is in progress it starts a new round. It then locks every item
// of this kind except the last in list order, sets their progress to 0 and searches again. With A,
// B and C all open, A and B close, C stays open and A is returned. A single item is never reset,
// so the result is null.
UnlockableItemData* StoreBaseHandler::GetContainerInJobOpener() {
  constexpr LockType kind = LockType::LevelProgressCountNotStore;
  auto first = [&]() -> UnlockableItemData* {
    for (const auto& r : InJobContainersVisuals)
      if (UnlockableItemData* item = r.get(); item && item->IsInProgress(kind)) return item;
    return nullptr;
  };
  if (UnlockableItemData* item = first()) return item;
  std::vector<UnlockableItemData*> progressItems;
  for (const auto& r : InJobContainersVisuals)
    if (UnlockableItemData* item = r.get(); item && item->lockType == kind)
      progressItems.push_back(item);
  // Written as i + 1 < size because size() - 1 on an empty list would wrap round to a huge
  // unsigned number.
  for (std::size_t i = 0; i + 1 < progressItems.size(); ++i) {
    progressItems[i]->SetIsLocked(true);
    progressItems[i]->SetProgress(0);
  }
  return first();
}

// Returns the list entry before the one in progress, wrapping at the front: for A, B, C it gives A
// while B is in progress and C while A is. It goes through GetContainerInJobOpener and so can
// start a new round too.
UnlockableItemData* StoreBaseHandler::GetCurrentContainerInJobOpener() {
  UnlockableItemData* next = GetContainerInJobOpener();
  const auto& list = InJobContainersVisuals;
  if (!next || list.empty()) return nullptr;
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == next) return list[i == 0 ? list.size() - 1 : i - 1].get();
  return nullptr;
}

// Adds the level to one item only, the first in progress. `endAction` runs whether or not there
// was one.
void StoreBaseHandler::CheckProgressVisual(const std::function<void()>& endAction) {
  if (UnlockableItemData* item = GetContainerInJobOpener()) item->SetProgress(item->Progress() + 1);
  if (endAction) endAction();
}

void StoreBaseHandler::CheckProgress(const std::function<void()>& endAction) {
  // This early return also skips `endAction`.
  if (GetContainerInJob()) return;  // counted in the store's own flow
  CheckProgressVisual(endAction);
}

void StoreBaseHandler::AddVisuals(const std::vector<Ref<StoreVisualData>>& items) {
  for (const Ref<StoreVisualData>& r : items) {
    if (!r) continue;
    // Compared by object, not by id, so a handler that wakes again does not list its themes twice.
    // The order of adding is the order in which items are earned.
    const bool listed =
        std::any_of(InJobContainersVisuals.begin(), InJobContainersVisuals.end(),
                    [&](const Ref<UnlockableItemData>& e) { return e.get() == r.get(); });
    if (!listed) InJobContainersVisuals.emplace_back(r.get());
  }
}

// ---- LevelProgressUnlocker ----

void LevelProgressUnlocker::OnEnable() {
  // Paired with OnDisable, so levels count only while this object is enabled.
  Popup::AnyClosed.Add(this, &LevelProgressUnlocker::OnPopupClosed);
}
void LevelProgressUnlocker::OnDisable() {
  Popup::AnyClosed.Remove(this, &LevelProgressUnlocker::OnPopupClosed);
}

void LevelProgressUnlocker::OnPopupClosed(const std::string& name) {
  // Has to match the name the popup reports when it closes; with any other name no level counts,
  // and nothing is logged.
  if (name != "Unlock Skin Popup") return;
  UnlockableItemData* counted = nullptr;
  // Counts before the scan, so that the level which fills an item also opens it: at a price of 3,
  // progress goes from 2 to 3 and the item opens now, not one level later.
  StoreBaseHandler::CheckProgressVisual();
  for (const auto& r : StoreBaseHandler::InJobContainersVisuals) {
    UnlockableItemData* item = r.get();
    if (item && item->lockType == LockType::LevelProgressCountNotStore && item->IsLocked() &&
        item->Progress() >= item->priceValue) {
      item->SetIsLocked(false);
      // The scan opens every full item, but only the last one is named in the log.
      counted = item;
    }
  }
  if (counted) Log::Info("Store: " + counted->id + " unlocked by level progress");
}

// ---- store UI ----

void StoreVisualizer::SetVisual(GameObject* prefab) {
  // The old model goes first, so at most one is ever shown; a null prefab just clears the place.
  if (GameObject* old = _visual.get()) Destroy(old);
  _visual = nullptr;
  if (!prefab) return;
  GameObject* made = Instantiate(prefab, transform);
  if (!made) return;
  // The prefab's own offset, turn and scale are dropped, so the parent alone decides how the model
  // sits.
  made->transform->SetLocalPosition(Vector3::zero);
  made->transform->SetLocalRotation(Quaternion::identity);
  made->transform->SetLocalScale(Vector3::one);
  _visual = made;
}

void StoreDescription::UpdateText(const std::string& text) {
  if (Text* t = _textField.get()) t->SetText(text);
}

void StoreElementButton::Init(StorePanelController* controller) { _controller = controller; }

void StoreElementButton::SetParameters(UnlockableItemData* item, LockedHandlerBase* handler) {
  _container = item;
  _handler = handler;
  if (!item) return;
  if (item->IsLocked()) {
    if (GameObject* l = _locker.get()) l->SetActive(true);
    if (Image* i = _icon.get()) i->gameObject->SetActive(false);
    if (Text* t = _lockLabel.get()) {
      // Earned items show how far they are, such as "2/5"; the others show just their price, such
      // as "300".
      const bool earned = item->lockType == LockType::LevelProgressCount ||
                          item->lockType == LockType::LevelProgressCountNotStore;
      t->SetText(earned ? std::to_string(item->Progress()) + "/" + std::to_string(item->priceValue)
                        : std::to_string(item->priceValue));
    }
    return;
  }
  if (GameObject* l = _locker.get()) l->SetActive(false);
  if (Image* b = _background.get()) b->gameObject->SetActive(false);
  if (Image* i = _icon.get()) {
    i->gameObject->SetActive(true);
    i->sprite = item->iconSmall;
  }
  // The selected item also fills the store's model and description. That needs the controller,
  // which is why the panel calls Init before SetParameters.
  if (handler && handler->SelectedIDEGet() == item->id) ShowSelection();
}

void StoreElementButton::ShowSelection() {
  UnlockableItemData* item = _container.get();
  StorePanelController* controller = _controller.get();
  StorePopup* store = controller ? controller->Store() : nullptr;
  if (!item || !store) return;
  store->SetVisual(item->storeVisual.get());
  if (item->needDescription)
    store->ShowDescription(item->descriptionText);
  else
    store->HideDescription();
}

void StoreElementButton::OnDown() {
  UnlockableItemData* item = _container.get();
  LockedHandlerBase* handler = _handler.get();
  // Locked items do not react to a press; they are opened through the buy button. A press on the
  // item already selected ends on the next line, without a sound.
  if (!item || !handler || item->IsLocked()) return;
  if (handler->SelectedIDEGet() == item->id) return;
  // Stores the selection before the highlights are refreshed, since ShowSelected reads it back
  // from storage.
  handler->SetCurrentAsID(item->id);
  ShowSelection();
  if (StorePanelController* c = _controller.get()) c->UpdateSelected();
  SoundPlayer::PlaySoundFx("Click");
}

// Keeps no state of its own: each button compares its item with the stored selection, so
// refreshing all of them also clears the previous highlight.
void StoreElementButton::ShowSelected() {
  UnlockableItemData* item = _container.get();
  LockedHandlerBase* handler = _handler.get();
  const bool on = item && handler && handler->SelectedIDEGet() == item->id;
  if (GameObject* e = _selectionEffect.get()) e->SetActive(on);
}

void StorePanelController::Init(StorePopup* store, LockedHandlerBase* data) {
  _store = store;
  if (!data) return;
  const auto items = data->Elements();
  for (std::size_t i = 0; i < items.size(); ++i) {
    // Buttons and items are matched by position. An item beyond the last button, or at an empty
    // slot, is reported and left out while the rest are still set up.
    StoreElementButton* button = i < _buttons.size() ? _buttons[i].get() : nullptr;
    if (!button) {
      Log::Error(GetName() + ": no button for item " + std::to_string(i) + " of " +
                 std::to_string(items.size()));
      continue;
    }
    button->Init(this);
    button->SetParameters(items[i], data);
  }
  UpdateSelected();
}

void StorePanelController::UpdateSelected() {
  for (const Ref<StoreElementButton>& b : _buttons)
    if (StoreElementButton* button = b.get()) button->ShowSelected();
}

// ---- StorePopup ----

namespace {
// Must agree with the kinds that pay in ShowAtLockedE. LockType::None is in neither group, so
// UpdateBuyButton names it separately and offers it as free when its price is 0.
bool PaidWithCoins(LockType t) { return t == LockType::Crystals || t == LockType::ADS; }
bool EarnedByPlaying(LockType t) {
  return t == LockType::LevelProgressCount || t == LockType::LevelProgressCountNotStore;
}
std::string Coins(double v) { return FormatNumber(v); }
}  // namespace

// Null for every category but Theme, and for Theme too until a VisualHandler has woken. Callers
// treat null as "nothing to sell here".
LockedHandlerBase* StorePopup::ActivateHandler(LockedElement category) {
  if (category == LockedElement::Theme) return VisualHandler::Instance.get();
  return nullptr;
}

void StorePopup::OnAwake() {
  // No advertising service: the advert button never shows.
  if (Button* ads = _buttons.adsButton.get()) ads->gameObject->SetActive(false);
  // The events subscribed to in OnStart are static, so a closed popup would go on being called if
  // it stayed on their lists.
  onClose.AddListener([self = Ref<StorePopup>(this)] {
    if (StorePopup* p = self.get()) p->Unsubscribe();
  });
}

void StorePopup::OnStart() {
  // A category nobody serves has no tab.
  for (StorePanel& panel : _panels) {
    if (ActivateHandler(panel.elementType)) continue;
    Log::Warning(GetName() + ": no handler serves " + LockedElementName(panel.elementType) +
                 "; its tab is left out");
    if (Image* i = panel.image.get()) i->gameObject->SetActive(false);
    if (StorePanelController* c = panel.root.get()) c->Hide();
  }
  // Takes the first served tab in panel order, which need not be the lowest id. -1 means none was
  // found, so panel ids have to be 0 or above.
  int first = -1;
  for (const StorePanel& panel : _panels)
    if (ActivateHandler(panel.elementType)) {
      first = panel.id;
      break;
    }
  if (first < 0) {
    Log::Error(GetName() + ": no tab has a handler; the store shows nothing to buy");
  } else {
    SetSelected(first);
  }
  UpdateCrystalCount();
  LockedHandlerBase::UpdateVisual.Add(this, &StorePopup::HandleUpdate);
  CurrencyStorage::CoinsChanged.Add(this, &StorePopup::OnCoinsChanged);
  _subscribed = true;
}

// The flag lets this be called twice, or before OnStart has subscribed, without touching the
// events.
void StorePopup::Unsubscribe() {
  if (!_subscribed) return;
  _subscribed = false;
  LockedHandlerBase::UpdateVisual.Remove(this, &StorePopup::HandleUpdate);
  CurrencyStorage::CoinsChanged.Remove(this, &StorePopup::OnCoinsChanged);
}

// Redraws every tab, not only the two that change, so calling it with the current number refreshes
// the open tab; Purchase relies on that.
void StorePopup::SetSelected(int number) {
  _numberOfSelected = number;
  for (StorePanel& panel : _panels) {
    const bool selected = panel.id == number;
    if (Image* i = panel.image.get())
      i->sprite = selected ? panel.selectedSprite : panel.staticSprite;
    StorePanelController* controller = panel.root.get();
    if (!selected) {
      if (controller) controller->Hide();
      continue;
    }
    LockedHandlerBase* handler = ActivateHandler(panel.elementType);
    if (controller) {
      controller->Show();
      if (handler) controller->Init(this, handler);
    } else {
      Log::Error(GetName() + ": tab " + std::to_string(panel.id) + " has no panel");
    }
    // Has to be set before UpdateBuyButton below, which picks its handler by this category.
    _selectedElementType = panel.elementType;
  }
  UpdateCrystalCount();
  UpdateBuyButton();
  SoundPlayer::PlaySoundFx("Click");
}

void StorePopup::HandleUpdate(LockedElement) { UpdateCrystalCount(); }

void StorePopup::UpdateCrystalCount() {
  if (Text* t = _crystalCount.get()) t->SetText(Coins(CurrencyStorage::CoinsCount()));
  // With no offer on the button the balance makes no difference, so the redraw is skipped.
  if (!_offeredId.empty()) UpdateBuyButton();  // affordability follows the balance
}

UnlockableItemData* StorePopup::Offered() const {
  LockedHandlerBase* handler = ActivateHandler(_selectedElementType);
  if (!handler || _offeredId.empty()) return nullptr;
  for (UnlockableItemData* item : handler->Elements())
    if (item && item->id == _offeredId) return item;
  return nullptr;
}

void StorePopup::UpdateBuyButton() {
  Button* buy = _buttons.buyButton.get();
  Text* price = _buttons.priceBuy.get();
  Text* hint = _buyHint.get();
  // Each refresh adds a listener further down; without clearing the old ones, one press would run
  // Purchase several times.
  if (buy) buy->onClick.RemoveAllListeners();
  _offeredId.clear();
  LockedHandlerBase* handler = ActivateHandler(_selectedElementType);
  if (!handler) {
    if (buy) buy->gameObject->SetActive(false);
    return;
  }
  UnlockableItemData* forSale = nullptr;
  UnlockableItemData* earned = nullptr;
  _isAnyLocked = false;
  for (UnlockableItemData* item : handler->Elements()) {
    if (!item || !item->IsLocked()) continue;
    _isAnyLocked = true;
    // The first locked item of each group in list order is taken. An item for sale goes before an
    // earned one, which is shown only when nothing is left to buy.
    if (!forSale && (PaidWithCoins(item->lockType) || item->lockType == LockType::None))
      forSale = item;
    if (!earned && EarnedByPlaying(item->lockType)) earned = item;
  }
  if (buy) buy->gameObject->SetActive(true);
  Image* look = buy ? buy->GetComponent<Image>() : nullptr;
  if (forSale) {
    _offeredId = forSale->id;
    const double coins = CurrencyStorage::CoinsCount();
    const bool affordable = coins >= forSale->priceValue;
    if (price)
      price->SetText(forSale->priceValue > 0 ? "BUY  " + std::to_string(forSale->priceValue)
                                             : std::string("FREE"));
    // With a price of 300 and 120 coins, the hint names the missing 180.
    if (hint)
      hint->SetText(affordable ? "Buy: " + forSale->descriptionText
                               : "Win more levels: " + Coins(forSale->priceValue - coins) +
                                     " coins to go");
    if (look) look->color = affordable ? _affordableColor : _shortColor;
    if (buy) {
      // Stays pressable when the coins fall short and only changes colour; Purchase checks the
      // balance again on the press.
      buy->interactable = true;
      // Copied into the listener, because _offeredId is cleared on every refresh while the press
      // must buy the item it was shown for.
      const std::string id = forSale->id;
      buy->onClick.AddListener([self = Ref<StorePopup>(this), id] {
        if (StorePopup* p = self.get()) p->Purchase(id);
      });
    }
    return;
  }
  if (buy) buy->interactable = false;
  if (look) look->color = _shortColor;
  if (earned) {
    // Progress can pass the price, so the number shown stops at 0. At 4 of 5 the hint ends in "win
    // 1 more level".
    const int left = earned->priceValue - earned->Progress();
    if (price)
      price->SetText(std::to_string(earned->Progress()) + " / " +
                     std::to_string(earned->priceValue));
    if (hint)
      hint->SetText(earned->descriptionText + ": win " + std::to_string(left < 0 ? 0 : left) +
                    (left == 1 ? " more level" : " more levels"));
    return;
  }
  if (price) price->SetText(_buttons.availableText);
  if (hint) hint->SetText("");
}

void StorePopup::Purchase(const std::string& id) {
  LockedHandlerBase* handler = ActivateHandler(_selectedElementType);
  UnlockableItemData* item = nullptr;
  if (handler)
    for (UnlockableItemData* i : handler->Elements())
      if (i && i->id == id) item = i;
  // Bought already (a second press of the same offer): nothing more to pay.
  if (!handler || !item || !item->IsLocked()) return;
  // ShowAtLockedE checks the balance too; stopping here keeps the item shown from moving when the
  // purchase cannot go through.
  if (CurrencyStorage::CoinsCount() < item->priceValue) {
    Log::Error("Where my popup");
    return;
  }
  // ShowAtLockedE acts on whatever item is shown, so the bought one is shown first. The events
  // raised from here on refresh the buy button and remove the listener that holds `id`, so only
  // item->id is used.
  handler->SetSelectedAsID(item->id);
  handler->ShowAtLockedE();
  UpdateCrystalCount();
  // Fills the tab again, so that the bought item appears open and selected and the button moves on
  // to the next offer.
  SetSelected(_numberOfSelected);
}

// Only the sound; the purchase runs from the listener that UpdateBuyButton adds.
void StorePopup::TryBuy() { SoundPlayer::PlaySoundFx("Click"); }

void StorePopup::Press() {
  // A second press after closing neither clicks nor closes again.
  if (IsClosed()) return;
  SoundPlayer::PlaySoundFx("Click");
  Close();
}

void StorePopup::SetVisual(GameObject* prefab) {
  if (StoreVisualizer* v = _visualizer.get()) v->SetVisual(prefab);
}
void StorePopup::ShowDescription(const std::string& text) {
  if (StoreDescription* d = _description.get()) {
    d->UpdateText(text);
    d->Show();
  }
}
void StorePopup::HideDescription() {
  if (StoreDescription* d = _description.get()) d->Hide();
}

}  // namespace aegis

AEGIS_REGISTER_CLASS(aegis::StoreVisualData);
AEGIS_REGISTER_CLASS(aegis::VisualHandler);
AEGIS_REGISTER_CLASS(aegis::VisualThemeObserver);
AEGIS_REGISTER_CLASS(aegis::StoreElementButton);
AEGIS_REGISTER_CLASS(aegis::StorePanelController);
AEGIS_REGISTER_CLASS(aegis::StoreDescription);
AEGIS_REGISTER_CLASS(aegis::StoreVisualizer);
AEGIS_REGISTER_CLASS(aegis::StorePopup);
AEGIS_REGISTER_CLASS(aegis::LevelProgressUnlocker);
