// The fire director, the outcome checkers and the combat displays.
#include <algorithm>
#include <charconv>

#include "combat/AliveUnitsCount.h"
#include "combat/AllUnitDeathChecker.h"
#include "combat/BossMarker.h"
#include "combat/BossSlider.h"
#include "combat/CombatParams.h"
#include "combat/EnemyAnimator.h"
#include "combat/Game.h"
#include "combat/HealthProgressbar.h"
#include "combat/PlayerAnimator.h"
#include "combat/PlayerStats.h"
#include "combat/UnitEnemy.h"
#include "control/PlayerMovement.h"
#include "game/GameLogic.h"
#include "game/Gui.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"

// Runs the shooting, decides the level and shows its state. The director lists the enemies at
// start, then counts down while the level plays and orders a random living enemy's guns to fire at
// a random living civilian. Damage comes back through Health events to the checkers, which strike
// dead units off their lists and tell GameLogic to fail or win when a list runs empty. Most
// displays instead poll health, movement or level state every frame.
AEGIS_REGISTER_CLASS(aegis::Game);
AEGIS_REGISTER_CLASS(aegis::AllUnitDeathChecker);
AEGIS_REGISTER_CLASS(aegis::AliveUnitsCount);
AEGIS_REGISTER_CLASS(aegis::HealthProgressbar);
AEGIS_REGISTER_CLASS(aegis::Progressbar);
AEGIS_REGISTER_CLASS(aegis::BossMarker);
AEGIS_REGISTER_CLASS(aegis::BossSlider);
AEGIS_REGISTER_CLASS(aegis::EnemyAnimator);
AEGIS_REGISTER_CLASS(aegis::PlayerAnimator);

namespace aegis {

// ---- Game ----

aegis::PlayerMovement* Game::PlayerMovement() {
  if (!_playerMovement) _playerMovement = FindObjectOfType<aegis::PlayerMovement>();
  return _playerMovement.get();
}

const FireSequenceInfo* Game::GetCurrentFireSequence() const {
  if (fireSequenceInfos.empty()) return nullptr;
  int alive = 0;
  for (const Ref<Unit>& u : enemiesUnits)
    if (u && !u->IsDead()) ++alive;
  // The first match wins, so entries belong in ascending order of count. With counts 2 and 5,
  // three living enemies select the second entry; eight exceed both and fall back to the last.
  for (const FireSequenceInfo& f : fireSequenceInfos)
    if (f.whenHumansCount >= alive) return &f;
  return &fireSequenceInfos.back();
}

void Game::Start() {
  // The list is taken once, so enemies created later do not count when the delay is chosen.
  enemiesUnits.clear();
  for (Unit* u : FindObjectsOfType<Unit>())
    if (u->isEnemy) enemiesUnits.push_back(u);
  // Leaving here keeps hasTimer false, so turning the sequence on later in the level does not
  // start the fire.
  if (!CombatParams::isFireBySequence()) return;
  const FireSequenceInfo* f = GetCurrentFireSequence();
  if (!f) {
    Log::Error("Wtf sequnce not found");
    return;
  }
  sequenceFireTimer = Timer(f->shootDelay);
  hasTimer = true;
}

void Game::Update() {
  GameLogic* logic = GameLogic::Instance.get();
  // Before the start and during a pause the countdown stands still and resumes where it was.
  if (!CombatParams::isFireBySequence() || !logic || !logic->IsStarted() || logic->IsPaused) return;
  if (!hasTimer) return;
  sequenceFireTimer.Update(Time::deltaTime);
  if (Gui* gui = Gui::Instance.get(); gui && gui->moveDistInfoLabel) {
    // %g is a stream's default number format; to_chars writes it without printf's machinery,
    // which a label rewritten every frame would pay for each time.
    char text[48] = "TIME: ";
    // Writing starts at index 6, over the terminator that follows "TIME: ", and the end bound
    // keeps one byte free for the new one. Six significant digits turn 0.4833333 into "TIME:
    // 0.483333".
    const auto end = std::to_chars(text + 6, text + sizeof text - 1,
                                   static_cast<double>(sequenceFireTimer.currentTime),
                                   std::chars_format::general, 6);
    *end.ptr = '\0';
    gui->moveDistInfoLabel->SetText(text);
  }
  if (!sequenceFireTimer.IsFinish()) return;

  std::vector<UnitEnemy*> alive;
  for (const Ref<UnitEnemy>& e : UnitEnemy::AllEnemy())
    if (e && e->unit() && !e->unit()->IsDead()) alive.push_back(e.get());
  const int r = Random::Range(0, 100);
  // The roll is 0 to 99: a chance of 25 passes for 0 to 24, a chance of 0 never fires, and 100
  // passes every roll.
  if (_changeToShot > static_cast<float>(r) && !alive.empty()) {
    UnitEnemy* shooter =
        alive[static_cast<std::size_t>(Random::Range(0, static_cast<int>(alive.size())))];
    std::vector<CivilHuman*> civilians;
    aegis::PlayerMovement* pm = Instance ? Instance->PlayerMovement() : nullptr;
    if (pm && pm->playerStats)
      for (const Ref<CivilHuman>& c : pm->playerStats->civilsHumans)
        if (c && c->unit && !c->unit->IsDead()) civilians.push_back(c.get());
    // No living civilian to aim at: nothing is fired, the countdown re-arms as usual.
    if (!civilians.empty()) {
      CivilHuman* target =
          civilians[static_cast<std::size_t>(Random::Range(0, static_cast<int>(civilians.size())))];
      for (const Ref<Gun>& gun : shooter->guns)
        if (gun && gun->isActiveAndEnabled() && gun->CanShot()) gun->Shoot(target->transform);
    }
  }
  // Looked up again because deaths since the last expiry may select another entry. Time overshot
  // below 0 is dropped, not carried into the next countdown.
  if (const FireSequenceInfo* f = GetCurrentFireSequence())
    sequenceFireTimer.ChangeInitTime(f->shootDelay);
  else
    Log::Error("fuck my life");
}

// ---- AllUnitDeathChecker ----

std::vector<Ref<AllUnitDeathChecker>>& AllUnitDeathChecker::Checkers() {
  static std::vector<Ref<AllUnitDeathChecker>> list;
  // The static initialiser registers the hook just once, at the first call. The list outlives a
  // scene, so the engine reset has to empty it.
  static const bool hooked = (Engine::AddResetHook([] { list.clear(); }), true);
  (void)hooked;
  return list;
}

void AllUnitDeathChecker::CheckValues(std::vector<std::string>& problems) const {
  for (Transform* child : transform->children())
    if (child->gameObject->GetComponent<UnitHolder>()) return;
  problems.push_back("has no units under it, so it can never give a verdict");
}

void AllUnitDeathChecker::Awake() {
  _humans.clear();
  for (Transform* child : transform->children()) {
    UnitHolder* h = child->gameObject->GetComponent<UnitHolder>();
    if (!h) continue;
    // Listed even without a unit or health, but only a holder with both gets the subscription that
    // can strike it off.
    _humans.push_back(h);
    if (Unit* u = h->unit(); u && u->health) {
      const Ref<UnitHolder> ref(h);
      const Ref<AllUnitDeathChecker> self(this);
      // Never removed; the handles make a late call harmless.
      u->health->ReceiveDamage.Add([self, ref] {
        if (self) self->OnHolderDamaged(ref);
      });
    }
  }
}

void AllUnitDeathChecker::OnEnable() { Checkers().push_back(this); }

void AllUnitDeathChecker::OnDisable() {
  // Also sweeps out handles whose checker no longer exists.
  std::erase_if(Checkers(),
                [this](const Ref<AllUnitDeathChecker>& c) { return !c || c.get() == this; });
}

void AllUnitDeathChecker::OnHolderDamaged(const Ref<UnitHolder>& h) {
  if (!h || !h->unit() || !h->unit()->IsDead()) return;
  // Health raises its event again when a dead unit is hit. By then the holder is off the list, so
  // the search fails and the verdict cannot be given twice.
  auto it = std::find(_humans.begin(), _humans.end(), h);
  if (it == _humans.end()) return;
  _humans.erase(it);
  if (!_humans.empty()) return;
  GameLogic* logic = GameLogic::Instance.get();
  if (!logic) return;
  if (LoseOrWin)
    logic->LevelFail();
  else
    logic->LevelWin();
}

// ---- displays ----

void AliveUnitsCount::OnEnable() {
  for (const Ref<AllUnitDeathChecker>& c : AllUnitDeathChecker::Checkers()) {
    // The first enabled civilians' checker supplies the number, and the text is not refreshed
    // afterwards. A checker enabled after this object is not seen.
    if (!c || !c->LoseOrWin) continue;
    if (_text) _text->SetText(prefix + std::to_string(c->_humans.size()));
    return;
  }
}

void Progressbar::Start() {
  // The scale found here counts as a full bar; later widths are fractions of it.
  if (bar) _initScale = bar->transform->localScale();
  _scaleKnown = true;
}

void Progressbar::SetupProgressbar(float max, float cur) {
  // Only a changed maximum gets through, so callers may repeat this every frame. A current value
  // of -1 means start full.
  if (max == maxPoints) return;
  maxPoints = max;
  if (cur == -1.f) cur = max;
  curPoints = cur;
  UpdateProgressbar(cur);
}

void Progressbar::UpdateProgressbar(float points) {
  if (!_scaleKnown) Start();  // called before its first frame
  if (barBg) barBg->SetActive(points > 0.f);
  // Guards the division below; the bar keeps its old width until a maximum is set.
  if (maxPoints == 0.f) return;
  curPoints = points;
  if (bar) bar->SetActive(points != 0.f && points != -1.f);
  // With 3 of 4 points the fraction is 0.75, so a bar of initial width 2 becomes 1.5 wide. Zero
  // points would give a tenth of the width, though the bar is already hidden then. Negative points
  // fail the test on x and leave the scale alone.
  const float fraction = points * 100.f / maxPoints / 100.f;
  const float x = _initScale.x * (fraction == 0.f ? 0.1f : fraction);
  if (bar && x > 0.f) {
    Vector3 s = bar->transform->localScale();
    s.x = x;
    bar->transform->SetLocalScale(s);
  }
}

void HealthProgressbar::Update() {
  Health* h = _damagable.get();
  if (!h) return;
  const int v = h->HP;
  // Deactivation stops later updates, so the bar does not return by itself; the current call still
  // finishes.
  if (h->MaxHP == 1 || h->IsDead()) gameObject->SetActive(false);
  if (Progressbar* p = _progressbar.get()) {
    p->SetupProgressbar(static_cast<float>(h->MaxHP), static_cast<float>(h->HP));
    p->UpdateProgressbar(static_cast<float>(v));
  }
}

void BossSlider::Update() {
  GameLogic* logic = GameLogic::Instance.get();
  BossMarker* boss = BossMarker::Instance.get();
  const bool show = boss && logic && logic->IsPlaying();
  // Hidden through alpha, which leaves this update running so that it can show the bar again.
  if (_group) _group->alpha = show ? 1.f : 0.f;
  // Both operands are cast because integer division would turn 3 of 4 into 0 instead of 0.75.
  if (show && _image && boss->HealthMeter && boss->HealthMeter->MaxHP != 0)
    _image->fillAmount =
        static_cast<float>(boss->HealthMeter->HP) / static_cast<float>(boss->HealthMeter->MaxHP);
}

void EnemyAnimator::Awake() {
  // Must come before SetIsMove, which does nothing without an animator; the enemy then begins in
  // its standing shooting state.
  _animator = GetComponent<Animator>();
  SetIsMove(false);
}

void EnemyAnimator::SetIsMove(bool isMove) {
  if (!_animator) return;
  if (IsBoss)
    _animator->Play(isMove ? "BossShootingWalk" : "BossShooting");
  else
    _animator->Play(isMove ? "ShootingRun" : "Shooting");
}

void PlayerAnimator::Update() {
  if (!animator || !_observedMovement) return;
  animator->Play(_observedMovement->GetIsMoving() ? "Run" : "Idle");
}

}  // namespace aegis
