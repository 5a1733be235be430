/*
 * Runs a wave fight in which the player drags a fighter over the floor, collects elements and
 * crafts weapons from them. Input and physics are split: the fighter's Update only sets a target,
 * and its FixedUpdate moves towards it. A pickup that finds the fighter in reach hands over its
 * element, which may craft a spell and start its weapon, then tells the director to schedule a
 * replacement. Enemies report their deaths to the director the same way. The parts find each other
 * through static Instance references set in Awake, so each use checks for null first.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "arena/ArenaDirector.h"
#include "arena/ArenaEnemy.h"
#include "arena/ArenaFighter.h"
#include "arena/ArenaOverlay.h"
#include "arena/SpellPickup.h"
#include "game/Gui.h"
#include "platform/core/Instantiate.h"
#include "platform/core/Log.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "util/TransformExtensions.h"

AEGIS_REGISTER_CLASS(aegis::ArenaFighter);
AEGIS_REGISTER_CLASS(aegis::ArenaAimer);
AEGIS_REGISTER_CLASS(aegis::ArenaDirector);
AEGIS_REGISTER_CLASS(aegis::SpellPickup);
AEGIS_REGISTER_CLASS(aegis::ArenaEnemy);
AEGIS_REGISTER_CLASS(aegis::DamageableBar);
AEGIS_REGISTER_CLASS(aegis::ArenaOverlay);

namespace aegis {

namespace {
Vector3 Flat(const Vector3& v) { return {v.x, 0.f, v.z}; }
}  // namespace

// ---- fighter ----------------------------------------------------------------------------------

void ArenaFighter::Awake() {
  Instance = this;
  // Starting from its own place keeps FixedUpdate from walking the fighter off before the first
  // drag.
  _target = Clamp(transform->position());
}

// The tokens are kept so that OnDisable takes off exactly these handlers; without that, each new
// enable would add a second set and count a death twice.
void ArenaFighter::OnEnable() {
  if (SpellCollector* c = collector.get())
    _changeToken = c->OnWeaponChange.Add([this](WeaponBase* w) { OnWeaponChange(w); });
  if (Damageable* d = damageable.get()) _deathToken = d->OnDeath.Add([this] { OnDeath(); });
}

void ArenaFighter::OnDisable() {
  if (SpellCollector* c = collector.get()) c->OnWeaponChange.Remove(_changeToken);
  if (Damageable* d = damageable.get()) d->OnDeath.Remove(_deathToken);
}

// Meets the pointer's ray with the plane y = 0. From a height of 10 with a direction y of -0.5, t
// is 20. Rays that are level or point upwards are refused, which also keeps the division away from
// zero; `out` is then left as it was.
bool ArenaFighter::GroundPoint(Vector3& out) const {
  Camera* cam = Camera::main();
  if (!cam) return false;
  const Ray ray = cam->ScreenPointToRay(Input::mousePosition());
  if (!(ray.direction.y < -1e-4f)) return false;
  const float t = -ray.origin.y / ray.direction.y;
  out = ray.origin + ray.direction * t;
  return true;
}

// The bounds are two-dimensional, so their y limits the world's z.
Vector3 ArenaFighter::Clamp(Vector3 p) const {
  p.x = Mathf::Clamp(p.x, boundsMin.x, boundsMax.x);
  p.z = Mathf::Clamp(p.z, boundsMin.y, boundsMax.y);
  p.y = 0.f;
  return p;
}

// The drag is relative, so the fighter doesn't jump to the finger: pressed at x 2 with the fighter
// at x 0, a move to x 3 gives a target of x 1. A press that misses the ground starts no drag, and
// releasing keeps the last target.
void ArenaFighter::Update() {
  Vector3 g;
  if (Input::GetMouseButtonDown(0) && GroundPoint(g)) {
    _dragging = true;
    _pressGround = g;
    _pressPos = rb ? rb->position() : transform->position();
  }
  if (!Input::GetMouseButton(0)) _dragging = false;
  if (_dragging && GroundPoint(g)) _target = Clamp(_pressPos + Flat(g - _pressGround));
}

void ArenaFighter::FixedUpdate() {
  const Vector3 at = rb ? rb->position() : transform->position();
  const Vector3 next = Vector3::MoveTowards(at, _target, maxSpeed * Time::fixedDeltaTime);
  if (Rigidbody* body = rb.get())
    body->MovePosition(next);
  else
    transform->SetPosition(next);
}

void ArenaFighter::Collect(PickupType type) {
  if (SpellCollector* c = collector.get()) {
    c->TakePickup(type);
    Craft();
  }
}

// Looks for the longest usable recipe whose elements equal the newest pickups, in any order. With
// A, B, C queued, C + B matches the last two, while A + B doesn't.
void ArenaFighter::Craft() {
  SpellCollector* c = collector.get();
  const SpellsConfig* config = c ? c->_config.get() : nullptr;
  if (!c || !config) return;
  const std::vector<PickupType>& queue = c->_spells;
  const SpellData* best = nullptr;
  std::size_t bestLength = 1;  // one-element recipes are the start spells
  for (int i = 0; i < static_cast<int>(config->Spells().size()); ++i) {
    const SpellData& s = config->Spells()[static_cast<std::size_t>(i)];
    if (!config->IsUsable(i) || !s.Data()) continue;
    std::vector<PickupType> wants;
    for (const SpellCraft& k : s.Data()->Craft())
      if (auto e = k.GetBasicElements(*config)) wants.insert(wants.end(), e->begin(), e->end());
    // Among recipes of equal length the first in the config wins. The second test also keeps the
    // iterator below from stepping back past the queue's start.
    if (wants.size() <= bestLength || wants.size() > queue.size()) continue;
    std::vector<PickupType> newest(queue.end() - static_cast<std::ptrdiff_t>(wants.size()),
                                   queue.end());
    // Sorting both sides makes the order irrelevant but still counts repeats, so A + A needs two A
    // pickups.
    std::sort(wants.begin(), wants.end());
    std::sort(newest.begin(), newest.end());
    if (wants != newest) continue;
    best = &s;
    bestLength = wants.size();
  }
  if (!best) return;
  c->SelectSpell(*best);
  if (best->IsActivateSpell()) c->InvokeActivatedSpell();
}

void ArenaFighter::OnWeaponChange(WeaponBase* weapon) {
  SpellCollector* c = collector.get();
  if (weapon && c && !c->IsUsing()) c->StartUse();
}

void ArenaFighter::OnDeath() {
  ++_downs;
  StartCoroutine(Respawn());
}

Routine ArenaFighter::Respawn() {
  co_await WaitForSeconds{respawnDelay};
  // Fetched again after the wait, since the damageable may have gone in the meantime.
  if (Damageable* d = damageable.get()) d->ResetHP();
}

void ArenaAimer::Update() {
  Damageable* self = owner.get();
  if (!self) return;
  const Vector3 at = transform->position();
  const DamageableList enemies = Damageable::GetAllEnemysOfTeam(self->CurrentTeam());
  Damageable* near = TransformExtensions::FindClosed(
      enemies, at, [](const Damageable* d) { return !d->IsAlive(); });
  if (!near) return;
  const Vector3 d = Flat(near->transform->position() - at).normalized();
  // An enemy straight above or below gives no heading to turn to, so the current rotation stays.
  if (d == Vector3::zero) return;
  transform->SetRotation(Quaternion::RotateTowards(
      transform->rotation(), Quaternion::LookRotation(d), turnSpeed * Time::deltaTime));
}

// ---- director ---------------------------------------------------------------------------------

void ArenaDirector::Awake() { Instance = this; }

void ArenaDirector::Start() {
  for (std::size_t k = 0; k < pickups.size(); ++k) StartCoroutine(PlacePickup(k, 0.f));
  _nextWaveAt = Time::timeSinceLevelLoad + firstWave;
}

void ArenaDirector::OnDestroy() {
  // A newer director may already have taken Instance in its Awake; only the current holder clears
  // it.
  if (Instance.get() == this) Instance = nullptr;
}

int ArenaDirector::Alive() const {
  int n = 0;
  for (const Ref<ArenaEnemy>& e : _enemies)
    if (ArenaEnemy* a = e.get(); a && a->damageable && a->damageable->IsAlive()) ++n;
  return n;
}

Vector3 ArenaDirector::RandomFloorPoint(float margin) const {
  return {Random::Range(floorMin.x + margin, floorMax.x - margin), 0.f,
          Random::Range(floorMin.y + margin, floorMax.y - margin)};
}

// `_nextWaveAt - waveInterval` is the moment the current wave began. With an interval of 20, a
// wave begun at 30 and cleared by 33 is followed at 35, otherwise at 50. The `_wave > 0` test
// keeps the empty floor before the first wave from counting as cleared.
void ArenaDirector::Update() {
  if (!spawnWaves) return;
  const float now = Time::timeSinceLevelLoad;
  // The next wave on time, or a short breather after the last enemy fell.
  if (now >= _nextWaveAt || (_wave > 0 && Alive() == 0 && now >= _nextWaveAt - waveInterval + 5.f))
    NextWave();
}

void ArenaDirector::NextWave() {
  ++_wave;
  _nextWaveAt = Time::timeSinceLevelLoad + waveInterval;
  // Wave 3 brings 5 grunts and 1 brute; with the default caps the numbers stop growing at wave 12,
  // with 14 and 4.
  const int grunts = std::min(2 + _wave, maxGrunts), brutes = std::min(_wave / 3, maxBrutes);
  for (int i = 0; i < grunts + brutes; ++i) {
    // Mostly from the far edge, some from the sides.
    Vector3 p;
    // 0 and 1 pick the far edge, 2 the low-x side, 3 the high-x side. The sides use only z from 0
    // upwards, the far half of the default floor.
    const int side = Random::Range(0, 4);
    if (side < 2)
      p = {Random::Range(floorMin.x + 0.5f, floorMax.x - 0.5f), 0.f, floorMax.y - 0.6f};
    else
      p = {side == 2 ? floorMin.x + 0.6f : floorMax.x - 0.6f, 0.f,
           Random::Range(0.f, floorMax.y - 0.6f)};
    Spawn(i < grunts ? grunt.get() : brute.get(), p);
  }
}

ArenaEnemy* ArenaDirector::Spawn(ArenaEnemy* kind, const Vector3& p) {
  ArenaEnemy* original = kind ? kind : grunt.get();
  if (!original) return nullptr;
  ArenaEnemy* e = Instantiate(original, p, Quaternion::identity);
  if (!e) return nullptr;
  // Dropping references to destroyed enemies here keeps the list from growing wave after wave.
  std::erase_if(_enemies, [](const Ref<ArenaEnemy>& r) { return !r; });
  _enemies.emplace_back(e);
  return e;
}

void ArenaDirector::OnEnemyDied(ArenaEnemy*) { ++_kills; }

// Tries a limited number of places, so a crowded floor can't hold the loop forever: after eight
// refusals the ninth point is taken as it comes.
Routine ArenaDirector::PlacePickup(std::size_t kind, float delay) {
  if (delay > 0.f) co_await WaitForSeconds{delay};
  SpellPickup* original = kind < pickups.size() ? pickups[kind].get() : nullptr;
  if (!original) co_return;
  Vector3 p = RandomFloorPoint(1.2f);
  // Not under the fighter, nor on top of another pickup.
  for (int tries = 0; tries < 8; ++tries) {
    bool clear = true;
    if (ArenaFighter* f = ArenaFighter::Instance.get())
      clear = Vector3::Distance(Flat(f->transform->position()), p) > 3.f;
    for (const Ref<SpellPickup>& other : _live)
      if (other && Vector3::Distance(Flat(other->transform->position()), p) < 2.f) clear = false;
    if (clear) break;
    p = RandomFloorPoint(1.2f);
  }
  SpellPickup* s = Instantiate(original, p, Quaternion::identity);
  if (!s) co_return;
  // The slot travels with the instance, so OnPickupTaken knows which template to bring back.
  s->kind = kind;
  std::erase_if(_live, [](const Ref<SpellPickup>& r) { return !r; });
  _live.emplace_back(s);
}

void ArenaDirector::OnPickupTaken(SpellPickup* p) {
  std::erase_if(_live, [p](const Ref<SpellPickup>& r) { return !r || r.get() == p; });
  // `kind` is copied into the routine, which can therefore outlast the pickup.
  StartCoroutine(PlacePickup(p->kind, pickupRespawn));
}

// ---- pickups ----------------------------------------------------------------------------------

void SpellPickup::FixedUpdate() {
  ArenaFighter* f = ArenaFighter::Instance.get();
  if (_taken || !f) return;
  const Vector3 d = Flat(f->transform->position() - transform->position());
  if (d.sqrMagnitude() > radius * radius) return;
  // Set before anything else, so a further physics step can't hand the element over twice.
  _taken = true;
  f->Collect(type);
  if (ArenaDirector* director = ArenaDirector::Instance.get()) director->OnPickupTaken(this);
  Object::Destroy(gameObject);
}

void SpellPickup::Update() {
  Transform* m = model.get();
  if (!m) return;
  const float t = Time::time;
  // Bobs between 0.55 and 0.85 high and makes a full turn every four seconds.
  m->SetLocalPosition({0.f, 0.7f + 0.15f * std::sin(t * 3.f), 0.f});
  m->SetLocalRotation(Quaternion::Euler(0.f, std::fmod(t * 90.f, 360.f), 0.f));
}

// ---- enemies ----------------------------------------------------------------------------------

void ArenaEnemy::Awake() {
  // References set in data win; only empty ones are looked up on the same object.
  if (!damageable) damageable = GetComponent<Damageable>();
  if (!rb) rb = GetComponent<Rigidbody>();
  if (!push) push = GetComponent<RepulsionDamagableEffect>();
}

void ArenaEnemy::OnEnable() {
  if (Damageable* d = damageable.get()) _deathToken = d->OnDeath.Add([this] { OnDeath(); });
}

void ArenaEnemy::OnDisable() {
  if (Damageable* d = damageable.get()) d->OnDeath.Remove(_deathToken);
}

void ArenaEnemy::FixedUpdate() {
  Rigidbody* body = rb.get();
  ArenaFighter* f = ArenaFighter::Instance.get();
  // With a speed of 1.6 and a step of 0.02 s, the acceleration below is 80, which adds 1.6 over
  // that step.
  if (!body || !f || !walking || !damageable || !damageable->IsAlive()) return;
  const Vector3 d = Flat(f->transform->position() - body->position()).normalized();
  // The push effect sets the velocity each step; the walk rides on top as an acceleration
  // that adds `speed` over the step.
  if (push)
    body->AddForce(d * (speed / Time::fixedDeltaTime), ForceMode::Acceleration);
  else
    body->SetVelocity(d * speed);
}

void ArenaEnemy::OnCollisionEnter(const Collision& collision) {
  GameObject* other = collision.gameObject.get();
  if (!other || !other->GetComponent<ArenaFighter>() || !push) return;
  const Vector3 away = Flat(transform->position() - other->transform->position()).normalized();
  push->AddPunchForce(away * bounce);
}

// The burst and the kill count come first, while the enemy still exists to give its position.
void ArenaEnemy::OnDeath() {
  if (GameObject* fx = deathTemplate.get())
    Instantiate(fx, transform->position(), Quaternion::identity);
  if (ArenaDirector* director = ArenaDirector::Instance.get()) director->OnEnemyDied(this);
  Object::Destroy(gameObject);
}

void DamageableBar::Start() {
  // The full scale is kept because LateUpdate multiplies it by the ratio; using the current scale
  // would shrink the bar again at each change.
  if (Transform* f = fill.get()) _scale = f->localScale();
}

void DamageableBar::LateUpdate() {
  Damageable* d = damageable.get();
  Transform* f = fill.get();
  if (!d || !f) return;
  // At least 1, so a maximum of zero can't divide by zero. `_shown` starts at -1, outside the
  // ratio's range, so the first pass draws the bar.
  const float max = static_cast<float>(std::max(d->MAXHp(), 1));
  const float ratio = Mathf::Clamp01(static_cast<float>(d->HP()) / max);
  if (ratio == _shown) return;
  _shown = ratio;
  f->SetLocalScale({_scale.x * ratio, _scale.y, _scale.z});
  const Vector3 p = f->localPosition();
  // Scaling works about the centre, so the bar moves left by half the lost width to hold its left
  // end. With width 2 and ratio 0.25 it sits at -0.75 and spans -1 to -0.5.
  f->SetLocalPosition({-(1.f - ratio) * width * 0.5f, p.y, p.z});
}

// ---- overlay ----------------------------------------------------------------------------------

void ArenaOverlay::Awake() {
  if (!Gui::showOverlay) gameObject->SetActive(false);
}

void ArenaOverlay::Update() {
  if (Text* t = label.get()) t->text = Describe();
}

// Works without a scene's fighter or director: their parts are left out, while both weapon lines
// remain and read "none".
std::string ArenaOverlay::Describe() {
  std::string out = "Queue:";
  ArenaFighter* f = ArenaFighter::Instance.get();
  SpellCollector* c = f ? f->collector.get() : nullptr;
  if (c) {
    if (c->_spells.empty()) out += " (empty)";
    for (PickupType t : c->_spells) out += std::string(" ") + PickupTypeName(t);
  }
  const auto weaponLine = [](const char* title, WeaponBase* w) {
    std::string line = std::string("\n") + title + ": ";
    if (!w) return line + "none";
    line += w->AttachedSpell().Name() + " (" + w->GetClass()->name + ")";
    line += w->AttachedSpell().IsInfinityAmmo() ? ", ammo ∞"
                                                : ", ammo " + std::to_string(w->BulletCount());
    return line;
  };
  out += weaponLine("Weapon", c ? c->SelectedWeaponBase() : nullptr);
  out += weaponLine("Extra", c ? c->ActivatedWeapon() : nullptr);
  if (ArenaDirector* d = ArenaDirector::Instance.get())
    out += "\nWave " + std::to_string(d->Wave()) + " · kills " + std::to_string(d->Kills()) +
           " · alive " + std::to_string(d->Alive());
  if (f && f->damageable)
    out += "\nHP " + std::to_string(f->damageable->HP()) + "/" +
           std::to_string(f->damageable->MAXHp()) + " · downs " + std::to_string(f->Downs());
  return out;
}

}  // namespace aegis
