// The tween manager: one list of running tweens in creation order, walked once per frame (and
// once per physics step for the physics-step tweens). Killed tweens are unlinked at the end of
// a walk, never during one, so callbacks may kill or start tweens freely.
#include "platform/tween/Tween.h"

#include <cmath>
#include <limits>

#include "platform/core/CallbackGuard.h"
#include "platform/core/Engine.h"
#include "platform/core/PlayerLoop.h"
#include "platform/core/Time.h"
#include "platform/tween/Tweens.h"

namespace aegis {

namespace tween_detail {

namespace {

struct Slot {
  Core* core = nullptr;
  std::uint32_t generation = 1;  // handles start at 0, so a default handle never matches
};

struct Manager {
  std::vector<Core*> live;  // creation order; killed ones until the next compaction
  std::vector<Slot> slots;
  std::vector<std::uint32_t> freeSlots;
  int walking = 0;
  bool holes = false;
};

Manager& M() {
  static Manager m;
  return m;
}

bool TargetGone(const Core* c) { return c->hasTarget && !c->target.get(); }

// Invalidates the handle at once; the core itself goes at the next compaction.
void Unlink(Core* c) {
  Manager& m = M();
  c->killed = true;
  Slot& s = m.slots[c->slot];
  s.core = nullptr;
  ++s.generation;
  m.freeSlots.push_back(c->slot);
  m.holes = true;
}

void Compact() {
  Manager& m = M();
  if (!m.holes || m.walking) return;
  std::size_t w = 0;
  for (std::size_t r = 0; r < m.live.size(); ++r) {
    Core* c = m.live[r];
    if (c->killed)
      c->Release();
    else
      m.live[w++] = c;
  }
  m.live.resize(w);
  m.holes = false;
}

// Drops a tween whose target died: nothing is written and no callback runs, since callbacks
// typically reach into the dead object.
void Drop(Core* c) { Unlink(c); }

float Progress(const Core* c, float e) {
  return (c->extraBits & kHasCurve) ? c->extras->curve->Evaluate(e) : Easing::Evaluate(c->ease, e);
}

// Runs one callback if it was set; `bit` says so without touching the extras.
void Call(Core* c, ExtraBits bit, std::function<void()> Extras::*fn) {
  if (c->extraBits & bit)
    GuardedCall("a tween callback", c->target.get(), [&] { (c->extras->*fn)(); });
}

float TotalTime(const Core* c) {
  return c->loops < 0 ? std::numeric_limits<float>::infinity()
                      : c->duration * static_cast<float>(c->loops);
}

// Writes the value at `position` seconds (inside the loops).
void ApplyAt(Core* c, float position) {
  int cycle = 0;
  float p = 1.f;
  if (c->duration > 0.f) {
    const float q = position / c->duration;
    cycle = static_cast<int>(q);
    p = q - static_cast<float>(cycle);
  }
  if (c->loopType == LoopType::Yoyo && (cycle & 1)) p = 1.f - p;
  c->Apply(Progress(c, p), c->loopType == LoopType::Incremental ? cycle : 0);
}

// The value where the tween ends: the end of the last cycle (of the current one when endless).
void ApplyEnd(Core* c) {
  int cycle = 0;
  if (c->loops < 0) {
    cycle = c->duration > 0.f ? static_cast<int>(c->position / c->duration) : 0;
  } else {
    cycle = c->loops - 1;
  }
  const float p = (c->loopType == LoopType::Yoyo && (cycle & 1)) ? 0.f : 1.f;
  c->Apply(Progress(c, p), c->loopType == LoopType::Incremental ? cycle : 0);
}

void Begin(Core* c) {
  c->started = true;
  c->position = 0.f;
  c->Begin();
  Call(c, kHasStart, &Extras::onStart);
}

void Finish(Core* c) {
  if (c->duration > 0.f && c->loops > 0) c->position = TotalTime(c);
  ApplyEnd(c);
  Call(c, kHasUpdate, &Extras::onUpdate);
  if (c->killed) return;
  Unlink(c);
  Call(c, kHasComplete, &Extras::onComplete);
  Call(c, kHasKill, &Extras::onKill);
}

// Everything but the common case of Step, kept out of line so the walk stays small.
[[gnu::noinline]] void StepSlow(Core* c, float dt) {
  if (TargetGone(c)) return Drop(c);
  if (!c->started) {
    c->position += dt;
    if (c->position < 0.f) return;  // still in its delay
    dt = c->position;               // the part of this step after the delay
    Begin(c);
    if (c->killed || c->paused) return;
  }
  c->position += dt;
  if (c->loops == 1 && c->position < c->duration) {
    c->Apply(Progress(c, c->position / c->duration), 0);
  } else if (c->duration <= 0.f || c->position >= TotalTime(c)) {
    return Finish(c);
  } else {
    ApplyAt(c, c->position);
  }
  Call(c, kHasUpdate, &Extras::onUpdate);
}

// The common case inline: started, one cycle, still running, eased by kind, nothing to call.
inline void Step(Core* c, float dt) {
  if (c->paused) return;
  const float position = c->position + dt;
  if (c->started && !(c->extraBits & (kHasCurve | kHasUpdate)) && c->loops == 1 &&
      position < c->duration && !TargetGone(c)) {
    c->position = position;
    c->Apply(Easing::Evaluate(c->ease, position / c->duration), 0);
    return;
  }
  StepSlow(c, dt);
}

void Walk(bool fixedStep, float scaled, float unscaled) {
  Manager& m = M();
  Compact();
  ++m.walking;
  // Tweens started during the walk run from the next one.
  const std::size_t n = m.live.size();
  for (std::size_t i = 0; i < n; ++i) {
    Core* c = m.live[i];
    if (c->killed) continue;
    try {
      if (fixedStep) {
        if (c->update == UpdateType::Fixed) Step(c, scaled);
      } else if (c->update == UpdateType::Normal) {
        Step(c, scaled);
      } else if (c->update == UpdateType::Unscaled) {
        Step(c, unscaled);
      }
    } catch (...) {
      // A value setter threw: report it once and drop the tween rather than every frame.
      detail::ReportCallbackError("a tween", c->target.get(), std::current_exception());
      if (!c->killed) Unlink(c);
    }
  }
  --m.walking;
  Compact();
}

void KillCore(Core* c, bool complete) {
  if (c->killed) return;
  if (TargetGone(c)) return Drop(c);
  if (complete) {
    if (!c->started) Begin(c);
    if (!c->killed) Finish(c);
    return;
  }
  Unlink(c);
  Call(c, kHasKill, &Extras::onKill);
}

const bool kInstalled = [] {
  // Order 0 in the pre-late phase; the animators sample after the tweens.
  PlayerLoop::AddHook(
      LoopPhase::PreLateUpdate, [](float dt) { Tweens::_Update(dt, Time::unscaledDeltaTime); }, 0);
  // Before the physics step itself, so bodies see the tweened placement.
  PlayerLoop::AddHook(
      LoopPhase::PhysicsStep, [](float dt) { Tweens::_FixedUpdate(dt); }, -10);
  Engine::AddResetHook([] { Tweens::_Reset(); });
  return true;
}();

}  // namespace

Tween Add(Core* core, float duration) {
  (void)kInstalled;
  Manager& m = M();
  core->duration = duration > 0.f ? duration : 0.f;
  core->ease = Tweens::defaultEase;
  std::uint32_t slot;
  if (!m.freeSlots.empty()) {
    slot = m.freeSlots.back();
    m.freeSlots.pop_back();
  } else {
    slot = static_cast<std::uint32_t>(m.slots.size());
    m.slots.emplace_back();
  }
  m.slots[slot].core = core;
  core->slot = slot;
  m.live.push_back(core);
  return Tween(slot, m.slots[slot].generation);
}

Core* Resolve(std::uint32_t slot, std::uint32_t generation) {
  const Manager& m = M();
  if (slot >= m.slots.size()) return nullptr;
  const Slot& s = m.slots[slot];
  return s.generation == generation ? s.core : nullptr;
}

float PunchCore::Shape(float p, int vibrato, float elasticity) {
  if (p <= 0.f || p >= 1.f) return 0.f;
  const int swings = (vibrato > 0 ? vibrato : 0) + 1;
  const float s = p * static_cast<float>(swings);
  const int i = Mathf::Min(static_cast<int>(s), swings - 1);
  const float amplitude = 1.f - static_cast<float>(i) / static_cast<float>(swings);
  const float v = amplitude * std::sin((s - static_cast<float>(i)) * Mathf::PI);
  return (i & 1) ? -v * Mathf::Clamp01(elasticity) : v;
}

void PunchCore::Apply(float e, int) { setter(start + punch * Shape(e, vibrato, elasticity)); }

}  // namespace tween_detail

using tween_detail::Core;

bool Tween::IsPlaying() const {
  const Core* c = Find();
  return c && !c->paused;
}

float Tween::Duration() const {
  const Core* c = Find();
  return c ? c->duration : 0.f;
}

float Tween::Elapsed() const {
  const Core* c = Find();
  return c && c->position > 0.f ? c->position : 0.f;
}

int Tween::CompletedLoops() const {
  const Core* c = Find();
  if (!c || c->duration <= 0.f || c->position <= 0.f) return 0;
  return static_cast<int>(c->position / c->duration);
}

Tween Tween::SetEase(Ease ease) const {
  if (Core* c = Find()) {
    c->ease = ease;
    c->extraBits &= ~tween_detail::kHasCurve;
  }
  return *this;
}

Tween Tween::SetEase(const Curve& curve) const {
  if (Core* c = Find()) {
    c->GetExtras().curve = std::make_unique<Curve>(curve);
    c->extraBits |= tween_detail::kHasCurve;
  }
  return *this;
}

Tween Tween::SetDelay(float seconds) const {
  if (Core* c = Find(); c && !c->started) c->position = seconds > 0.f ? -seconds : 0.f;
  return *this;
}

Tween Tween::SetLoops(int loops, LoopType type) const {
  if (Core* c = Find()) {
    c->loops = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
    c->loopType = type;
  }
  return *this;
}

Tween Tween::SetRelative(bool relative) const {
  if (Core* c = Find(); c && !c->started) c->relative = relative;
  return *this;
}

Tween Tween::SetUpdate(UpdateType type) const {
  if (Core* c = Find()) c->update = type;
  return *this;
}

Tween Tween::SetTarget(const Object* target) const {
  if (Core* c = Find()) {
    c->target.Reset(target);
    c->hasTarget = target != nullptr;
  }
  return *this;
}

namespace {
void SetCallback(Core* c, tween_detail::ExtraBits bit,
                 std::function<void()> tween_detail::Extras::*slot, std::function<void()> fn) {
  if (!c) return;
  if (fn)
    c->extraBits |= bit;
  else
    c->extraBits &= ~bit;
  c->GetExtras().*slot = std::move(fn);
}
}  // namespace

Tween Tween::OnStart(std::function<void()> fn) const {
  SetCallback(Find(), tween_detail::kHasStart, &tween_detail::Extras::onStart, std::move(fn));
  return *this;
}
Tween Tween::OnUpdate(std::function<void()> fn) const {
  SetCallback(Find(), tween_detail::kHasUpdate, &tween_detail::Extras::onUpdate, std::move(fn));
  return *this;
}
Tween Tween::OnComplete(std::function<void()> fn) const {
  SetCallback(Find(), tween_detail::kHasComplete, &tween_detail::Extras::onComplete, std::move(fn));
  return *this;
}
Tween Tween::OnKill(std::function<void()> fn) const {
  SetCallback(Find(), tween_detail::kHasKill, &tween_detail::Extras::onKill, std::move(fn));
  return *this;
}

void Tween::Kill(bool complete) const {
  if (Core* c = Find()) tween_detail::KillCore(c, complete);
}

void Tween::Pause() const {
  if (Core* c = Find()) c->paused = true;
}

void Tween::Play() const {
  if (Core* c = Find()) c->paused = false;
}

void Tween::Goto(float seconds, bool andPlay) const {
  using namespace tween_detail;
  Core* c = Find();
  if (!c) return;
  if (TargetGone(c)) return Drop(c);
  c->paused = !andPlay;
  if (!c->started) {
    Begin(c);
    if (c->killed) return;
  }
  c->position = seconds > 0.f ? seconds : 0.f;
  if (c->duration <= 0.f || c->position >= TotalTime(c)) return Finish(c);
  ApplyAt(c, c->position);
  tween_detail::Call(c, tween_detail::kHasUpdate, &tween_detail::Extras::onUpdate);
}

// ---- manager controls ----

int Tweens::KillAll(const Object* target, bool complete) {
  if (!target) return 0;
  auto& live = tween_detail::M().live;
  int n = 0;
  // Tweens that completing starts (appended) are left alone, or a chain would never end.
  const std::size_t count = live.size();
  for (std::size_t i = 0; i < count; ++i) {
    Core* c = live[i];
    if (c->killed || c->target.get() != target) continue;
    tween_detail::KillCore(c, complete);
    ++n;
  }
  tween_detail::Compact();
  return n;
}

int Tweens::KillAll(bool complete) {
  auto& live = tween_detail::M().live;
  int n = 0;
  const std::size_t count = live.size();
  for (std::size_t i = 0; i < count; ++i) {
    Core* c = live[i];
    if (c->killed) continue;
    tween_detail::KillCore(c, complete);
    ++n;
  }
  tween_detail::Compact();
  return n;
}

bool Tweens::IsTweening(const Object* target) {
  if (!target) return false;
  for (const Core* c : tween_detail::M().live)
    if (!c->killed && c->target.get() == target) return true;
  return false;
}

int Tweens::ActiveCount() {
  int n = 0;
  for (const Core* c : tween_detail::M().live) n += !c->killed;
  return n;
}

void Tweens::_Update(float scaledDelta, float unscaledDelta) {
  tween_detail::Walk(false, scaledDelta, unscaledDelta);
}

void Tweens::_FixedUpdate(float step) { tween_detail::Walk(true, step, step); }

void Tweens::_Reset() {
  auto& m = tween_detail::M();
  for (Core* c : m.live) c->Release();
  m.live.clear();
  m.freeSlots.clear();
  for (std::uint32_t i = 0; i < m.slots.size(); ++i) {
    m.slots[i].core = nullptr;
    ++m.slots[i].generation;
    m.freeSlots.push_back(i);
  }
  m.holes = false;
  defaultEase = Ease::OutQuad;
}

}  // namespace aegis
