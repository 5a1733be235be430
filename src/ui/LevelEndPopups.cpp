// The popups and windows that close a level run.
#include <cmath>
#include <cstdint>

#include "audio/SoundPlayer.h"
#include "combat/AllUnitDeathChecker.h"
#include "economy/Rewards.h"
#include "game/GameLogic.h"
#include "game/GlobalParameters.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "ui/BonusLevelPopup.h"
#include "ui/ChestPopup.h"
#include "ui/FailWindow.h"
#include "ui/LosePopup.h"
#include "ui/Popup_Step_Complete.h"
#include "ui/TimingMinigame.h"
#include "ui/WInWindow.h"
#include "ui/WinPopup.h"
#include "world/EmojyLogic.h"

namespace aegis {

// ---- WinPopup ----

// Once per popup: the win sequence makes one per won level.
void WinPopup::OnEnable() {
  if (_payDone) return;
  // Set before paying, so enabling the popup again cannot pay twice.
  _payDone = true;
  Pay();
}

void WinPopup::Pay() {
  const AllUnitDeathChecker* civilians = nullptr;
  for (const Ref<AllUnitDeathChecker>& c : AllUnitDeathChecker::Checkers())
    if (c && c->LoseOrWin) {
      // The first checker with LoseOrWin set supplies both numbers: its _humans are the saved, its
      // children with a UnitHolder the total.
      civilians = c.get();
      break;
    }
  if (!civilians) {
    Log::Error("WinPopup: no civilians' outcome checker; nothing is paid");
  } else {
    _saved = static_cast<int>(civilians->_humans.size());
    for (Transform* child : civilians->transform->children())
      if (child->gameObject->GetComponent<UnitHolder>()) ++_civilians;
  }
  // Multiplied in 64 bits and then clamped to the int range: 50,000 saved at 50,000 each would be
  // 2,500,000,000 and pays 2,147,483,647. A negative product pays 0.
  const std::int64_t amount = std::int64_t{_saved} * CostPerSaving;
  _paid = amount > 2147483647 ? 2147483647 : static_cast<int>(amount < 0 ? 0 : amount);
  if (Currency* added = Added.get()) {
    // Read before TakeReward, because OnStart counts the shown balance up from this value.
    _balanceBefore = added->Count();
    if (_paid > 0) {
      CurrencyReward reward;
      reward.currency = Added;
      reward.Count = _paid;
      reward.TakeReward();
    }
  } else if (_paid > 0) {
    Log::Error("WinPopup: no currency to pay " + std::to_string(_paid) + " into");
    // Nothing was paid, so the money text below must show 0.
    _paid = 0;
  }
  if (Text* t = SaveCounts.get()) t->SetText(std::to_string(_saved));
  if (Text* t = MoneyText.get()) t->SetText(std::to_string(_paid));

  // Every star for everyone saved; otherwise the share saved, rounded up, at least one.
  const int starCount = static_cast<int>(_stars.size());
  // With 3 stars and 10 civilians, 5 saved gives ceil(1.5) = 2 stars. 9 saved gives ceil(2.7) = 3,
  // which the cap below lowers to 2. None saved gives 0, raised to 1.
  int lit = starCount;
  if (_civilians > 0 && _saved < _civilians)
    lit = static_cast<int>(std::ceil(static_cast<double>(_saved) * starCount / _civilians));
  if (lit < 1 && starCount > 0) lit = 1;
  // Keeps the full row for a complete rescue. A row of one star is exempt, or it would go dark.
  if (_saved < _civilians && lit >= starCount && starCount > 1) lit = starCount - 1;
  for (int i = 0; i < starCount; ++i)
    if (Graphic* g = _stars[static_cast<std::size_t>(i)].get())
      g->color = i < lit ? _starLit : _starDim;
  if (Text* h = _headline.get(); h && !_headlines.empty()) {
    // One lit star picks the first headline, and a short list repeats its last one: 3 stars with 2
    // headlines picks index 1.
    const std::size_t at = static_cast<std::size_t>(lit > 0 ? lit - 1 : 0);
    h->SetText(_headlines[at < _headlines.size() ? at : _headlines.size() - 1]);
  }
}

void WinPopup::OnStart() {
  // The balance counts up from what it was before this win paid.
  if (CurrencyTweener* balance = _balance.get()) balance->ShowFrom(_balanceBefore);
}

void WinPopup::NextLevel() {
  if (IsClosed()) return;
  SoundPlayer::PlaySoundFx("Click");
  Close();
}

void WinPopup::RestartLevel() {
  if (IsClosed()) return;
  SoundPlayer::PlaySoundFx("Click");
  // Set before Close, so it already reads true when onClose is raised. NextLevel leaves it alone.
  _restarted = true;
  if (GameLogic* game = GameLogic::Instance.get()) game->Restart();
  Close();
}

// ---- LosePopup ----

void LosePopup::OnStart() {
  // The handle is kept so that a button press can stop the timed restart.
  if (_needExitTime) _exitRoutine = StartCoroutine(ExitAfterWait());
}

Routine LosePopup::ExitAfterWait() {
  co_await WaitForSecondsRealtime{_exitTime};
  // Cleared first, since RestartLevel would otherwise stop the very routine that is calling it.
  _exitRoutine = {};
  RestartLevel();
}

void LosePopup::RestartLevel() {
  if (_restarted || IsClosed()) return;  // a second press during the close animation
  _restarted = true;
  if (_exitRoutine) {
    StopCoroutine(_exitRoutine);
    _exitRoutine = {};
  }
  SoundPlayer::PlaySoundFx("Click");
  if (GameLogic* game = GameLogic::Instance.get()) game->Restart();
  Close();
}

// ---- Popup_Step_Complete ----

void StagesContainer::SetActive(bool state, Sprite* sprite) {
  if (GameObject* o = ico.get()) o->SetActive(state);
  if (GameObject* o = tick.get()) o->SetActive(state);
  if (Image* i = icoImage.get()) i->sprite = sprite;
}

void Popup_Step_Complete::Initialize(std::function<void()> endAction, int stageNumber) {
  SoundPlayer::PlaySoundFx("StepPopup");
  // A stage number outside 1 to 3 hides all three texts.
  if (GameObject* t = text1.get()) t->SetActive(stageNumber == 1);
  if (GameObject* t = text2.get()) t->SetActive(stageNumber == 2);
  if (GameObject* t = text3.get()) t->SetActive(stageNumber == 3);
  EndAction = std::move(endAction);
  EmojyContainer& emojis = EmojyLogic::PopupEmojy();
  if (Image* image = sp.get()) image->sprite = emojis.Current();
  const int count = static_cast<int>(emojis.emojyInJob.size());
  for (int i = 0; i < static_cast<int>(stagesIco.size()); ++i) {
    StagesContainer& stage = stagesIco[static_cast<std::size_t>(i)];
    if (i >= stageNumber) {
      stage.SetActive(false, nullptr);
      continue;
    }
    // With 5 emojis and stage 3, icons 0, 1 and 2 take emojis 2, 3 and 4. With 1 emoji and stage
    // 3, the indices are -2, -1 and 0, so only the last icon gets a sprite.
    const int at = count - stageNumber + i;
    stage.SetActive(true, at >= 0 && at < count
                              ? emojis.emojyInJob[static_cast<std::size_t>(at)].get()
                              : nullptr);
  }
}

void Popup_Step_Complete::Click() {
  if (IsClosed()) return;
  SoundPlayer::PlaySoundFx("Click");
  // Runs while IsClosed() is still false, and so ahead of the onClose listeners.
  if (EndAction) EndAction();
  Close();
}

// ---- ChestPopup, BonusLevelPopup ----

void ChestPopup::ADSAddKey() { Log::Info("Invoke ADS"); }

void BonusLevelPopup::SetSpecialLevel() {
  Log::Info("This ADS Invoke");
  Close();
}

void BonusLevelPopup::NoThanks() {
  // Keeps a second press during the close animation from running the callback again.
  if (IsClosed()) return;
  if (_endClickAction) _endClickAction();
  Close();
}

// ---- windows ----

void FailWindow::Initialize() {
  if (Text* t = _stage.get())
    t->SetText("Level: " + std::to_string(GlobalParameters::LevelNumber()));
}

void FailWindow::RestartLevel() {
  SoundPlayer::PlaySoundFx("Click");
  Deactivate();
}

void FailWindow::WatchADAndContinue() { Log::Error("Invoke ADS"); }

void WInWindow::Initialize(RewardInGame* reward) {
  // Kept for NextLevel, which completes it, so Initialize has to run first. A null reward shows 0
  // coins.
  Reward = reward;
  if (Text* t = CointsCount.get()) t->SetText(std::to_string(reward ? reward->coinsCount : 0));
}

void WInWindow::DoubleReward() { Log::Info("Invoke ADS"); }

void WInWindow::RestartLevel() {
  SoundPlayer::PlaySoundFx("Click");
  Deactivate();
}

void WInWindow::NextLevel() {
  SoundPlayer::PlaySoundFx("Click");
  if (Reward)
    Reward->Complete();
  else
    Log::Error(GetName() + "/WInWindow: no level reward to pay; Initialize was not called");
  Deactivate();
}

// ---- TimingMinigame ----

void TimingMinigame::Awake() {
  // The time of the curve's last key is the length of one swing. An empty curve gives 0, which
  // Activate refuses.
  _interval = _pendulumCurve.keys.empty() ? 0.f : _pendulumCurve.keys.back().time;
  const Ref<TimingMinigame> self(this);
  _timer = CallbackTimer(_interval, [self] {
    if (TimingMinigame* game = self.get())
      if (IFillingView* v = game->View()) v->ChangeDirection();
  });
}

IFillingView* TimingMinigame::View() const {
  // Null when the visualizer is unset or does not implement IFillingView, so callers test the
  // result before using it.
  return dynamic_cast<IFillingView*>(_visualizer.get());
}

void TimingMinigame::Activate(std::function<void()> started, std::function<void()> completed) {
  if (_isActive) return;
  // Written as a negation so that NaN is refused as well. OnUpdate divides by _interval and relies
  // on this check.
  if (!(_interval > 0.f)) {
    Log::Error(GetName() + "/TimingMinigame: _pendulumCurve has no length; the swing cannot run");
    return;
  }
  // The callbacks of an earlier activation are not called again.
  if (_startedListener) onStarted.RemoveListener(_startedListener);
  if (_completedListener) onCompleted.RemoveListener(_completedListener);
  // A listener id of 0 means there is none to remove at the next activation.
  _startedListener = started ? onStarted.AddListener(std::move(started)) : 0;
  _completedListener = completed ? onCompleted.AddListener(std::move(completed)) : 0;
  _timer.Start();
  if (IFillingView* v = View()) v->Enable();
  // Set before onStarted is raised, so its listeners already see IsActive() as true.
  _isActive = true;
  onStarted.Invoke();
}

void TimingMinigame::Deactivate() {
  if (!_isActive) return;
  _timer.Stop();
  // Cleared before onCompleted is raised, so a listener that calls Deactivate returns at once.
  // _value is left as it is for listeners to read through Value().
  _isActive = false;
  onCompleted.Invoke();
}

void TimingMinigame::OnUpdate() {
  const GameLogic* game = GameLogic::Instance.get();
  if (!game || !game->IsPlaying() || !_timer.IsStarted()) return;
  // The curve gives the speed of the swing at the current time: where it reads 1.5, a 0.02 s frame
  // passes 0.03 s to the timer. An elapsed time of 0.5 in an interval of 2 gives a value of 0.25.
  float speed = _pendulumCurve.Evaluate(_timer.elapsedTime);
  // A negative or non-finite speed counts as 0, so bad curve data cannot run the timer backwards
  // or put NaN into it.
  if (!std::isfinite(speed) || speed < 0.f) speed = 0.f;
  _timer.Update(Time::deltaTime * speed);
  _value = _timer.elapsedTime / _interval;
  if (IFillingView* v = View()) v->UpdateFilling(_value);
  // Checked after _value is updated, so the press is judged on this frame's position.
  if (Input::GetMouseButtonDown(0)) {
    if (IFillingView* v = View()) v->Disable();
    Deactivate();
  }
}

}  // namespace aegis

// LosePopup and WinPopup are implemented above but registered in Popups.cpp.
AEGIS_REGISTER_CLASS(aegis::Popup_Step_Complete);
AEGIS_REGISTER_CLASS(aegis::ChestPopup);
AEGIS_REGISTER_CLASS(aegis::BonusLevelPopup);
AEGIS_REGISTER_CLASS(aegis::FailWindow);
AEGIS_REGISTER_CLASS(aegis::WInWindow);
AEGIS_REGISTER_CLASS(aegis::TimingMinigame);
