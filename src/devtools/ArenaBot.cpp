#include "devtools/ArenaBot.h"

#include <array>

#include "arena/ArenaDirector.h"
#include "arena/ArenaFighter.h"
#include "platform/core/PlayerLoop.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"

namespace aegis {
namespace {

// Each pickup crafts with the ones before it: Water (the water bolt), Water (cascade), Fire
// (steam), Fire (laser), Fire (firestorm, a meteor), Lighting (chain lightning), Lighting (air
// strike), Water (pulse), then around again.
constexpr std::array<PickupType, 8> kPlan = {
    PickupType::Water, PickupType::Water,    PickupType::Fire,     PickupType::Fire,
    PickupType::Fire,  PickupType::Lighting, PickupType::Lighting, PickupType::Water};
constexpr float kPause = 3.5f;     // s after a pickup before going for the next one
constexpr float kTooClose = 2.4f;  // an enemy this near is stepped away from
constexpr float kStepAway = 3.f;

struct State {
  int hook = -1;
  bool holding = false;
  std::size_t step = 0;
  Ref<SpellPickup> heading;  // the pickup it is walking to
  float waitUntil = 0.f;
};

State& S() {
  static State s;
  return s;
}

Vector3 Flat(Vector3 v) { return {v.x, 0.f, v.z}; }

void Release(State& s) {
  if (s.holding) Input::SetScriptedPointer(Vector2(Input::mousePosition()), false);
  s.holding = false;
}

void Step() {
  State& s = S();
  ArenaFighter* f = ArenaFighter::Instance.get();
  ArenaDirector* director = ArenaDirector::Instance.get();
  Camera* cam = Camera::main();
  if (!f || !director || !cam) {
    Release(s);
    return;
  }
  const Vector3 at = Flat(f->transform->position());
  if (!s.holding) {  // grab the fighter where it stands
    const Vector3 sp = cam->WorldToScreenPoint(at);
    Input::SetScriptedPointer({sp.x, sp.y}, true);
    s.holding = true;
    return;
  }
  // The pickup it was heading for is gone: taken (by the fighter, the only taker).
  if (s.heading.IsExpired()) {
    s.heading = nullptr;
    s.step = (s.step + 1) % kPlan.size();
    s.waitUntil = Time::timeSinceLevelLoad + kPause;
  }
  Vector3 want = at;
  if (Time::timeSinceLevelLoad >= s.waitUntil && !s.heading) {
    for (const Ref<SpellPickup>& p : director->LivePickups())
      if (p && p->type == kPlan[s.step]) s.heading = p;
  }
  if (SpellPickup* p = s.heading.get()) want = Flat(p->transform->position());
  // Away from the nearest enemy that is too close, whatever the plan.
  const DamageableList enemies = Damageable::GetAllEnemysOfTeam(Team::Player);
  Vector3 away;
  for (Damageable* e : enemies) {
    if (!e->IsAlive()) continue;
    const Vector3 d = at - Flat(e->transform->position());
    const float m = d.magnitude();
    if (m < kTooClose && m > 1e-4f) away += d / (m * m);
  }
  if (away != Vector3::zero) want = at + away.normalized() * kStepAway;
  want.x = Mathf::Clamp(want.x, f->boundsMin.x, f->boundsMax.x);
  want.z = Mathf::Clamp(want.z, f->boundsMin.y, f->boundsMax.y);
  // The drag follows the finger's movement since the press, which was on the fighter's own
  // spot on the floor: the finger goes where the fighter should stand.
  const Vector3 sp = cam->WorldToScreenPoint(want);
  Input::SetScriptedPointer({sp.x, sp.y}, true);
}

}  // namespace

void ArenaBot::Enable() {
  State& s = S();
  if (s.hook < 0) s.hook = PlayerLoop::AddHook(LoopPhase::PreLateUpdate, [](float) { Step(); });
}

void ArenaBot::Disable() {
  State& s = S();
  if (s.hook >= 0) PlayerLoop::RemoveHook(s.hook);
  Release(s);
  s = State{};
}

bool ArenaBot::enabled() { return S().hook >= 0; }

}  // namespace aegis
