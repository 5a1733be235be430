// Health, units and the bullet targets: the reflection rule lives in the HitByBullet bodies.
#include <algorithm>

#include "audio/SoundPlayer.h"
#include "combat/CivilHuman.h"
#include "combat/DestroyableObject.h"
#include "combat/Explosion.h"
#include "combat/PlayerStats.h"
#include "combat/TemplateSpawner.h"
#include "combat/UnitEnemy.h"
#include "platform/core/Engine.h"
#include "platform/physics/Physics.h"

// Carries a bullet hit from the target to its consequences. Each HitByBullet decides from the
// bullet's direction whether to react, then consumes the bullet and, where there is health, calls
// Health::DealDamage. Health raises its events, and the handlers subscribed in OnEnable show
// blood, drop the ragdoll, destroy the prop or set off a blast. A blast deals damage through
// Health too, so one explosion can trigger the next within the same call chain. Handlers are
// removed in OnDisable, so a disabled component no longer reacts to damage.
AEGIS_REGISTER_CLASS(aegis::Health);
AEGIS_REGISTER_CLASS(aegis::Unit);
AEGIS_REGISTER_CLASS(aegis::EnemyTerrorist);
AEGIS_REGISTER_CLASS(aegis::EnemyBarrage);
AEGIS_REGISTER_CLASS(aegis::CivilHuman);
AEGIS_REGISTER_CLASS(aegis::PlayerStats);
AEGIS_REGISTER_CLASS(aegis::DestroyableObject);
AEGIS_REGISTER_CLASS(aegis::Barrel);
AEGIS_REGISTER_CLASS(aegis::Sandbag);
AEGIS_REGISTER_CLASS(aegis::BarrageDamageable);
AEGIS_REGISTER_CLASS(aegis::Explosion);

namespace aegis {

namespace {
// A bullet without a mover counts as not reflected, so enemies ignore it and civilians can be hurt
// by it.
bool IsReflectedBullet(const BulletProjectile* b) {
  return b->moveInDirection && b->moveInDirection->isInversed;
}
}  // namespace

// HP is clamped and isEmpty set before OnDeath, ReceiveDamage and ReceiveDamageCount are raised,
// in that order. The last passes the full count, not the HP actually lost: HP 2 hit by 5 still
// reports 5. A hit at HP 0 raises everything again, OnDeath included, so one-time reactions need a
// flag of their own.
void Health::DealDamage(int count) {
  HP -= count;
  if (HP <= 0) {
    HP = 0;
    isEmpty = true;
    OnDeath.Invoke();
  }
  ReceiveDamage.Invoke();
  ReceiveDamageCount.Invoke(count);
}

// ---- enemies ----

std::vector<Ref<UnitEnemy>>& UnitEnemy::AllEnemy() {
  static std::vector<Ref<UnitEnemy>> list;
  // Initialised once, on the first call, so the reset hook is added a single time however often
  // the list is asked for.
  static const bool hooked = (Engine::AddResetHook([] { list.clear(); }), true);
  (void)hooked;
  return list;
}

void UnitEnemy::OnEnable() { AllEnemy().push_back(this); }

void UnitEnemy::OnDisable() {
  auto& all = AllEnemy();
  // Dead handles go too: they read as absent anyway.
  std::erase_if(all, [this](const Ref<UnitEnemy>& e) { return !e || e.get() == this; });
}

void UnitEnemy::Die(Renderer* main, const std::vector<Ref<Renderer>>& others, Material* dead) {
  // Hits on the dead come here again (a barrage keeps taking them); the fall sounds once.
  if (!_fallen) SoundPlayer::PlaySoundFx("EnemyDie");
  _fallen = true;
  for (const Ref<Gun>& gun : guns) {
    if (!gun) continue;
    // Deactivating the gun ends its pending shots; its model is hidden by a separate call.
    gun->SetActive(false);
    gun->HideCurrentModel();
  }
  if (main) main->SetMaterial(dead);
  for (const Ref<Renderer>& r : others)
    if (r) r->SetMaterial(dead);
  if (Ragdoll* ragdoll = RagdollController()) ragdoll->SetIsRagdollActive(true);
}

// Keeps the unit's Health so that OnEnable and OnDisable use the same object; it must run before
// OnEnable, which otherwise subscribes to nothing.
void EnemyTerrorist::Awake() { _health = _unit ? _unit->health : Ref<Health>(); }

void EnemyTerrorist::OnEnable() {
  UnitEnemy::OnEnable();
  if (_health) _health->ReceiveDamage.Add(this, &EnemyTerrorist::OnReceiveDamage);
}

void EnemyTerrorist::OnDisable() {
  UnitEnemy::OnDisable();
  if (_health) _health->ReceiveDamage.Remove(this, &EnemyTerrorist::OnReceiveDamage);
}

// Bullets that are not reflected are left unconsumed. A reflected one is consumed even by a dead
// unit, which then takes no damage.
void EnemyTerrorist::HitByBullet(BulletProjectile* bullet) {
  if (!IsReflectedBullet(bullet)) return;
  bullet->Consume();
  if (Unit* u = unit(); u && !u->IsDead() && u->health)
    u->health->DealDamage(bullet->bulletPattern.damage);
}

void EnemyTerrorist::OnReceiveDamage() {
  TemplateSpawner::CreateInPos(&TemplateSpawner::fxBlood, transform->position());
  if (unit() && unit()->IsDead()) Die(mRenderer.get(), mRenderers, deadMaterial.get());
}

void EnemyBarrage::Start() {
  if (animator) animator->Play("Shooting");
  barragesInside.clear();
  if (Transform* holder = barragesHolder.get()) {
    for (Transform* child : holder->children()) {
      if (!child->gameObject->activeSelf()) continue;
      // A child without a DestroyableObject leaves an empty entry, which the damage loop skips.
      barragesInside.push_back(child->gameObject->GetComponent<DestroyableObject>());
    }
  }
  std::reverse(barragesInside.begin(), barragesInside.end());
}

void EnemyBarrage::OnEnable() {
  UnitEnemy::OnEnable();
  if (Unit* u = unit(); u && u->health)
    u->health->ReceiveDamageCount.Add(this, &EnemyBarrage::OnReceiveDamageCount);
}

void EnemyBarrage::OnDisable() {
  UnitEnemy::OnDisable();
  if (Unit* u = unit(); u && u->health)
    u->health->ReceiveDamageCount.Remove(this, &EnemyBarrage::OnReceiveDamageCount);
}

void EnemyBarrage::HitByBullet(BulletProjectile* bullet) {
  if (!IsReflectedBullet(bullet)) return;
  if (Unit* u = unit(); u && u->health) u->health->DealDamage(bullet->bulletPattern.damage);
  bullet->Consume();
}

// Runs after DealDamage has already taken d from the unit, and moves what it can onto the
// barrages. At most d living barrages are used, each giving no more than its HP: with d = 2 and
// barrages of HP 1 and 4, the first gives 1 and the second gives 1.
void EnemyBarrage::OnReceiveDamageCount(int d) {
  int remaining = d;
  int slots = d;
  // Indexed: a barrage's own reaction may destroy it, never the list.
  for (std::size_t i = 0; i < barragesInside.size() && slots != 0; ++i) {
    DestroyableObject* b = barragesInside[i].get();
    if (!b || !b->health || b->health->IsDead()) continue;
    const int take = std::min(b->health->HP, remaining);
    b->health->DealDamage(take);
    remaining -= take;
    --slots;
  }
  Unit* u = unit();
  // Gives back the share the barrages took. With unit HP 3, d = 1 and a barrage of HP 2, the unit
  // drops to 2 and returns to 3 while the barrage falls to 1.
  if (u && u->health) u->health->HP += d - remaining;
  TemplateSpawner::CreateInPos(&TemplateSpawner::fxBlood, transform->position());
  if (u && u->IsDead()) Die(mRenderer.get(), mRenderers, deadMaterial.get());
}

// ---- civilians ----

void CivilHuman::OnEnable() {
  // Remembers which Health was subscribed to, so OnDisable detaches from that one even if unit or
  // its health has changed since.
  _subscribed = unit ? unit->health : Ref<Health>();
  if (_subscribed) _subscribed->ReceiveDamage.Add(this, &CivilHuman::OnReceiveDamage);
}

void CivilHuman::OnDisable() {
  if (_subscribed) _subscribed->ReceiveDamage.Remove(this, &CivilHuman::OnReceiveDamage);
  _subscribed = nullptr;
}

// The reverse of the enemy rule: reflected bullets are ignored. A hit costs 1 HP whatever damage
// the bullet's pattern carries.
void CivilHuman::HitByBullet(BulletProjectile* bullet) {
  if (IsReflectedBullet(bullet)) return;
  bullet->Consume();
  if (unit && !unit->IsDead() && unit->health) {
    unit->health->DealDamage(1);
    TemplateSpawner::CreateInPos(&TemplateSpawner::fxBlood, bullet->transform->position());
  }
}

void CivilHuman::OnReceiveDamage() {
  if (!unit || !unit->IsDead()) return;
  if (!_fallen) SoundPlayer::PlaySoundFx("CivilDie");  // once: the dead can be hit again
  _fallen = true;
  if (mRenderer) mRenderer->SetMaterial(deadMaterial.get());
  if (Ragdoll* ragdoll = RagdollController()) ragdoll->SetIsRagdollActive(true);
}

// Makes one entry per direct child, so a child without a CivilHuman leaves an empty one that
// readers must check for.
void PlayerStats::Start() {
  civilsHumans.clear();
  if (!civilsHumansHolder) return;
  for (Transform* child : civilsHumansHolder->children())
    civilsHumans.push_back(child->gameObject->GetComponent<CivilHuman>());
}

// ---- props ----

void DestroyableObject::OnEnable() {
  _subscribed = health;
  if (_subscribed) _subscribed->ReceiveDamage.Add(this, &DestroyableObject::OnReceiveDamage);
}

void DestroyableObject::OnDisable() {
  if (_subscribed) _subscribed->ReceiveDamage.Remove(this, &DestroyableObject::OnReceiveDamage);
  _subscribed = nullptr;
}

// With EnemyOrPlayer set, bullets from both directions do damage; without it, reflected ones are
// ignored and not consumed.
void DestroyableObject::HitByBullet(BulletProjectile* bullet) {
  if (!EnemyOrPlayer && IsReflectedBullet(bullet)) return;
  if (health) health->DealDamage(bullet->bulletPattern.damage);
  TemplateSpawner::CreateInPos(&TemplateSpawner::fxBulletSpark, bullet->transform->position());
  bullet->Consume();
}

// A dead prop that is not self-destroying stays in place, and every further damage event spawns
// its effect again.
void DestroyableObject::OnReceiveDamage() {
  if (!health || !health->IsDead()) return;
  TemplateSpawner::CreateInPos(onDestroyFx.get(), transform->position());
  if (IsSelfDestory) Destroy(gameObject);
}

// Only a reflected bullet counts, for a fixed 1 HP. Once the barrel is dead the bullet is not
// consumed.
void Barrel::HitByBullet(BulletProjectile* bullet) {
  const MoveInDirection* mover = bullet->GetComponent<MoveInDirection>();
  if (!mover || !mover->isInversed) return;
  DestroyableObject* d = destroyableObject.get();
  if (!d || !d->health || d->health->IsDead()) return;
  d->health->DealDamage(1);
  TemplateSpawner::CreateInPos(&TemplateSpawner::fxBulletSpark, bullet->transform->position());
  bullet->Consume();
}

// Has no health: it just consumes reflected bullets, with the spark at the sandbag's own position,
// not the bullet's.
void Sandbag::HitByBullet(BulletProjectile* bullet) {
  if (!bullet->IsReflected) return;
  TemplateSpawner::CreateInPos(&TemplateSpawner::fxSandBagSpark, transform->position());
  bullet->Consume();
}

// ---- explosion ----

std::array<RaycastHit, Explosion::kMaxHits>* Explosion::s_hits = nullptr;

void Explosion::Awake() {
  if (!s_hits) s_hits = new std::array<RaycastHit, kMaxHits>();  // lives for the process
  _health = GetComponent<Health>();
}

void Explosion::OnEnable() {
  _subscribed = _health;
  if (_subscribed) _subscribed->ReceiveDamage.Add(this, &Explosion::OnReceiveDamage);
}

void Explosion::OnDisable() {
  if (_subscribed) _subscribed->ReceiveDamage.Remove(this, &Explosion::OnReceiveDamage);
  _subscribed = nullptr;
}

void Explosion::OnReceiveDamage() {
  if (!_health || !_health->IsDead() || _hasExploded) return;
  _hasExploded = true;  // before the sweep: a neighbour's blast that reaches back finds it spent
  Boom();
}

void Explosion::Boom() {
  if (!s_hits) s_hits = new std::array<RaycastHit, kMaxHits>();
  // The sphere is swept downwards without a distance limit, so objects far below the blast are hit
  // too, not just those within _radius.
  const int n = Physics::SphereCastNonAlloc(transform->position(), _radius, Vector3::down, *s_hits,
                                            Mathf::Infinity, Physics::AllLayers);
  // A nested blast reuses the shared buffer, so this one walks its own copy.
  const std::array<RaycastHit, kMaxHits> hits = *s_hits;
  for (int i = 0; i < n; ++i) {
    Transform* t = hits[static_cast<std::size_t>(i)].transform.get();
    // The handle reads as null if an earlier hit in this loop destroyed the object; the exploding
    // object skips itself.
    if (!t || t == transform) continue;
    // Only a Health on the hit object itself counts, not on its parent, and an object listed twice
    // is damaged twice.
    if (Health* h = t->gameObject->GetComponent<Health>()) h->DealDamage(_damage);
  }
}

}  // namespace aegis
