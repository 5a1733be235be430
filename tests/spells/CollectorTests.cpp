// The spell collector's queue, weapon selection and ammunition handover.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "spells/SpellCollector.h"
#include "spells/SpellTestSupport.h"

namespace aegis {
namespace {

using namespace testing;

// A weapon that remembers the synergy spells it was given.
class SynergyWeapon : public SimpleProjectileWeapon {
 public:
  std::vector<PickupType> synergies;
  void AddSynergySpell(PickupType t) override { synergies.push_back(t); }
  BOOST_DESCRIBE_CLASS(SynergyWeapon, (SimpleProjectileWeapon), (synergies), (), ())
};

struct Fixture {
  SpellWorld world;
  SpellsConfig config;
  SpellCollector* collector = nullptr;
  Damageable* owner = nullptr;
  std::vector<std::string> log;

  static SpellData StartSpell(PickupType element, const char* name, int bullets, int delayMs = 100,
                              int recipe = 1) {
    auto data = Data<SimpleSpellData>([&](StatBase& s) {
      s._bulletCount = bullets;
      s._shotDelayInMiliSecond = delayMs;
      s._cubicDistance = {20, 20};
    });
    GameObject* t = TemplateObject(name);
    auto* w = t->AddComponent<SynergyWeapon>();
    w->_projectileTemplate = ProjectileTemplate<SimpleProjectile>();
    data->_weaponBaseTemplate = w;
    for (int i = 0; i < recipe; ++i) {
      auto m = std::make_shared<CraftViaPickup>();
      m->PickupType = element;
      data->_craft.push_back({m});
    }
    return Spell(data, element, name);
  }

  explicit Fixture(bool autoChange = true) {
    config._startSpells = {StartSpell(PickupType::Water, "Water", 3),
                           StartSpell(PickupType::Fire, "Fire", 2)};
    GameObject* go = GameObject::Create("Fighter");
    go->SetActive(false);
    owner = go->AddComponent<Damageable>();
    collector = go->AddComponent<SpellCollector>();
    collector->damageable = owner;
    collector->_weaponParent = go->transform;
    collector->_config = &config;
    collector->_isAutoChangeWeapon = autoChange;
    go->SetActive(true);
    collector->OnTakePickup.Add(
        [this](PickupType t) { log.push_back(std::string("take ") + PickupTypeName(t)); });
    collector->OnRemovePickup.Add(
        [this](PickupType t) { log.push_back(std::string("remove ") + PickupTypeName(t)); });
    collector->OnWeaponChange.Add([this](WeaponBase* w) {
      log.push_back("weapon " + (w ? w->AttachedSpell().Name() : std::string("none")));
    });
    collector->OnShot.Add([this](bool on) { log.push_back(on ? "shot on" : "shot off"); });
    collector->OnWeaponShot.Add([this] { log.push_back("weapon shot"); });
  }
  SynergyWeapon* Current() const {
    return dynamic_cast<SynergyWeapon*>(collector->SelectedWeaponBase());
  }
};

using Log_ = std::vector<std::string>;

TEST(Spells, CollectorQueuesPickupsAndTheOldestPicksTheWeapon) {
  Fixture f;
  f.collector->TakePickup(PickupType::Water);
  EXPECT_EQ(f.log, (Log_{"take Water", "weapon Water"}));
  SynergyWeapon* first = f.Current();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->BulletCount(), 3);
  first->SetBulletCount(1);
  f.log.clear();
  f.collector->TakePickup(PickupType::Fire);
  EXPECT_EQ(f.collector->_spells, (std::vector<PickupType>{PickupType::Water, PickupType::Fire}));
  EXPECT_EQ(f.log, (Log_{"take Fire", "weapon Water"}));
  SynergyWeapon* fresh = f.Current();
  ASSERT_NE(fresh, first);  // a fresh weapon with full ammunition
  EXPECT_EQ(fresh->BulletCount(), 3);
  EXPECT_TRUE(first->gameObject->IsDestroyRequested());
  // The water recipe has one ingredient, the queue two: the new pickup is a synergy.
  EXPECT_EQ(fresh->synergies, std::vector<PickupType>{PickupType::Fire});
  EXPECT_EQ(f.collector->LocalTear(), 1);
}

TEST(Spells, SpentWeaponHandsOverToTheNextPickup) {
  Fixture f;
  f.collector->TakePickup(PickupType::Water);
  f.collector->TakePickup(PickupType::Fire);
  f.collector->StartUse();
  f.log.clear();
  f.Current()->SetBulletCount(0);  // the water weapon runs dry
  EXPECT_EQ(f.log, (Log_{"remove Water", "weapon shot", "shot on", "weapon Fire"}));
  SynergyWeapon* fire = f.Current();
  ASSERT_NE(fire, nullptr);
  EXPECT_TRUE(fire->IsShot());  // the owner is using: it shoots at once
  f.log.clear();
  fire->SetBulletCount(0);  // the last pickup's weapon runs dry
  EXPECT_EQ(f.log, (Log_{"shot off", "remove Fire", "weapon none", "weapon shot"}));
  EXPECT_EQ(f.collector->SelectedWeaponBase(), nullptr);
  EXPECT_TRUE(f.collector->_spells.empty());
  EXPECT_TRUE(f.collector->IsUsing());  // survives: the next weapon starts shooting at once
}

TEST(Spells, CollectorUseAndAutoChangeSwitches) {
  {
    Fixture f(false);
    f.collector->TakePickup(PickupType::Water);
    EXPECT_EQ(f.log, Log_{"take Water"});
    EXPECT_EQ(f.collector->SelectedWeaponBase(), nullptr);
    f.collector->StartUse();  // nothing to use
    EXPECT_FALSE(f.collector->IsUsing());
    f.collector->SetIsAutoChangeWeapon(true);  // from off: only the flag
    EXPECT_EQ(f.collector->SelectedWeaponBase(), nullptr);
    f.collector->SetIsAutoChangeWeapon(true);  // on while on, with a pickup: re-selects
    EXPECT_NE(f.collector->SelectedWeaponBase(), nullptr);
  }
  {
    Fixture f;
    f.collector->SetIsAutoChangeWeapon(true);  // on while on, nothing queued: nothing
    EXPECT_TRUE(f.log.empty());
    f.collector->TakePickup(PickupType::Fire);
    f.log.clear();
    f.collector->StartUse();
    f.collector->StartUse();
    EXPECT_EQ(f.log, Log_{"shot on"});
    f.collector->EndUse();
    f.collector->EndUse();
    EXPECT_EQ(f.log, (Log_{"shot on", "shot off"}));
    f.log.clear();
    f.collector->RemoveAllSpells();
    EXPECT_EQ(f.log, (Log_{"remove Fire", "weapon none"}));
  }
}

TEST(Spells, PickupWithoutStartSpellLeavesTheQueueWithOneLine) {
  Fixture f;
  Log::Capture log;
  f.collector->TakePickup(PickupType::Lighting);
  EXPECT_TRUE(f.collector->_spells.empty());
  EXPECT_EQ(f.log, (Log_{"take Lighting", "remove Lighting"}));
  EXPECT_EQ(log.Count(LogLevel::Error), 1u);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "базовый спелл для пикапа Lighting"));
  // With a weapon in use the queue's oldest decides; the new pickup waits its turn.
  f.collector->TakePickup(PickupType::Water);
  f.collector->TakePickup(PickupType::Lighting);
  EXPECT_EQ(f.collector->_spells.size(), 2u);
  log.Clear();
  f.Current()->SetBulletCount(0);  // Lighting's turn: it cannot start, so it is dropped
  EXPECT_TRUE(f.collector->_spells.empty());
  EXPECT_EQ(f.collector->SelectedWeaponBase(), nullptr);
  EXPECT_EQ(log.Count(LogLevel::Error), 1u);
}

TEST(Spells, ActivateSpellBecomesAnExtraWeaponUntilSpent) {
  Fixture f;
  f.collector->TakePickup(PickupType::Fire);
  SpellData extra = Fixture::StartSpell(PickupType::Lighting, "Strike", 1);
  extra._isActivateSpell = true;
  std::vector<std::string> active;
  f.collector->OnSetActiveSpell.Add(
      [&](WeaponBase* w) { active.push_back(w ? w->AttachedSpell().Name() : "none"); });
  WeaponBase* before = f.collector->SelectedWeaponBase();
  f.collector->SelectSpell(extra);
  ASSERT_NE(f.collector->ActivatedWeapon(), nullptr);
  EXPECT_NE(f.collector->SelectedWeaponBase(), before);  // a fresh fire weapon
  EXPECT_EQ(f.collector->SelectedWeaponBase()->AttachedSpell().Name(), "Fire");
  EXPECT_FALSE(f.collector->ActivatedWeapon()->IsShot());
  f.collector->InvokeActivatedSpell();
  EXPECT_TRUE(f.collector->ActivatedWeapon()->IsShot());
  f.collector->ActivatedWeapon()->SetBulletCount(0);
  EXPECT_EQ(f.collector->ActivatedWeapon(), nullptr);
  EXPECT_EQ(active, (std::vector<std::string>{"Strike", "none"}));
}

// The weapon runs dry inside its own physics step: the collector removes it from the
// bullet-count event, and the count store and the shot event still run on a live object.
TEST(Spells, WeaponRemovedInsideItsOwnCountEventStaysValidUntilTheFrameEnds) {
  Fixture f;
  f.config._startSpells[0] = Fixture::StartSpell(PickupType::Water, "Water", 1, 0);
  Target({0, 0, 5});
  f.collector->TakePickup(PickupType::Water);
  f.collector->TakePickup(PickupType::Fire);
  SynergyWeapon* water = f.Current();
  Ref<SynergyWeapon> ref(water);
  bool shotSeenAlive = false;
  water->OnShot.Add([&] { shotSeenAlive = ref && ref->BulletCount() == 0; });
  f.collector->StartUse();
  f.world.Step(3);
  EXPECT_TRUE(shotSeenAlive);
  EXPECT_FALSE(ref);  // gone at the end of its frame
  ASSERT_NE(f.Current(), nullptr);
  EXPECT_EQ(f.Current()->AttachedSpell().Name(), "Fire");
  f.world.Step(30);  // the fire weapon shoots on; nothing touches the old one
  EXPECT_EQ(f.collector->SelectedWeaponBase(), nullptr);
}

TEST(Spells, ListenersMayChangeDuringARaise) {
  Fixture f;
  int a = 0, b = 0, c = 0;
  Event<WeaponBase*>::Token ta = 0, tc = 0;
  ta = f.collector->OnWeaponChange.Add([&](WeaponBase*) {
    ++a;
    f.collector->OnWeaponChange.Remove(ta);                           // itself
    tc = f.collector->OnWeaponChange.Add([&](WeaponBase*) { ++c; });  // from the next raise
  });
  f.collector->OnWeaponChange.Add([&](WeaponBase*) { ++b; });
  f.collector->TakePickup(PickupType::Water);
  EXPECT_EQ((std::vector<int>{a, b, c}), (std::vector<int>{1, 1, 0}));
  f.collector->TakePickup(PickupType::Water);
  EXPECT_EQ((std::vector<int>{a, b, c}), (std::vector<int>{1, 2, 1}));
  (void)tc;
}

}  // namespace
}  // namespace aegis
