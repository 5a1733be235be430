/*
 * Keeps the player's skin progress as one cached record and drives the things that depend on it:
 * the looks catalogue, the character's variants, the picker and the popup that fills the bar.
 * Reads go through Data(), which loads the record on first use; the setters change the cached
 * record, save it whole and only then announce a selection. Listeners get the look for the current
 * theme, or null when there is none. PlayerSkins stands apart: it keeps lock flags of its own and
 * its chosen ID in GlobalParameters, and never touches the record.
 */
#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

#include "audio/SoundPlayer.h"
#include "economy/StoredValues.h"
#include "game/GlobalParameters.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/services/Prefs.h"
#include "platform/tween/Tweens.h"
#include "store/ISelected.h"
#include "store/PlayerSkins.h"
#include "store/SkinSelectorUI.h"
#include "store/SkinVariant.h"
#include "store/SkinsConfig.h"
#include "store/SkinsManager.h"
#include "store/UnlockSkinPopup.h"
#include "store/VisualManager.h"

namespace aegis {

namespace {
// In C++ the inner % keeps the sign of i, so n is added before the second one: Wrap(-1, 5) is (-1
// + 5) % 5 = 4, and Wrap(5, 5) is 0. n must be above 0; the callers check for an empty list first.
int Wrap(int i, int n) { return ((i % n) + n) % n; }
}  // namespace

// ---- SkinsConfig ----

SkinData* SkinsConfig::GetSkin(int index, const VisualData* visual) const {
  if (index >= 0 && index < SkinsCount()) {
    // The test for a null `visual` keeps "no theme selected" from matching an entry whose Visual
    // is unset.
    for (const SkinDataByVisual& v :
         _skinsInGame[static_cast<std::size_t>(index)].SkinVariantsByVisual)
      if (v.Visual.get() == visual && visual) return v.Skin.get();
  }
  const std::string name = visual ? visual->GetName() : std::string("none");
  // The key holds both index and theme, so each missing pair gets its own line instead of the
  // first one silencing the rest.
  ReportStoredOnce(
      "SkinsConfig:" + std::to_string(index) + ":" + name,
      "SkinsConfig: skin " + std::to_string(index) + " has no look for visual \"" + name + "\"");
  return nullptr;
}

SkinData* SkinsConfig::GetSkin(int index) const {
  return GetSkin(index, VisualManager::SelectedVisual());
}

// The first entry for the theme wins, so a skin adds at most one look. Positions are not skin
// indexes once a skin is skipped: with looks for skins 0 and 2 only, skin 2's look sits at
// position 1.
std::vector<SkinData*> SkinsConfig::GetAllSkins(const VisualData* variant) const {
  std::vector<SkinData*> out;
  for (const SkinInfo& info : _skinsInGame)
    for (const SkinDataByVisual& v : info.SkinVariantsByVisual)
      if (variant && v.Visual.get() == variant) {
        out.push_back(v.Skin.get());
        break;
      }
  return out;
}

std::vector<SkinData*> SkinsConfig::GetAllSkins() const {
  return GetAllSkins(VisualManager::SelectedVisual());
}

// Reports bad values but leaves them as they are. The empty list is tested first, because the
// range message would otherwise read "0..-1".
void SkinsConfig::OnLoaded() {
  if (_skinsInGame.empty())
    Log::Error(path() + ".json: _skinsInGame: no skins");
  else if (_unlockFromStartIndex < 0 || _unlockFromStartIndex >= SkinsCount())
    Log::Error(path() + ".json: _unlockFromStartIndex: " + std::to_string(_unlockFromStartIndex) +
               " is not a skin index (0.." + std::to_string(SkinsCount() - 1) + ")");
  // Written as a negated "above" so that NaN, which compares false with everything, is reported
  // too.
  if (!(_unlockSkinForCompleteLevelPercent > 0.f))
    Log::Error(path() + ".json: _unlockSkinForCompleteLevelPercent: must be above 0");
}

// ---- SkinsManager ----

namespace {
// Initialising this constant registers the hook at program start. The record and the listener list
// are static, so without the hook they would carry over into the next run after a reset.
const bool kSkinsReset = [] {
  Engine::AddResetHook([] {
    SkinsManager::_Forget();
    SkinsManager::SelectedSkinChange.Clear();
  });
  return true;
}();

// Opens and selects the same skin, since Parse refuses a record with no open skin. Without a
// catalogue the start index is 0. The caller stores and saves the result.
SaveData FreshRecord() {
  SaveData d;
  const SkinsConfig* config = SkinsManager::Config();
  const int start = config ? config->UnlockFromStartIndex() : 0;
  d.OpenedIndexes = {start};
  d.NextItemProgress = 0;
  d.SelectedIndex = start;
  return d;
}

std::string ToJson(const SaveData& d) {
  return nlohmann::json{{"OpenedIndexes", d.OpenedIndexes},
                        {"NextItemProgress", d.NextItemProgress},
                        {"SelectedIndex", d.SelectedIndex}}
      .dump();
}

// Empty `why` when the text is a sound record for `skinCount` skins (0: count unknown).
std::string Parse(const std::string& text, int skinCount, SaveData& out) {
  // The last argument turns exceptions off; broken text comes back as a discarded value and is
  // reported as a reason instead.
  const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded()) return "not JSON";
  if (!j.is_object()) return "not a JSON object";
  const auto opened = j.find("OpenedIndexes");
  const auto progress = j.find("NextItemProgress");
  const auto selected = j.find("SelectedIndex");
  if (opened == j.end() || !opened->is_array()) return "OpenedIndexes is not a list";
  if (progress == j.end() || !progress->is_number()) return "NextItemProgress is not a number";
  if (selected == j.end() || !selected->is_number_integer())
    return "SelectedIndex is not an integer";
  // Compares in 64 bits before the value is narrowed to int: with 5 skins, 4294967296 is refused
  // here, where a cast to int could have turned it into 0. With an unknown count only negative
  // indexes are refused.
  auto inRange = [skinCount](std::int64_t i) {
    return i >= 0 && (skinCount <= 0 || i < skinCount);
  };
  // `out` is filled while the checks still run, so after a failure it may be half written and must
  // not be used.
  out.OpenedIndexes.clear();
  for (const auto& e : *opened) {
    // One bad entry rejects the whole record: with 5 skins, [0, 7] is refused rather than cut down
    // to [0].
    if (!e.is_number_integer() || !inRange(e.get<std::int64_t>()))
      return "OpenedIndexes holds " + e.dump() + ", which is no skin index";
    out.OpenedIndexes.push_back(e.get<int>());
  }
  if (out.OpenedIndexes.empty()) return "no skin is open";
  out.NextItemProgress = progress->get<double>();
  if (!std::isfinite(out.NextItemProgress) || out.NextItemProgress < 0)
    return "NextItemProgress is " + progress->dump();
  if (!inRange(selected->get<std::int64_t>()))
    return "SelectedIndex " + selected->dump() + " is no skin index";
  out.SelectedIndex = selected->get<int>();
  return {};
}
}  // namespace

// Catches ConfigError only. Callers have to handle null, and each does so by falling back to index
// 0, an unknown count or no look.
SkinsConfig* SkinsManager::Config() {
  try {
    return ObjectConfig::GetConfig<SkinsConfig>();
  } catch (const ConfigError& e) {
    ReportStoredOnce("SkinsConfig", e.what());
    return nullptr;
  }
}

void SkinsManager::_Forget() { _data.reset(); }

// The single way to the record. It returns a reference into the cache, so a caller that changes it
// must call Save itself, and must not keep the reference across _Forget.
SaveData& SkinsManager::Data() {
  if (_data) return *_data;
  const std::string text = Prefs::GetString(SaveDataKey, "");
  if (text.empty()) {
    // The cache is set before Save, which writes nothing while it is empty.
    _data = FreshRecord();
    Save();
    return *_data;
  }
  const SkinsConfig* config = Config();
  // Parsed into a local, so that a half-read record never reaches the cache.
  SaveData parsed;
  const std::string why = Parse(text, config ? config->SkinsCount() : 0, parsed);
  if (why.empty()) {
    _data = std::move(parsed);
  } else {
    Log::Error(std::string("\"") + SaveDataKey + "\" holds a damaged skins record (" + why +
               "); starting a fresh one");
    _data = FreshRecord();
    Save();
  }
  return *_data;
}

void SkinsManager::Save() {
  if (_data) Prefs::SetString(SaveDataKey, ToJson(*_data));
}

double SkinsManager::NextSkinProgress() { return Data().NextItemProgress; }

void SkinsManager::SetNextSkinProgress(double value) {
  Data().NextItemProgress = value;
  Save();
}

void SkinsManager::AddNextSkinProgress(double share) {
  const double sum = NextSkinProgress() + share;
  // A share of 0.1f arrives here as about 0.1000000015; times 1e6 that is 100000.0015, which
  // rounds to 100000 and gives back 0.1. The float's tail is dropped at every step instead of
  // adding up.
  SetNextSkinProgress(std::round(sum * 1e6) / 1e6);
}

int SkinsManager::SelectedSkinIndex() { return Data().SelectedIndex; }

// Takes the index as given, without checking that it exists or is open, and announces it even when
// it has not changed.
void SkinsManager::SetSelectedSkinIndex(int value) {
  Data().SelectedIndex = value;
  Save();
  // With nobody listening the look is not fetched, so a missing one is not reported either.
  if (SelectedSkinChange.empty()) return;
  const SkinsConfig* config = Config();
  SelectedSkinChange.Invoke(config ? config->GetSkin(value) : nullptr);
}

bool SkinsManager::IsSkinOpen(int index) {
  for (int i : Data().OpenedIndexes)
    if (i == index) return true;
  return false;
}

int SkinsManager::OpenedSkinsCount() { return static_cast<int>(Data().OpenedIndexes.size()); }

// Comparing counts is enough because OpenSkin and CompleteSkin add an index only when it is not
// yet listed.
bool SkinsManager::IsAllSkinOpened(int skinCount) { return OpenedSkinsCount() >= skinCount; }

void SkinsManager::OpenSkin(int index) {
  if (IsSkinOpen(index)) return;
  Data().OpenedIndexes.push_back(index);
  Save();
}

void SkinsManager::CompleteSkin(int index) {
  SaveData& d = Data();
  // Whatever goes beyond a full bar is dropped: progress of 1.05 becomes 0, not 0.05.
  d.NextItemProgress = 0;
  if (!IsSkinOpen(index)) d.OpenedIndexes.push_back(index);
  d.SelectedIndex = index;
  Save();
  if (SelectedSkinChange.empty()) return;
  const SkinsConfig* config = Config();
  SelectedSkinChange.Invoke(config ? config->GetSkin(index) : nullptr);
}

std::vector<int> SkinsManager::OpenedIndexes() { return Data().OpenedIndexes; }

// ---- SkinVariant ----

bool SkinVariant::Wanted() const {
  const SkinsConfig* config = SkinsManager::Config();
  // Without the test of _attachedSkin, a variant with no skin would equal the null that GetSkin
  // returns for a missing look, and would switch on.
  if (!config || !_attachedSkin) return false;
  return config->GetSkin(SkinsManager::SelectedSkinIndex()) == _attachedSkin.get();
}

void SkinVariant::AddListeners() {
  SkinsManager::SelectedSkinChange.Add(this, &SkinVariant::OnSkin);
  // A skin looks different under each theme.
  VisualManager::OnChangeVisual.Add(this, &SkinVariant::OnVisual);
}

// Must undo exactly what AddListeners adds: the events are static and outlive this object.
SkinVariant::~SkinVariant() {
  if (!IsSubscribed()) return;
  SkinsManager::SelectedSkinChange.Remove(this, &SkinVariant::OnSkin);
  VisualManager::OnChangeVisual.Remove(this, &SkinVariant::OnVisual);
}

// ---- SkinSelectorUI ----

void SkinSelectorUI::Awake() { _skinsConfig = SkinsManager::Config(); }

void SkinSelectorUI::Start() {
  _selectedIndex = SkinsManager::SelectedSkinIndex();
  ApplySelection();
}

// Alpha alone would leave invisible buttons that still take presses, so all three are switched
// together. The count is read on enabling only; a skin opened while the picker is up shows its
// effect at the next enable.
void SkinSelectorUI::OnEnable() {
  CanvasGroup* group = _buttons.get();
  if (!group) return;
  const bool many = SkinsManager::OpenedSkinsCount() >= 2;
  group->alpha = many ? 1.f : 0.f;
  group->interactable = many;
  group->blocksRaycasts = many;
}

void SkinSelectorUI::Step(int direction) {
  const int n = _skinsConfig ? _skinsConfig->SkinsCount() : 0;
  if (n <= 0) return;
  // At most one lap: the loop ends even when no other skin is open.
  for (int step = 1; step <= n; ++step) {
    // With 4 skins, index 3 and direction 1 this tries 0, 1, 2 and last 3 itself, so the current
    // skin is the final candidate.
    const int i = Wrap(_selectedIndex + direction * step, n);
    if (SkinsManager::IsSkinOpen(i)) {
      _selectedIndex = i;
      break;
    }
  }
  ApplySelection();
}

void SkinSelectorUI::NextSkinButton() { Step(1); }
void SkinSelectorUI::PreviewSkinButton() { Step(-1); }

// A missing look leaves the old icon in place, but the index is still saved and announced. Start
// comes through here too and so announces the stored skin once.
void SkinSelectorUI::ApplySelection() {
  if (_skinsConfig)
    if (const SkinData* skin = _skinsConfig->GetSkin(_selectedIndex); skin && _icon)
      _icon->sprite = skin->Icon();
  SkinsManager::SetSelectedSkinIndex(_selectedIndex);
}

// ---- UnlockSkinPopup ----

void UnlockSkinPopup::Press() {
  SoundPlayer::PlaySoundFx("Click");
  Close();
}

void UnlockSkinPopup::OnAwake() { _config = SkinsManager::Config(); }

void UnlockSkinPopup::SetValue(float v) {
  v = v < 0.f ? 0.f : (v > 1.f ? 1.f : v);
  if (Image* mask = _progressFillingMask.get()) mask->fillAmount = v;
  // A hair above the product, so that 0.29999… (a stored 0.3) shows 30.
  const int percent = static_cast<int>(std::floor(static_cast<double>(v) * 100.0 + 1e-4));
  const std::string text = std::to_string(percent) + _progressTextPostfix;
  for (const Ref<Text>& label : _progressTexts)
    if (Text* t = label.get()) t->SetText(text);
}

// Adds one level's share to the bar of the next closed skin. The record is settled before the
// animation starts, so the fill is display only and closing early loses nothing.
void UnlockSkinPopup::OnStart() {
  if (!_config) return;
  const int n = _config->SkinsCount();
  if (n <= 0 || SkinsManager::IsAllSkinOpened(n)) {
    FastClose();
    return;
  }
  const int from = SkinsManager::SelectedSkinIndex();
  _earned = -1;
  // Searches onwards from the selected skin and wraps: with 4 skins, 2 selected and 2 and 3 open,
  // it tries 3, then 0, and 0 is the one earned.
  for (int step = 1; step <= n && _earned < 0; ++step)
    if (!SkinsManager::IsSkinOpen(Wrap(from + step, n))) _earned = Wrap(from + step, n);
  if (_earned < 0) {  // the open list counts fewer skins than it names; nothing to earn
    FastClose();
    return;
  }
  if (const SkinData* skin = _config->GetSkin(_earned))
    for (const Ref<Image>& icon : _unlockableItemsIcon)
      if (Image* image = icon.get()) image->sprite = skin->Icon();

  // Both values are read around the addition and before CompleteSkin, which sets the record back
  // to 0. From 0.9 with a share of 0.1 the bar still runs to 100 although the record already says
  // 0.
  const double old = SkinsManager::NextSkinProgress();
  SkinsManager::AddNextSkinProgress(_config->UnlockSkinForCompleteLevelPercent());
  const double reached = SkinsManager::NextSkinProgress();
  if (reached >= 1.0) SkinsManager::CompleteSkin(_earned);

  _fillProgress = static_cast<float>(old);
  const float end = static_cast<float>(reached);
  SetValue(_fillProgress);
  const float seconds = static_cast<float>(_fillTimeInMiliseconds) / 1000.f;
  if (seconds <= 0.f) {
    SetValue(end);
    return;
  }
  // The callbacks test `self` first, so a tick that finds the popup gone does nothing.
  const Ref<UnlockSkinPopup> self(this);
  _fill = Tweens::Value(_fillProgress, end, seconds,
                        [self](float v) {
                          if (self) self->SetValue(v);
                        })
              .SetTarget(this)
              .OnComplete([self, end] {
                if (self) self->SetValue(end);  // exactly the stored value, whatever the ease did
              });
}

// ---- PlayerSkins ----

namespace {
std::string LockKey(int id) { return "SKIN_LOCKED_" + std::to_string(id); }
}  // namespace

bool SkinContainer::isLocked() const { return ReadStoredBool(LockKey(ID), isStartLocked); }
void SkinContainer::SetIsLocked(bool value) const { WriteStoredBool(LockKey(ID), value); }

void SkinContainer::Activate() const {
  for (const SkinPartContainer& part : skinPack) {
    if (GameObject* go = part.go.get()) go->SetActive(true);
    if (Renderer* r = part.renderer.get(); r && part.material) {
      // The part's material is set first so that the copy made next is a copy of it, not of what
      // the renderer had before.
      r->SetMaterial(part.material.get());
      r->material();  // its own copy
    }
  }
}

// Settles the index without showing anything. A stored ID that no container has is replaced by the
// first container's; of containers sharing an ID the first one wins.
void PlayerSkins::Start() {
  if (containers.empty()) return;
  bool known = false;
  for (const SkinContainer& c : containers) known = known || c.ID == GlobalParameters::SkinID();
  if (!known) GlobalParameters::SetSkinID(containers.front().ID);
  for (std::size_t i = 0; i < containers.size(); ++i)
    if (containers[i].ID == GlobalParameters::SkinID()) {
      selectedIndex = static_cast<int>(i);
      break;
    }
}

void PlayerSkins::NextSkin() {
  if (containers.empty()) return;
  selectedIndex = Wrap(selectedIndex + 1, static_cast<int>(containers.size()));
  Show();
}

void PlayerSkins::PreviousSkin() {
  if (containers.empty()) return;
  selectedIndex = Wrap(selectedIndex - 1, static_cast<int>(containers.size()));
  Show();
}

void PlayerSkins::UpdateSelected() {
  if (containers.empty()) return;
  // selectedIndex can be set from outside, so it is brought into range before Show indexes with
  // it: 7 with 3 containers becomes 1.
  selectedIndex = Wrap(selectedIndex, static_cast<int>(containers.size()));
  Show();
}

void PlayerSkins::SetActiveSkin() {
  for (const Ref<GameObject>& r : allDeactivateObjects)
    if (GameObject* go = r.get()) go->SetActive(false);
}

// Every container's parts go off; the selected one's come on. An unlocked one is also chosen.
void PlayerSkins::Show() {
  // Has to come before Activate, or it would switch off those parts of the selected container that
  // are also on the list. Show itself does no range check; its callers wrap the index first.
  SetActiveSkin();
  const SkinContainer& c = containers[static_cast<std::size_t>(selectedIndex)];
  if (!c.isLocked()) GlobalParameters::SetSkinID(c.ID);
  c.Activate();
}

// `index` is written even when null is returned. The pointer goes into `containers` and is good
// only until that list changes.
SkinContainer* PlayerSkins::GetSkinData(int& index) {
  index = selectedIndex;
  if (selectedIndex < 0 || selectedIndex >= static_cast<int>(containers.size())) return nullptr;
  return &containers[static_cast<std::size_t>(selectedIndex)];
}

}  // namespace aegis

AEGIS_REGISTER_CLASS(aegis::SkinData);
AEGIS_REGISTER_CLASS(aegis::SkinSelect);
AEGIS_REGISTER_CLASS(aegis::SkinsConfig);
AEGIS_REGISTER_CLASS(aegis::SkinVariant);
AEGIS_REGISTER_CLASS(aegis::SkinSelectorUI);
AEGIS_REGISTER_CLASS(aegis::UnlockSkinPopup);
AEGIS_REGISTER_CLASS(aegis::PlayerSkins);
