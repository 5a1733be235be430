// The bot guards the civilians the way a careful player would: it predicts where each
// unreflected bullet that would hit a living civilian crosses a guard line in front of them
// (also the bullets a burst gun has yet to fire), then plans the shield's moves so that it
// meets as many of them as it can reach in time. Of the guard depths that save equally many, it
// prefers one whose mirrored bounces fly into enemies, then the one with the most time to spare.
// The human-like mode plans the same way on what a person could know: bullets seen late, a
// finger of limited speed and crossing points misjudged a little.
#include "devtools/Bot.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "combat/BulletProjectile.h"
#include "combat/CivilHuman.h"
#include "combat/Game.h"
#include "combat/Gun.h"
#include "combat/UnitEnemy.h"
#include "control/PlayerMovement.h"
#include "game/GameLogic.h"
#include "game/Params.h"
#include "platform/core/PlayerLoop.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "ui/PopupTapper.h"
#include "world/Triggers.h"

namespace aegis {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
// From a pointer move to the first physics step that uses it: the next frame's input phase,
// then up to one physics step.
constexpr float kLatency = 0.05f;
// Share of the shield's speed the plan counts on: it accelerates at once, but stops short of
// its target by up to the law's arrival tolerance and then creeps.
constexpr float kSpeedShare = 0.85f;
// How much of the shield's reach (half-width plus bullet radius) the plan gives away to that
// arrival tolerance and to bullets that graze a corner.
constexpr float kEdgeMargin = 0.22f;
constexpr int kGuardLines = 7;        // candidate depths across the yard
constexpr float kYardProbe = 9.f;     // how far the yard's walls are looked for
constexpr float kBurstSlack = 0.15f;  // s a predicted bullet may be late before it is dropped

struct Box2 {  // flat box over x and z
  float x0 = 0, x1 = 0, z0 = 0, z1 = 0;
  bool empty() const { return x1 < x0; }
};

// Union of the flat bounds of the solid colliders among `colliders` (those of an object and its
// children), grown by `grow`.
Box2 SolidBounds(GameObject* go, const std::vector<Ref<Collider>>& colliders, float grow) {
  Box2 b{kInf, -kInf, kInf, -kInf};
  for (const Ref<Collider>& entry : colliders) {
    Collider* c = entry.get();
    if (!c || c->isTrigger()) continue;
    const Bounds w = c->bounds();
    if (w.extents == Vector3::zero) continue;
    b.x0 = std::min(b.x0, w.min().x);
    b.x1 = std::max(b.x1, w.max().x);
    b.z0 = std::min(b.z0, w.min().z);
    b.z1 = std::max(b.z1, w.max().z);
  }
  if (b.empty()) {  // no collider: a person-sized box around the object
    const Vector3 p = go->transform->position();
    b = {p.x - 0.45f, p.x + 0.45f, p.z - 0.3f, p.z + 0.3f};
  }
  b.x0 -= grow;
  b.x1 += grow;
  b.z0 -= grow;
  b.z1 += grow;
  return b;
}

// First time t ≥ 0 at which p + v·t is inside `b` (flat), or infinity.
float EntryTime(Vector3 p, Vector3 v, const Box2& b) {
  float lo = 0.f, hi = kInf;
  auto slab = [&](float p0, float v0, float a, float c) {
    if (std::fabs(v0) < 1e-6f) return p0 >= a && p0 <= c;
    float t0 = (a - p0) / v0, t1 = (c - p0) / v0;
    if (t0 > t1) std::swap(t0, t1);
    lo = std::max(lo, t0);
    hi = std::min(hi, t1);
    return lo <= hi;
  };
  if (!slab(p.x, v.x, b.x0, b.x1) || !slab(p.z, v.z, b.z0, b.z1)) return kInf;
  return lo;
}

// A bullet's flat flight: at time `delay` from now it is at `p` and moves at `v` (units/s).
// Seen bullets have no delay; those a gun has yet to fire have one.
struct Flight {
  Vector3 p, v;
  float delay = 0.f;
  float hitTime = kInf;  // from now, when it would reach a living civilian
  float err = 0.f;       // world x added to where the bot thinks it crosses a line
};

// A volley in progress: the bullets its gun still owes, at their expected times.
struct Volley {
  Ref<Gun> gun;
  Vector3 origin;            // the muzzle at the order
  Vector3 direction;         // flat, of the first bullet seen
  std::vector<float> dueAt;  // game times
  std::vector<float> speed;  // flat units/s of each owed bullet
};

// When the human-like mode first saw a bullet (real time) and how it misjudges it.
struct Sighting {
  float at = 0.f;
  float errPx = 0.f;
};

struct Yard {
  Ref<PlayerMovement> of;                              // the shield it was probed for
  float x0 = -kInf, x1 = kInf, z0 = -kInf, z1 = kInf;  // where the shield's centre can go
};

struct Plan {
  int saved = 0, kills = 0;
  float slack = -kInf;  // s to spare on the first bullet met
  float x = 0.f, z = 0.f;
};

struct CachedBox {
  Box2 box;
  float at = -kInf;                      // game time it was taken
  std::vector<Ref<Collider>> colliders;  // a unit's colliders do not change; found once
  bool found = false;
};

struct BotState {
  int hook = -1;
  std::unordered_map<int, CachedBox> boxes;  // units' boxes by instance id, for this level
  const Scene* bulletScene = nullptr;        // the roots that hold a bullet, as of bulletStamp
  std::uint64_t bulletStamp = 0;
  std::vector<Ref<BulletProjectile>> bulletRoots;
  std::vector<Ref<Collider>> shieldColliders;  // of the shield of yard.of
  BotMode mode = BotMode::Play;
  bool holding = false;
  Vector2 pointer;
  std::unordered_set<int> seen;  // bullets already accounted for (instance ids)
  std::vector<Volley> volleys;
  Yard yard;
  float lastZ = kInf;                           // the guard depth chosen last
  std::unordered_map<int, Sighting> sightings;  // human-like mode: bullets by instance id
};

bool Human(const BotState& s) { return s.mode == BotMode::Human; }

float AimErrorPx() {
  // Triangular: small misses are common, a miss of the full bound rare.
  return (Random::Range(-1.f, 1.f) + Random::Range(-1.f, 1.f)) * 0.5f * HumanLimits::aimError;
}

// What the bot knows of the bullets in flight: all of them, or in the human-like mode those that
// appeared at least the reaction time ago. A bullet's misjudgement is drawn when it appears.
std::vector<BulletProjectile*> Perceived(BotState& s, std::vector<BulletProjectile*> all) {
  if (!Human(s)) return all;
  const float now = Time::unscaledTime;
  std::unordered_map<int, Sighting> kept;
  std::vector<BulletProjectile*> out;
  for (BulletProjectile* b : all) {
    const int id = b->GetInstanceID();
    const auto it = s.sightings.find(id);
    const Sighting seen = it != s.sightings.end() ? it->second : Sighting{now, AimErrorPx()};
    kept.emplace(id, seen);
    // The small allowance keeps a float clock summed frame by frame from losing a frame.
    if (now - seen.at >= HumanLimits::reaction - 1e-4f) out.push_back(b);
  }
  s.sightings = std::move(kept);
  return out;
}

float ErrPx(const BotState& s, int id) {
  const auto it = s.sightings.find(id);
  return it != s.sightings.end() ? it->second.errPx : 0.f;
}

// A unit's box, looked up again only now and then: units mostly stand still, and a rig has many
// colliders.
Box2 UnitBox(BotState& s, const UnitHolder& u, float radius, float now) {
  constexpr float kRefresh = 0.25f;  // s
  CachedBox& c = s.boxes[u.GetInstanceID()];
  if (!c.found) {
    for (Collider* col : u.gameObject->GetComponentsInChildren<Collider>())
      c.colliders.emplace_back(col);
    c.found = true;
  }
  if (!(now - c.at < kRefresh && now >= c.at)) {
    c.box = SolidBounds(u.gameObject, c.colliders, radius);
    c.at = now;
  }
  return c.box;
}

BotState& S() {
  static BotState s;
  return s;
}

// Guns create their bullets at the top of the scene: looking at the roots alone is much cheaper
// than a search of every object, and the roots holding a bullet are looked for again only when
// the scene's roots change.
std::vector<BulletProjectile*> Bullets(BotState& s) {
  std::vector<BulletProjectile*> out;
  Scene* scene = SceneManager::GetActiveScene();
  if (!scene) return out;
  if (scene != s.bulletScene || s.bulletStamp != detail::g_hierarchyStamp) {
    s.bulletRoots.clear();
    for (GameObject* go : scene->GetRootGameObjects())
      if (BulletProjectile* b = go->GetComponent<BulletProjectile>()) s.bulletRoots.emplace_back(b);
    s.bulletScene = scene;
    s.bulletStamp = detail::g_hierarchyStamp;
  }
  for (const Ref<BulletProjectile>& r : s.bulletRoots)
    if (BulletProjectile* b = r.get())
      if (b->gameObject->activeInHierarchy() && b->isActiveAndEnabled()) out.push_back(b);
  return out;
}

// Where the shield's drag law sends the shield for pointer `p` (mirrors PlayerMovement).
Vector3 DragTarget(const PlayerMovement& pm, const Camera& cam, Vector2 p) {
  const Params* params = Params::Instance.get();
  const Vector2 c = params ? (params->isBiggerDragSetupEnabled ? params->biggerDragSettings
                                                               : params->initDragSettings)
                           : Vector2{1.f, 2.37f};
  const Vector3 w = cam.ScreenPointToRay(p).GetPoint(static_cast<float>(pm.distCamToWorld));
  return {pm.prevPlayerPosition.x + (w.x - pm.prevMouseWorldPos.x) * c.x, 0.f,
          pm.prevPlayerPosition.z + (w.z - pm.prevMouseWorldPos.z) * c.y};
}

Vector3 Flat(Vector3 v) { return {v.x, 0.f, v.z}; }

constexpr float kZoneClearance = 0.4f;  // m kept from a fail zone

// The walls around the shield, found once per shield by rays from its centre.
void ProbeYard(PlayerMovement& pm, const Box2& shield, BotState& s) {
  s.yard = {};
  s.yard.of = &pm;
  const Vector3 c{(shield.x0 + shield.x1) * 0.5f, 0.f, (shield.z0 + shield.z1) * 0.5f};
  // At the height of the shield's middle: above curbs, into the walls that hold it.
  const Collider* own = pm.GetComponent<Collider>();
  const float height = own ? own->bounds().center.y : pm.transform->position().y + 0.85f;
  const Vector3 from{c.x, height, c.z};
  const float hw = (shield.x1 - shield.x0) * 0.5f, hd = (shield.z1 - shield.z0) * 0.5f;
  RaycastHit hits[16];
  auto wall = [&](Vector3 dir) {
    const int n = Physics::RaycastNonAlloc(from, dir, hits, kYardProbe, Physics::AllLayers,
                                           QueryTriggerInteraction::Collide);
    float best = kYardProbe;
    for (int i = 0; i < n; ++i) {
      Collider* col = hits[i].collider.get();
      if (!col || col->gameObject == pm.gameObject) continue;
      // A fail zone is a wall to a player who sees it, one he keeps a step away from, since a
      // drag overshoots where a wall would stop it; other triggers are not walls.
      if (col->isTrigger()) {
        if (!col->GetComponent<GameOverTrigger>()) continue;
        best = std::min(best, std::max(0.f, hits[i].distance - kZoneClearance));
        continue;
      }
      if (col->GetComponentInParent<BulletTarget>()) continue;  // a unit, not a wall
      best = std::min(best, hits[i].distance);
    }
    return best;
  };
  const float margin = 0.05f;
  s.yard.x0 = c.x - wall(Vector3{-1, 0, 0}) + hw + margin;
  s.yard.x1 = c.x + wall(Vector3{1, 0, 0}) - hw - margin;
  s.yard.z0 = c.z - wall(Vector3{0, 0, -1}) + hd + margin;
  s.yard.z1 = c.z + wall(Vector3{0, 0, 1}) - hd - margin;
  if (s.yard.x0 > s.yard.x1) s.yard.x0 = s.yard.x1 = c.x;
  if (s.yard.z0 > s.yard.z1) s.yard.z0 = s.yard.z1 = c.z;
}

Gun* GunOf(const Vector3& at, const std::vector<Gun*>& guns, float within) {
  Gun* best = nullptr;
  float bestD = within;
  for (Gun* g : guns) {
    const Transform* m = g->bulletSpawnPosTrans ? g->bulletSpawnPosTrans.get() : g->transform;
    const float d = Vector3::Distance(Flat(m->position()), Flat(at));
    if (d < bestD) {
      bestD = d;
      best = g;
    }
  }
  return best;
}

// Bookkeeping of volleys: a new bullet either is one its gun owed, or starts a volley whose
// other patterns are then expected at their delays along the same line.
void TrackVolleys(BotState& s, const std::vector<BulletProjectile*>& bullets, float now) {
  std::vector<Gun*> guns;  // gathered when a new bullet needs one
  auto gather = [&guns] {
    if (!guns.empty()) return;
    for (const Ref<UnitEnemy>& e : UnitEnemy::AllEnemy())
      if (e)
        for (const Ref<Gun>& g : e->guns)
          if (g && g->gameObject->activeInHierarchy()) guns.push_back(g.get());
  };
  std::unordered_set<int> seen;
  for (BulletProjectile* b : bullets) {
    const int id = b->GetInstanceID();
    seen.insert(id);
    if (s.seen.count(id)) continue;
    const MoveInDirection* m = b->moveInDirection.get();
    if (!m || m->isInversed || m->moveSpeed <= 0.f) continue;
    const Vector3 v = Flat(m->moveDir) * m->moveSpeed;
    const float speed = v.magnitude();
    if (speed < 1e-3f) continue;
    gather();
    Gun* gun = GunOf(b->transform->position(), guns, 1.2f);
    if (!gun) continue;
    auto open = std::find_if(s.volleys.begin(), s.volleys.end(),
                             [&](const Volley& vo) { return vo.gun.get() == gun; });
    if (open != s.volleys.end() && !open->dueAt.empty()) {
      // One it owed: drop the expectation nearest in time.
      std::size_t k = 0;
      for (std::size_t i = 1; i < open->dueAt.size(); ++i)
        if (std::fabs(open->dueAt[i] - now) < std::fabs(open->dueAt[k] - now)) k = i;
      open->dueAt.erase(open->dueAt.begin() + static_cast<long>(k));
      open->speed.erase(open->speed.begin() + static_cast<long>(k));
      continue;
    }
    if (!gun->_wInfo || gun->bulletsPerShot.size() < 2) continue;
    const Transform* muzzle =
        gun->bulletSpawnPosTrans ? gun->bulletSpawnPosTrans.get() : gun->transform;
    const Vector3 origin = Flat(muzzle->position());
    const float age = Vector3::Distance(Flat(b->transform->position()), origin) / speed;
    float first = kInf;
    for (const BulletPattern* p : gun->bulletsPerShot) first = std::min(first, p->shootDelay);
    Volley vo;
    vo.gun = gun;
    vo.origin = origin;
    vo.direction = v / speed;
    const float flatShare = speed / m->moveSpeed;  // a direction with a vertical part is slower
    bool skippedFirst = false;
    for (const BulletPattern* p : gun->bulletsPerShot) {
      if (!skippedFirst && p->shootDelay == first) {
        skippedFirst = true;  // that one is this bullet
        continue;
      }
      vo.dueAt.push_back(now - age + (p->shootDelay - first));
      vo.speed.push_back(p->moveSpeed * flatShare);
    }
    if (open != s.volleys.end())
      *open = std::move(vo);
    else
      s.volleys.push_back(std::move(vo));
  }
  s.seen = std::move(seen);
  // A gun that went away (its enemy died) fires nothing more; late bullets are not coming.
  for (Volley& vo : s.volleys) {
    if (!vo.gun || !vo.gun->gameObject->activeInHierarchy()) vo.dueAt.clear();
    for (std::size_t i = vo.dueAt.size(); i-- > 0;)
      if (vo.dueAt[i] < now - kBurstSlack) {
        vo.dueAt.erase(vo.dueAt.begin() + static_cast<long>(i));
        vo.speed.erase(vo.speed.begin() + static_cast<long>(i));
      }
  }
  std::erase_if(s.volleys, [](const Volley& vo) { return vo.dueAt.empty(); });
}

// Every flight, seen or owed, that would reach a living civilian, with the time it would.
// `pxToWorld` turns a misjudgement in pixels into world x.
std::vector<Flight> Threats(const BotState& s, const std::vector<BulletProjectile*>& bullets,
                            const std::vector<Box2>& civilians, float now, float pxToWorld) {
  std::vector<Flight> out;
  auto add = [&](Flight f) {
    for (const Box2& c : civilians)
      f.hitTime = std::min(f.hitTime, f.delay + EntryTime(f.p, f.v, c));
    if (std::isfinite(f.hitTime)) out.push_back(f);
  };
  for (BulletProjectile* b : bullets) {
    const MoveInDirection* m = b->moveInDirection.get();
    if (!m || b->IsDestroingProcess || m->isInversed || m->moveSpeed <= 0.f) continue;
    add({Flat(b->transform->position()), Flat(m->moveDir) * m->moveSpeed, 0.f, kInf,
         ErrPx(s, b->GetInstanceID()) * pxToWorld});
  }
  for (const Volley& vo : s.volleys)
    for (std::size_t i = 0; i < vo.dueAt.size(); ++i)
      add({vo.origin, vo.direction * vo.speed[i], std::max(0.f, vo.dueAt[i] - now)});
  return out;
}

struct Meet {
  float t, x;    // when the flight reaches the guard line, and the shield x that meets it
  float lo, hi;  // shield centre x that still meet it
  const Flight* flight;
};

// The best plan with the shield's centre on depth `z`: which flights to meet, in time order,
// so that as many as possible are reachable one after another.
Plan PlanAt(float z, const std::vector<Flight>& threats, const Box2& shield, Vector3 shieldPos,
            float speed, const Yard& yard, const std::vector<Box2>& enemies, float radius) {
  Plan plan;
  plan.z = z;
  const float cx = (shield.x0 + shield.x1) * 0.5f - shieldPos.x;  // collider offset from pivot
  const float cz = (shield.z0 + shield.z1) * 0.5f - shieldPos.z;
  const float hw = (shield.x1 - shield.x0) * 0.5f, hd = (shield.z1 - shield.z0) * 0.5f;
  const float front = z + cz + hd;  // the face bullets touch first
  const float reach = std::max(0.05f, hw + radius - kEdgeMargin);
  const float start = kLatency + std::fabs(z - shieldPos.z) / speed;
  // Scratch kept between calls: the planner runs for every depth, every frame.
  static std::vector<Meet> meets;
  meets.clear();
  for (const Flight& f : threats) {
    if (f.v.z >= -1e-3f) continue;  // not crossing towards the civilians: no line meets it
    const float t = f.delay + std::max(0.f, (f.p.z - front) / -f.v.z);
    if (t >= f.hitTime) continue;  // reaches its civilian before this line
    const float x = f.p.x + f.v.x * (t - f.delay) - cx + f.err;
    const float lo = std::max(yard.x0, x - reach), hi = std::min(yard.x1, x + reach);
    if (lo > hi) continue;
    meets.push_back({t, x, lo, hi, &f});
  }
  std::sort(meets.begin(), meets.end(), [](const Meet& a, const Meet& b) { return a.t < b.t; });
  // Greedy in time order: keep a flight if it is still reachable after the ones kept before.
  static std::vector<const Meet*> kept;
  kept.clear();
  float rlo = shieldPos.x, rhi = shieldPos.x, tPrev = start;
  for (const Meet& m : meets) {
    const float grow = speed * std::max(0.f, m.t - tPrev);
    const float lo = std::max(rlo - grow, m.lo), hi = std::min(rhi + grow, m.hi);
    if (lo > hi) continue;
    kept.push_back(&m);
    rlo = lo;
    rhi = hi;
    tPrev = std::max(tPrev, m.t);
  }
  plan.saved = static_cast<int>(kept.size());
  if (kept.empty()) return plan;
  // Back from the last kept flight: where the shield may be at each one and still make the rest.
  float flo = kept.back()->lo, fhi = kept.back()->hi;
  for (std::size_t i = kept.size() - 1; i-- > 0;) {
    const float grow = speed * (kept[i + 1]->t - kept[i]->t);
    flo = std::max(kept[i]->lo, flo - grow);
    fhi = std::min(kept[i]->hi, fhi + grow);
  }
  const Meet& first = *kept.front();
  const float grow = speed * std::max(0.f, first.t - start);
  flo = std::max(flo, shieldPos.x - grow);
  fhi = std::min(fhi, shieldPos.x + grow);
  if (flo > fhi) flo = fhi = std::clamp(first.x, first.lo, first.hi);
  plan.x = std::clamp(first.x, flo, fhi);  // centred on the first bullet when the rest allow it
  plan.slack = first.t - start - std::fabs(plan.x - shieldPos.x) / speed;
  // Mirrored off the face (flattened), where does each kept bullet go?
  for (const Meet* m : kept) {
    const Flight& f = *m->flight;
    const Vector3 hit{m->x + cx, 0.f, front};
    const Vector3 back{f.v.x, 0.f, -f.v.z};
    for (const Box2& e : enemies)
      if (std::isfinite(EntryTime(hit, back, e))) {
        ++plan.kills;
        break;
      }
  }
  return plan;
}

bool Better(const Plan& a, const Plan& b) {
  if (a.saved != b.saved) return a.saved > b.saved;
  // Aiming the bounce is worth it only with time to spare.
  const int ka = a.slack >= 0.12f ? a.kills : 0, kb = b.slack >= 0.12f ? b.kills : 0;
  if (ka != kb) return ka > kb;
  const float sa = std::min(a.slack, 0.3f), sb = std::min(b.slack, 0.3f);
  if (std::fabs(sa - sb) > 0.02f) return sa > sb;
  return a.z < b.z;  // nearer the civilians: more time for the next volley
}

void Release(BotState& s) {
  if (s.holding) Input::SetScriptedPointer(s.pointer, false);
  s.holding = false;
}

// Puts the finger on its way to `to` (held or lifted); the human-like finger covers at most its
// speed's worth of pixels a frame, the plain bot's jumps. True once it is there.
bool MoveFinger(BotState& s, Vector2 to, bool held) {
  bool there = true;
  if (Human(s)) {
    const float step = HumanLimits::fingerSpeed * Time::unscaledDeltaTime;
    const Vector2 d = to - s.pointer;
    const float len = d.magnitude();
    there = len <= step;
    s.pointer = there ? to : s.pointer + d * (step / len);
  } else {
    s.pointer = to;
  }
  Input::SetScriptedPointer(s.pointer, held);
  return there;
}

// The pointer whose drag-law target is `want`, kept on the screen; false if the screen edge is
// in the way (the caller then lets go and grabs again).
bool Aim(const BotState& s, const PlayerMovement& pm, const Camera& cam, Vector3 want, Vector2& p) {
  p = s.pointer;
  for (int it = 0; it < 3; ++it) {
    const Vector3 t0 = DragTarget(pm, cam, p);
    const Vector3 tx = DragTarget(pm, cam, p + Vector2{1.f, 0.f});
    const Vector3 tz = DragTarget(pm, cam, p + Vector2{0.f, 1.f});
    const float a = tx.x - t0.x, b = tz.x - t0.x, c = tx.z - t0.z, d = tz.z - t0.z;
    const float det = a * d - b * c;
    if (std::fabs(det) < 1e-9f) break;
    const float ex = want.x - t0.x, ez = want.z - t0.z;
    if (std::fabs(ex) + std::fabs(ez) < 1e-3f) break;
    p.x += (d * ex - b * ez) / det;
    p.y += (a * ez - c * ex) / det;
  }
  const float w = static_cast<float>(Input::screenWidth());
  const float h = static_cast<float>(Input::screenHeight());
  const Vector2 inside{std::clamp(p.x, 0.f, w - 1.f), std::clamp(p.y, 0.f, h - 1.f)};
  const bool clamped = inside.x != p.x || inside.y != p.y;
  p = inside;
  if (clamped) {
    const Vector3 got = DragTarget(pm, cam, p);
    if (std::fabs(got.x - want.x) + std::fabs(got.z - want.z) > 0.3f) return false;
  }
  return true;
}

void Step() {
  BotState& s = S();
  GameLogic* logic = GameLogic::Instance.get();
  Game* director = Game::Instance.get();
  PlayerMovement* pm = director ? director->PlayerMovement() : nullptr;
  Camera* cam = Camera::main();
  if (s.mode == BotMode::Idle || !logic || !logic->IsPlaying() || !pm || !cam) {
    Release(s);
    s.volleys.clear();
    s.seen.clear();
    s.sightings.clear();
    return;
  }
  const Vector3 shieldPos = pm->rb ? pm->rb->position() : pm->transform->position();
  if (!s.holding || pm->prevInitClickPosition == Vector3::zero) {
    // Grab at the shield, as a finger would, and wait for the drag to begin.
    if (!s.holding) {
      const Vector3 sp = cam->WorldToScreenPoint(shieldPos);
      if (!MoveFinger(s, {sp.x, sp.y}, false)) return;  // lifted, on its way
      s.holding = true;
    }
    Input::SetScriptedPointer(s.pointer, true);
    return;
  }

  if (s.yard.of.get() != pm) {  // a new level: a new shield
    s.shieldColliders.clear();
    for (Collider* c : pm->GetComponentsInChildren<Collider>()) s.shieldColliders.emplace_back(c);
  }
  const Box2 shield = SolidBounds(pm->gameObject, s.shieldColliders, 0.f);
  if (s.yard.of.get() != pm) {
    ProbeYard(*pm, shield, s);
    s.lastZ = kInf;
    s.boxes.clear();
  }
  const float now = Time::time;
  const std::vector<BulletProjectile*> bullets = Perceived(s, Bullets(s));
  // A person sees only what has been fired: the bullets a burst gun still owes are no threat to
  // the human-like mode until they fly.
  if (!Human(s)) TrackVolleys(s, bullets, now);
  // World x per pixel of finger: the drag law is linear in the pointer.
  const float pxToWorld = std::fabs(DragTarget(*pm, *cam, s.pointer + Vector2{1.f, 0.f}).x -
                                    DragTarget(*pm, *cam, s.pointer).x);
  float radius = 0.18f;
  if (!bullets.empty())
    if (Collider* c = bullets.front()->GetComponent<Collider>()) radius = c->bounds().extents.x;
  std::vector<Box2> civilians, enemies;
  std::vector<UnitEnemy*> living;
  if (PlayerStats* stats = pm->playerStats.get())
    for (const Ref<CivilHuman>& c : stats->civilsHumans)
      if (c && c->unit && !c->unit->IsDead()) civilians.push_back(UnitBox(s, *c, radius, now));
  for (const Ref<UnitEnemy>& e : UnitEnemy::AllEnemy())
    if (e && e->unit() && !e->unit()->IsDead()) {
      living.push_back(e.get());
      enemies.push_back(UnitBox(s, *e, radius, now));
    }
  const std::vector<Flight> threats = Threats(s, bullets, civilians, now, pxToWorld);

  float speed = pm->forceVelocity * kSpeedShare;
  if (Human(s)) speed = std::min(speed, HumanLimits::fingerSpeed * pxToWorld);
  const Yard& y = s.yard;
  Plan best;
  bool any = false;
  for (int i = 0; i < kGuardLines; ++i) {
    const float z = kGuardLines == 1 ? y.z0 : y.z0 + (y.z1 - y.z0) * i / (kGuardLines - 1);
    Plan p = PlanAt(z, threats, shield, shieldPos, speed, y, enemies, radius);
    if (std::fabs(z - s.lastZ) < 0.01f) p.slack += 0.03f;  // keep to a depth once chosen
    if (!any || Better(p, best)) best = p;
    any = true;
  }
  Vector3 want;
  if (best.saved > 0) {
    want = {best.x, 0.f, best.z};
    s.lastZ = best.z;
  } else {
    // Nothing to meet: wait at the back line, midway between the lines the enemies could fire.
    const float z = y.z0;
    const float front = z + (shield.z1 - shield.z0) * 0.5f;
    float lo = kInf, hi = -kInf;
    for (UnitEnemy* e : living) {
      const Vector3 g = e->transform->position();
      for (const Box2& c : civilians) {
        const float cxm = (c.x0 + c.x1) * 0.5f, czm = (c.z0 + c.z1) * 0.5f;
        if (std::fabs(g.z - czm) < 1e-3f) continue;
        const float x = g.x + (cxm - g.x) * (g.z - front) / (g.z - czm);
        lo = std::min(lo, x);
        hi = std::max(hi, x);
      }
    }
    const float x = std::isfinite(lo) ? (lo + hi) * 0.5f : shieldPos.x;
    want = {std::clamp(x, y.x0, y.x1), 0.f, z};
    s.lastZ = kInf;
  }
  Vector2 aim;
  if (Aim(s, *pm, *cam, want, aim)) {
    MoveFinger(s, aim, true);
  } else {
    if (!Human(s)) s.pointer = aim;  // a plain bot's finger jumps to the edge before it lifts
    Release(s);                      // grabbed again next frame
  }
}

}  // namespace

void Bot::Enable(BotMode mode) {
  BotState& s = S();
  s.mode = mode;
  PopupTapper::Enable(0.5f);
  // After the tapper's hook: while a level plays, the bot's pointer wins.
  if (s.hook < 0) s.hook = PlayerLoop::AddHook(LoopPhase::PreLateUpdate, [](float) { Step(); });
}

void Bot::Disable() {
  BotState& s = S();
  if (s.hook >= 0) PlayerLoop::RemoveHook(s.hook);
  Release(s);
  s = BotState{};
  PopupTapper::Disable();
}

bool Bot::enabled() { return S().hook >= 0; }

}  // namespace aegis
