/*
 * Keeps the game's counters and announces their changes as signed differences. The plain and
 * limited currencies store an int, the runtime one stays in memory, and the coin currency is a
 * whole-number view of the balance CurrencyStorage keeps as text. A coin change travels from
 * CurrencyStorage through CoinsChanged to CountChanged. CurrencyChecker adds up the differences
 * within a level, while CurrencyTweener ignores them and rolls its label towards the current
 * count.
 */
#include <charconv>
#include <cmath>
#include <string>

#include "economy/CoinsCurrency.h"
#include "economy/CurrencyChecker.h"
#include "economy/CurrencyStorage.h"
#include "economy/CurrencyTweener.h"
#include "economy/LimitedCurrency.h"
#include "economy/RuntimeCurrency.h"
#include "economy/Saturating.h"
#include "economy/StoredValues.h"
#include "game/GameLogic.h"
#include "game/NumberText.h"
#include "platform/core/Log.h"
#include "platform/services/Prefs.h"

namespace aegis {

// ---- Currency ----

int Currency::Count() const { return ReadStoredInt(PrefsKey(), StartCount); }

// The difference is taken from the value really stored: from 5, SetCount(-3) stores 0 and reports
// -5. The event fires even for a difference of 0.
void Currency::SetCount(int value) {
  const int old = Count();
  if (value < 0) value = 0;
  Prefs::SetInt(PrefsKey(), value);
  InvokeCountChangeEvent(ClampToInt(std::int64_t{value} - old));
}

void Currency::InvokeCountChangeEvent(int different) { CountChanged.Invoke(different); }

void LimitedCurrency::SetCount(int value) {
  // Capped before the base call so that the event matches: with a maximum of 10, going from 8 to
  // 15 stores 10 and reports 2.
  Currency::SetCount(value < MaxCount ? value : MaxCount);
}

int RuntimeCurrency::Count() const {
  // StartCount is copied on first use; changing it later has no effect.
  if (!_count) _count = StartCount;
  return *_count;
}

// Negative values are kept here. The subtraction is done in 64 bits, as going from -2000000000 to
// 2000000000 would overflow an int; the report is clamped.
void RuntimeCurrency::SetCount(int value) {
  const int old = Count();
  _count = value;
  InvokeCountChangeEvent(ClampToInt(std::int64_t{value} - old));
}

// ---- CurrencyStorage ----

namespace {
// Also takes a decimal comma, the form the device's number format wrote on some machines.
bool ParseCoins(std::string text, double& out) {
  // Only a lone comma with no point is converted: "12,5" reads as 12.5, while "1,234,5" is left
  // alone and fails.
  if (text.find('.') == std::string::npos) {
    if (auto comma = text.find(','); comma != std::string::npos && text.rfind(',') == comma)
      text[comma] = '.';
  }
  const char* end = text.data() + text.size();
  auto r = std::from_chars(text.data(), end, out);
  // The whole text must be used up, so "12abc" fails, and so do "inf" and "nan", which from_chars
  // accepts.
  return r.ec == std::errc{} && r.ptr == end && std::isfinite(out);
}
}  // namespace

double CurrencyStorage::CoinsCount() {
  const std::string text = Prefs::GetString(Key, "0");
  double v = 0;
  if (ParseCoins(text, v)) return v;
  // Unreadable text counts as 0 but stays in the store until a later write replaces it.
  ReportStoredOnce(std::string(Key) + "=" + text, std::string("\"") + Key + "\" holds \"" + text +
                                                      "\", which is not a number; using 0");
  return 0;
}

void CurrencyStorage::SetCoinsCount(double value) {
  if (!std::isfinite(value)) {
    Log::Error(std::string("\"") + Key + "\": refused to store a coin count that is not finite");
    return;
  }
  if (value == 0) value = 0;  // no "-0"
  const double before = CoinsCount();
  // Listeners hear of a change only if SetString reports success.
  if (Prefs::SetString(Key, FormatNumber(value))) CoinsChanged.Invoke(before, value);
}

// ---- CoinsCurrency ----

namespace {
// Rounds 7.9 down to 7; negative values and NaN give 0. The upper limit is tested before the cast,
// since converting a double beyond int's range is undefined.
int WholeCoins(double coins) {
  if (!(coins > 0)) return 0;
  if (coins >= 2147483647.0) return 2147483647;
  return static_cast<int>(std::floor(coins));
}
}  // namespace

CoinsCurrency::CoinsCurrency() {
  // Listening to the storage lets coin changes made past this class, such as DebugWindow's, reach
  // CountChanged too.
  CurrencyStorage::CoinsChanged.Add(this, &CoinsCurrency::OnCoinsChanged);
}

CoinsCurrency::~CoinsCurrency() {
  // The event is static and outlives this object, so the subscription must not stay behind.
  CurrencyStorage::CoinsChanged.Remove(this, &CoinsCurrency::OnCoinsChanged);
}

int CoinsCurrency::Count() const { return WholeCoins(CurrencyStorage::CoinsCount()); }

// Sends no CountChanged itself: the write comes back through OnCoinsChanged, and a second call
// would count the change twice.
void CoinsCurrency::SetCount(int value) { CurrencyStorage::SetCoinsCount(value < 0 ? 0 : value); }

void CoinsCurrency::OnCoinsChanged(double before, double after) {
  // Both ends are rounded first: 7.4 to 7.9 reports 0, and 7.9 to 8.1 reports 1.
  InvokeCountChangeEvent(ClampToInt(std::int64_t{WholeCoins(after)} - WholeCoins(before)));
}

void CoinsCurrency::OnLoaded() {
  const std::string key = PrefsKey();
  if (!Prefs::HasKey(key)) return;
  const int old = ReadStoredInt(key, 0);
  // Both writes or neither: a kill in between must not pay the old balance twice or lose it.
  Prefs::WriteGroup fold;
  if (old > 0) CurrencyStorage::SetCoinsCount(CurrencyStorage::CoinsCount() + old);
  // Removing the key is what keeps the next load from adding the balance again. An old balance of
  // 0 or less is dropped without a payment.
  Prefs::DeleteKey(key);
  Log::Info("\"" + key + "\": " + std::to_string(old) + " coins joined \"" + CurrencyStorage::Key +
            "\"");
}

// ---- CurrencyChecker ----

int CurrencyChecker::MoneyInGame() {
  CurrencyChecker* c = Instance.get();
  return c ? c->_moneyDifferent : 0;
}

int CurrencyChecker::KillsInGame() {
  CurrencyChecker* c = Instance.get();
  return c ? c->_killsDifferent : 0;
}

void CurrencyChecker::Awake() { Instance = this; }

// Changes made while this component is disabled are not counted.
void CurrencyChecker::OnEnable() {
  if (Currency* m = Money.get()) m->CountChanged.Add(this, &CurrencyChecker::OnMoney);
  if (Currency* k = EnemyKills.get()) k->CountChanged.Add(this, &CurrencyChecker::OnKills);
  GameLogic::LevelChanged.Add(this, &CurrencyChecker::OnLevelChanged);
}

void CurrencyChecker::OnDisable() {
  if (Currency* m = Money.get()) m->CountChanged.Remove(this, &CurrencyChecker::OnMoney);
  if (Currency* k = EnemyKills.get()) k->CountChanged.Remove(this, &CurrencyChecker::OnKills);
  GameLogic::LevelChanged.Remove(this, &CurrencyChecker::OnLevelChanged);
}

// Differences are signed, so spending lowers the level's total.
void CurrencyChecker::OnMoney(int different) {
  _moneyDifferent = SaturatingAdd(_moneyDifferent, different);
}
void CurrencyChecker::OnKills(int different) {
  _killsDifferent = SaturatingAdd(_killsDifferent, different);
}
void CurrencyChecker::OnLevelChanged() {
  _moneyDifferent = 0;
  _killsDifferent = 0;
}

// ---- CurrencyTweener ----

void CurrencyTweener::OnEnable() {
  Currency* c = LookingCurrency.get();
  if (!c) return;
  c->CountChanged.Add(this, &CurrencyTweener::OnCountChanged);
  // Shows the count at once, without a roll, as changes made while disabled went unheard.
  Show(c->Count());
}

void CurrencyTweener::OnDisable() {
  if (Currency* c = LookingCurrency.get())
    c->CountChanged.Remove(this, &CurrencyTweener::OnCountChanged);
}

// OnDisable leaves a running roll going, so it is stopped here.
void CurrencyTweener::OnDestroy() { _tweener.Kill(); }

void CurrencyTweener::Show(int value) {
  _value = value;
  if (Text* t = CountText.get()) t->SetText(std::to_string(value));
}

// Puts the label at `value` and rolls it to the current count; the 0 passed on is ignored.
void CurrencyTweener::ShowFrom(int value) {
  Show(value);
  OnCountChanged(0);
}

void CurrencyTweener::OnCountChanged(int) {
  Currency* c = LookingCurrency.get();
  if (!c) return;
  // Two rolls would both write `_value`, so the old one ends first. The new one starts from the
  // number on show: a roll from 100 to 150 caught at 120 goes on from 120 to the new count.
  _tweener.Kill();
  const int target = c->Count();
  if (Duration <= 0.f) {
    Show(target);
    return;
  }
  // Both handles are checked at each step: the label may die before this counter, or the
  // counter before its label.
  const Ref<CurrencyTweener> self(this);
  _tweener = Tween::To([self] { return self ? self->_value : 0; },
                       [self](const int& v) {
                         if (self) self->Show(v);
                       },
                       target, Duration)
                 .SetTarget(CountText ? static_cast<const Object*>(CountText.get()) : this);
}

}  // namespace aegis

AEGIS_REGISTER_CLASS(aegis::Currency);
AEGIS_REGISTER_CLASS(aegis::LimitedCurrency);
AEGIS_REGISTER_CLASS(aegis::RuntimeCurrency);
AEGIS_REGISTER_CLASS(aegis::CoinsCurrency);
AEGIS_REGISTER_CLASS(aegis::CurrencyChecker);
AEGIS_REGISTER_CLASS(aegis::CurrencyTweener);
