// Damage, heal, death once, teams and the registry; the push effect, contact damage, killers.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "damage/DamagableKiller.h"
#include "damage/DamageCollider.h"
#include "damage/RepulsionDamagableEffect.h"
#include "platform/core/Log.h"
#include "platform/physics/Physics.h"
#include "platform/physics/SphereCollider.h"
#include "support/TestWorld.h"
#include "util/Errors.h"

namespace aegis {
namespace {

using testing::TestWorld;

// Fields set before the object wakes, as data would.
Damageable* MakeDamageable(Team team, int maxHp, const Vector3& at = {}, bool immortal = false) {
  GameObject* go = GameObject::Create("D");
  go->transform->SetPosition(at);
  // The object is switched off before the component is added; otherwise the component would wake
  // with default fields.
  go->SetActive(false);
  auto* d = go->AddComponent<Damageable>();
  d->_team = team;
  d->_maxHp = maxHp;
  d->_isImmortal = immortal;
  // Waking happens here, with everything in place: HP starts at the given maximum and the registry
  // files the object under its real team.
  go->SetActive(true);
  return d;
}

// Every callback of one damageable, in order.
struct Recorder {
  std::vector<std::string> log;
  int global = 0;
  int token;
  // The handlers keep the address of this recorder, so it must stay where it was built and must
  // not be copied.
  explicit Recorder(Damageable* d) {
    d->OnHPChange.Add([this](int hp) { log.push_back("hp " + std::to_string(hp)); });
    d->TakeDamage.Add([this](int n) { log.push_back("lost " + std::to_string(n)); });
    d->OnHeal.Add([this](int n) { log.push_back("heal " + std::to_string(n)); });
    d->OnDeath.Add([this] { log.push_back("death"); });
    d->OnDeathDamagable.Add([this](Damageable*) { log.push_back("deathOf"); });
    d->_events.OnDead.AddListener([this] { log.push_back("events.dead"); });
    d->_events.OnTakeDamage.AddListener([this] { log.push_back("events.damage"); });
    // This event is static and shared, so the counter rises for a hit on any damageable, not only
    // on d.
    token = Damageable::OnTakeDamageGlobal.Add([this](Damageable*) { ++global; });
  }
  // The shared event outlives the recorder, and a handler left in it would hold a dangling
  // pointer.
  ~Recorder() { Damageable::OnTakeDamageGlobal.Remove(token); }
};

TEST(Damage, HitRaisesItsCallbacksInOrder) {
  TestWorld world;
  Damageable* d = MakeDamageable(Team::Enemy, 10);
  Recorder r(d);
  d->DealDamage(3, Team::Player);
  // The loss is announced before the new HP, so a listener to TakeDamage hears of the hit ahead of
  // those showing the HP.
  EXPECT_EQ(r.log, (std::vector<std::string>{"lost 3", "events.damage", "hp 7"}));
  EXPECT_EQ(r.global, 2);  // once for the loss, once for the change
  EXPECT_EQ(d->HP(), 7);
  d->Heal(2, Team::Enemy);
  EXPECT_EQ(r.global, 3);  // a rise raises it once
}

struct TeamCase {
  Team target, source;
  bool lands;
};

// A shared team blocks a hit only for Enemy and Player. Neitral is the exception on both sides: it
// hurts the others and its own kind.
TEST(Damage, OwnTeamIsIgnoredNeitralLandsEverywhere) {
  const TeamCase cases[] = {
      {Team::Enemy, Team::Player, true},   {Team::Enemy, Team::Enemy, false},
      {Team::Enemy, Team::Neitral, true},  {Team::Player, Team::Player, false},
      {Team::Player, Team::Enemy, true},   {Team::Neitral, Team::Neitral, true},
      {Team::Neitral, Team::Player, true},
  };
  for (const TeamCase& c : cases) {
    TestWorld world;
    Damageable* d = MakeDamageable(c.target, 10);
    d->DealDamage(3, c.source);
    EXPECT_EQ(d->HP(), c.lands ? 7 : 10)
        << static_cast<int>(c.target) << " hit by " << static_cast<int>(c.source);
  }
}

TEST(Damage, DeathComesOnceAndLaterHitsStillReport) {
  TestWorld world;
  Damageable* d = MakeDamageable(Team::Enemy, 10);
  // This hit comes before the recorder is attached, so the log starts from 7 HP.
  d->DealDamage(3, Team::Player);
  Recorder r(d);
  // Only 7 HP are left, so a hit of 15 reports a loss of 7: listeners get what was really taken,
  // not what was dealt.
  d->DealDamage(15, Team::Player);
  EXPECT_EQ(r.log, (std::vector<std::string>{"lost 7", "events.damage", "hp 0", "death",
                                             "events.dead", "deathOf"}));
  EXPECT_FALSE(d->IsAlive());
  r.log.clear();
  d->DealDamage(4, Team::Player);  // at 0 the HP callbacks still come, the death does not
  EXPECT_EQ(r.log, std::vector<std::string>{"hp 0"});
  // Being alive is kept apart from HP. After this heal the HP is 5 and the damageable is still
  // dead, so code must ask IsAlive() rather than compare HP with 0. ResetHP() restores both.
  d->Heal(5, Team::Enemy);  // healing does not revive
  EXPECT_EQ(d->HP(), 5);
  EXPECT_FALSE(d->IsAlive());
  d->ResetHP();
  EXPECT_TRUE(d->IsAlive());
  EXPECT_EQ(d->HP(), 10);
}

// The HP goes 10, 8, then 10 because only 2 of the 5 fit, then 6. The two foreign heals leave it
// at 6.
TEST(Damage, HealsOwnTeamOnlyAndNeverPastMaximum) {
  TestWorld world;
  Damageable* d = MakeDamageable(Team::Player, 10);
  d->DealDamage(2, Team::Enemy);
  d->Heal(5, Team::Player);
  EXPECT_EQ(d->HP(), 10);
  d->DealDamage(4, Team::Enemy);
  d->Heal(5, Team::Enemy);
  d->Heal(5, Team::Neitral);  // a Neitral healer heals only Neitral damageables
  EXPECT_EQ(d->HP(), 6);
  // Adding INT_MAX to 6 would overflow a signed int, which is undefined behaviour in C++, so the
  // amount has to be limited before it is added.
  d->Heal(INT_MAX, Team::Player);  // no overflow on the way to the maximum
  EXPECT_EQ(d->HP(), 10);
  d->DealDamage(INT_MAX, Team::Enemy);
  EXPECT_EQ(d->HP(), 0);
}

TEST(Damage, NegativeAmountsAreRefusedWithOneLine) {
  TestWorld world;
  Damageable* d = MakeDamageable(Team::Enemy, 10);
  Recorder r(d);
  Log::Capture log;
  d->DealDamage(-5, Team::Player);
  d->Heal(-5, Team::Enemy);
  EXPECT_EQ(d->HP(), 10);
  // A refused amount ends before any callback, including the HP one that even a hit at 0 HP
  // raises.
  EXPECT_TRUE(r.log.empty());
  EXPECT_EQ(log.Count(LogLevel::Error), 2u);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "negative damage -5 refused"));
}

TEST(Damage, ImmortalKeepsMaximumAndSurvivesKill) {
  TestWorld world;
  Damageable* d = MakeDamageable(Team::Enemy, 10, {}, true);
  // Damage and Kill() are separate ways to die, and immortality has to stop both.
  d->DealDamage(100, Team::Player);
  d->Kill();
  EXPECT_EQ(d->HP(), 10);
  EXPECT_TRUE(d->IsAlive());
  // Immortality is a switch, not a permanent trait: once it is off, the same Kill() that did
  // nothing before works.
  d->SetImmortal(false);
  d->SetHP(3);  // a plain write still follows the rules
  EXPECT_EQ(d->HP(), 3);
  d->Kill();
  EXPECT_FALSE(d->IsAlive());
}

TEST(Damage, RegistryFollowsEnabledStateByTeam) {
  TestWorld world;
  // No damageable of a team was ever enabled: its list reads as empty.
  EXPECT_TRUE(Damageable::GetAllEnemysOfTeam(Team::Player).empty());
  Damageable* p = MakeDamageable(Team::Player, 5);
  Damageable* e1 = MakeDamageable(Team::Enemy, 5);
  Damageable* e2 = MakeDamageable(Team::Enemy, 5);
  // Present only to be left out: no list below may contain it.
  MakeDamageable(Team::Neitral, 5);
  // The list is taken once and read again after each change below. It looks into the registry
  // instead of holding a snapshot, so code that disables damageables while walking such a list
  // changes it under its own feet.
  const DamageableList forPlayer = Damageable::GetAllEnemysOfTeam(Team::Player);
  EXPECT_TRUE(forPlayer.IsLive());
  EXPECT_EQ(forPlayer.items(), (std::vector<Damageable*>{e1, e2}));
  EXPECT_EQ(Damageable::GetAllEnemysOfTeam(Team::Enemy).items(), std::vector<Damageable*>{p});
  // Neitral: a fresh list of both sides; Neitral damageables are never returned.
  DamageableList all = Damageable::GetAllEnemysOfTeam(Team::Neitral);
  EXPECT_FALSE(all.IsLive());
  EXPECT_EQ(all.items(), (std::vector<Damageable*>{p, e1, e2}));
  // Adding to this list must not reach the registry, so the next call still returns three entries
  // and not four.
  all.Owned().push_back(p);
  EXPECT_EQ(Damageable::GetAllEnemysOfTeam(Team::Neitral).size(), 3u);

  e1->Kill();  // dead but enabled: still listed
  EXPECT_EQ(forPlayer.size(), 2u);
  e1->gameObject->SetActive(false);  // the live list follows at once
  EXPECT_EQ(forPlayer.items(), std::vector<Damageable*>{e2});
  // Enabling again appends at the end, so e1 now comes after e2. The order is that of the latest
  // enabling, not of creation.
  e1->gameObject->SetActive(true);
  EXPECT_EQ(forPlayer.items(), (std::vector<Damageable*>{e2, e1}));

  try {
    // The cast makes a value outside the teams used here. A plain try block is used so that the
    // error's ParamName can be checked as well as its type.
    Damageable::GetAllEnemysOfTeam(static_cast<Team>(7));
    FAIL() << "no error for an unknown team";
  } catch (const ArgumentOutOfRangeError& err) {
    EXPECT_EQ(err.ParamName, "team");
  }
}

TEST(Damage, PushMovesTheBodyAndFadesByTheStepShare) {
  TestWorld world;
  world.frameTime = Time::fixedDeltaTime;  // one physics step a frame
  GameObject* go = GameObject::Create("Pushed");
  go->SetActive(false);
  auto* rb = go->AddComponent<Rigidbody>();
  // Without gravity the push is the only thing that shapes the velocity.
  rb->SetUseGravity(false);
  go->AddComponent<SphereCollider>();
  auto* d = go->AddComponent<Damageable>();
  d->_team = Team::Enemy;
  d->_maxHp = 100;
  auto* fx = go->AddComponent<RepulsionDamagableEffect>();
  go->SetActive(true);
  const RepulsionParameter push({1, 0, 0}, 10);
  const IDamageParameter* params[] = {&push};
  d->DealDamage(1, Team::Player, params);
  EXPECT_EQ(fx->_currentPunchForce, Vector3(10, 0, 0));
  world.Step();
  // Each step keeps 98 % of the push and the body moves at what is left: 10 becomes 9.8, then
  // 9.604.
  EXPECT_NEAR(rb->velocity().x, 9.8f, 1e-3f);
  world.Step();
  EXPECT_NEAR(rb->velocity().x, 9.604f, 1e-3f);
  // No HP is lost here, yet the push still applies: 9.604 + 10 = 19.604. The effect follows the
  // hit and its parameters, not the amount of damage.
  d->DealDamage(0, Team::Neitral, params);  // pushes add up
  EXPECT_NEAR(fx->_currentPunchForce.x, 19.604f, 1e-3f);
  // A hit without a push leaves it alone; a zero push normalises to zero, not NaN.
  fx->_currentPunchForce = Vector3::zero;
  // The body was moving at about 9.6 and stands still after this step, so the effect writes the
  // velocity outright rather than adding to it.
  world.Step();
  EXPECT_EQ(rb->velocity(), Vector3::zero);
}

TEST(Damage, ContactDamageAndKillerUseTheirTeams) {
  TestWorld world;
  Damageable* target = MakeDamageable(Team::Player, 10, {2, 0, 0});
  Damageable* ally = MakeDamageable(Team::Enemy, 10, {-2, 0, 0});
  auto* touch = target->gameObject->AddComponent<SphereCollider>();
  auto* allyTouch = ally->gameObject->AddComponent<SphereCollider>();
  GameObject* spikes = GameObject::Create("Spikes");
  spikes->SetActive(false);
  auto* dc = spikes->AddComponent<DamageCollider>();
  dc->_damageCount = 3;
  spikes->SetActive(true);
  // The handler is called directly, without a physics step, so the result does not depend on the
  // shapes overlapping.
  dc->OnTriggerEnter(touch);
  dc->OnTriggerEnter(allyTouch);  // its own team
  EXPECT_EQ(target->HP(), 7);
  EXPECT_EQ(ally->HP(), 10);
  dc->SetEnabled(false);
  // Disabling has to be checked inside the handler itself, since a direct call still reaches a
  // disabled component.
  dc->OnTriggerEnter(touch);
  EXPECT_EQ(target->HP(), 7);

  Damageable* immortal = MakeDamageable(Team::Enemy, 10, {}, true);
  auto* killer = GameObject::Create("Killer")->AddComponent<DamagableKiller>();
  // The null entry and the immortal one stand before ally, so its death shows that neither ends
  // the loop. The killer ignores teams: a Player and an Enemy both die.
  killer->_damagablesToKill = {target, nullptr, immortal, ally};
  killer->Kill();
  EXPECT_FALSE(target->IsAlive());
  EXPECT_FALSE(ally->IsAlive());
  EXPECT_TRUE(immortal->IsAlive());
}

}  // namespace
}  // namespace aegis
