/*
 * Plays an AnimatorController's states on an object once per frame. Live animators sit in one
 * shared list that a PreLateUpdate hook walks, calling Advance on each. Advance moves the state's
 * time, fires the clip events passed, takes at most one transition and then writes the sampled
 * pose. Tracks are resolved to transforms and field addresses when a controller is bound, which
 * happens lazily on first use and again whenever the controller reference changes. Events run
 * arbitrary component operations, so the state and binding are checked again after them.
 */
#include "platform/anim/Animator.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/PlayerLoop.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"

namespace aegis {

AEGIS_REGISTER_CLASS(Animator);

namespace {

// Live animators in the order they became live; holes until the walk ends.
struct Live {
  std::vector<Animator*> list;
  // Number of AdvanceAll walks in progress; while it is above 0, entries may be nulled or appended
  // but not moved.
  int walking = 0;
  bool holes = false;
};

Live& L() {
  static Live l;
  return l;
}

void Compact() {
  Live& l = L();
  if (!l.holes || l.walking) return;
  std::size_t w = 0;
  for (Animator* a : l.list) {
    if (!a) continue;
    // An animator knows its own slot, so the index must follow it as gaps close: {A, null, C}
    // becomes {A, C} and C's index drops from 2 to 1.
    a->_liveIndex = static_cast<int>(w);
    l.list[w++] = a;
  }
  l.list.resize(w);
  l.holes = false;
}

// Events may raise more events' animators, or disable them: walk by index over a fixed count.
void AdvanceAll(float scaled) {
  Live& l = L();
  ++l.walking;
  // Taken before the loop, so an animator that goes live during the walk is first advanced on the
  // next one.
  const std::size_t n = l.list.size();
  for (std::size_t i = 0; i < n; ++i)
    if (Animator* a = l.list[i]) a->Advance(a->ignoreTimeScale ? Time::unscaledDeltaTime : scaled);
  // Must come before Compact, which does nothing while a walk is counted.
  --l.walking;
  Compact();
}

const bool kInstalled = [] {
  // After the tweens (order 0) of the same phase.
  PlayerLoop::AddHook(LoopPhase::PreLateUpdate, AdvanceAll, 100);
  Engine::AddResetHook([] {
    L().list.clear();
    L().holes = false;
  });
  return true;
}();

std::string Quote(std::string_view s) { return "'" + std::string(s) + "'"; }

// Exact: a held pose is skipped only when nothing at all changed.
bool Same(const Vector3& a, const Vector3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
bool Same(const Quaternion& a, const Quaternion& b) {
  return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}

// Sets `sample` unless both it and what the transform holds are as they were last written.
template <class Channel, class Get, class Set>
void WriteIfChanged(Channel& ch, const Vector3& sample, Get get, Set set) {
  // A channel starts out not valid, so its first sample is written whatever the transform holds.
  if (ch.valid && Same(sample, ch.sample) && Same(get(), ch.stored)) return;
  set(sample);
  ch.sample = sample;
  // Read back rather than copied from the sample, because the setter may store another form:
  // rotation samples are Euler angles, the transform holds a quaternion.
  ch.stored = get();
  ch.valid = true;
}

}  // namespace

// Joins or leaves the shared list. Leaving nulls the slot instead of erasing it, since this may
// run inside AdvanceAll and erasing would shift animators still to be visited. The index test
// makes a repeated notification harmless to the list.
void Animator::_OnLiveChanged(bool live) {
  Behaviour::_OnLiveChanged(live);
  Live& l = L();
  if (live && _liveIndex < 0) {
    _liveIndex = static_cast<int>(l.list.size());
    l.list.push_back(this);
  } else if (!live && _liveIndex >= 0) {
    l.list[static_cast<std::size_t>(_liveIndex)] = nullptr;
    l.holes = true;
    _liveIndex = -1;
    Compact();
  }
}

// Remembers the full message per animator, so a problem met every frame is logged once while a
// different name or path still gets its own warning.
void Animator::WarnOnce(const std::string& message) const {
  if (std::find(_warned.begin(), _warned.end(), message) != _warned.end()) return;
  _warned.push_back(message);
  Log::Warning(message);
}

// Called before anything that uses _bound, _params or _bindings. It compares the controller
// reference only: assigning another controller rebinds here, resetting parameters to their
// defaults and entering the default state, while edits within the same controller go unnoticed
// until Rebind is called.
bool Animator::EnsureBound() {
  const AnimatorController* c = controller.get();
  if (c && c == _bound) return true;
  if (!c) {
    _bound = nullptr;
    _state = -1;
    return false;
  }
  Rebind();
  return true;
}

// Rebuilds everything derived from the controller. _params runs parallel to its parameters,
// _bindings to its states, and the lists in each binding to the clip's tracks, so other methods
// can share one index between them.
void Animator::Rebind() {
  const AnimatorController* c = controller.get();
  _bound = c;
  _params.clear();
  _bindings.clear();
  _state = -1;
  if (!c) return;
  for (const AnimatorParameter& p : c->parameters)
    _params.push_back({p.defaultFloat, p.defaultInt, p.defaultBool});
  for (const AnimatorState& s : c->states) {
    StateBindings& b = _bindings.emplace_back();
    const AnimationClip* clip = s.clip.get();
    // The empty binding already added stays, keeping later states aligned with their indices.
    if (!clip) continue;
    for (const TransformTrack& t : clip->transforms) {
      Transform* found = t.path.empty() ? transform : transform->Find(t.path);
      if (!found)
        WarnOnce("Animator on " + GetName() + ": no transform at path " + Quote(t.path) +
                 " for clip " + Quote(clip->GetName()));
      // Pushed even when null, so that track i keeps binding i; Sample skips the null ones.
      b.transforms.emplace_back(found);
      b.written.emplace_back();
    }
    for (const FloatTrack& f : clip->floats) {
      FloatBinding fb;
      Transform* at = f.path.empty() ? transform : transform->Find(f.path);
      const ClassInfo* cls = ClassRegistry::Find(f.component);
      Component* comp = at && cls ? at->gameObject->GetComponent(cls) : nullptr;
      // The property is looked up on the component's actual class, not on the class the track
      // names. The field's address is then kept, so sampling needs no further lookup.
      const ClassInfo* dyn = comp ? comp->GetClass() : nullptr;
      const FieldInfo* field = dyn ? dyn->FindField(f.property) : nullptr;
      const TypeKind kind = field ? field->type->kind : TypeKind::Opaque;
      if (kind == TypeKind::Float || kind == TypeKind::Int || kind == TypeKind::Bool) {
        fb.component = comp;
        fb.field = field->ptr(dyn->selfOf(comp));
        fb.kind = kind == TypeKind::Float ? 0 : (kind == TypeKind::Int ? 1 : 2);
      } else {
        WarnOnce("Animator on " + GetName() + ": no float, int or bool " +
                 Quote(f.component + "." + f.property) + " at path " + Quote(f.path) +
                 " for clip " + Quote(clip->GetName()));
      }
      b.floats.push_back(fb);
    }
  }
  for (const AnimatorState& s : c->states)
    for (const AnimatorTransition& t : s.transitions)
      if (c->FindState(t.to) < 0)
        WarnOnce("Animator on " + GetName() + ": transition from " + Quote(s.name) +
                 " to unknown state " + Quote(t.to));
  Enter(c->DefaultStateIndex(), 0.f);
}

// Gives 0 without a state or a clip; the callers that divide by the length treat that as already
// finished, a normalized time of 1.
float Animator::StateLength() const {
  if (_state < 0) return 0.f;
  const AnimationClip* clip = _bound->states[static_cast<std::size_t>(_state)].clip.get();
  return clip ? clip->Length() : 0.f;
}

bool Animator::StateLoops() const {
  if (_state < 0) return false;
  const AnimatorState& s = _bound->states[static_cast<std::size_t>(_state)];
  // A loop setting on the state wins over the clip's own flag, in both directions.
  if (s.loop) return *s.loop;
  const AnimationClip* clip = s.clip.get();
  return clip && clip->loop;
}

// _state must be set first, because StateLength reads it: entering at 0.25 in a 2 s clip gives
// _time = 0.5. The counter lets Advance notice an entry made during an event, even one into the
// same state.
void Animator::Enter(int state, float normalizedTime) {
  _state = state;
  _time = normalizedTime * StateLength();
  _eventsFromStart = true;
  ++_enters;
}

void Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
  // Negative layers are accepted and mean layer 0.
  if (layer > 0) {
    WarnOnce("Animator on " + GetName() + ": layer " + std::to_string(layer) +
             " does not exist (only layer 0)");
    return;
  }
  if (!EnsureBound()) {
    WarnOnce("Animator on " + GetName() + " has no controller; cannot play " + Quote(stateName));
    return;
  }
  const int s = _bound->FindState(stateName);
  if (s < 0) {
    WarnOnce("Animator on " + GetName() + ": state " + Quote(stateName) +
             " not found; the current state stays");
    return;
  }
  // Without an explicit time, playing the current state changes nothing and another state starts
  // at 0. An explicit time restarts even the current state.
  if (normalizedTime == kKeepTime) {
    if (s == _state) return;
    normalizedTime = 0.f;
  }
  Enter(s, normalizedTime);
}

// ---- parameters ----

Animator::Param* Animator::FindParam(std::string_view name, const char* op) {
  return const_cast<Param*>(std::as_const(*this).FindParam(name, op));
}

const Animator::Param* Animator::FindParam(std::string_view name, const char* op) const {
  // Even a read may bind, so a getter called before the first Advance sees the controller's
  // defaults. The pointer returned holds only until the next Rebind, which clears _params.
  if (!const_cast<Animator*>(this)->EnsureBound()) return nullptr;
  const int i = _bound->FindParameter(name);
  if (i < 0) {
    WarnOnce(std::string("Animator.") + op + " on " + GetName() + ": parameter " + Quote(name) +
             " does not exist");
    return nullptr;
  }
  return &_params[static_cast<std::size_t>(i)];
}

void Animator::SetBool(std::string_view name, bool value) {
  if (Param* p = FindParam(name, "SetBool")) p->b = value;
}
bool Animator::GetBool(std::string_view name) const {
  const Param* p = FindParam(name, "GetBool");
  return p && p->b;
}
void Animator::SetFloat(std::string_view name, float value) {
  if (Param* p = FindParam(name, "SetFloat")) p->f = value;
}
float Animator::GetFloat(std::string_view name) const {
  const Param* p = FindParam(name, "GetFloat");
  return p ? p->f : 0.f;
}
void Animator::SetInteger(std::string_view name, int value) {
  if (Param* p = FindParam(name, "SetInteger")) p->i = value;
}
int Animator::GetInteger(std::string_view name) const {
  const Param* p = FindParam(name, "GetInteger");
  return p ? p->i : 0;
}
void Animator::SetTrigger(std::string_view name) {
  // Triggers share the bool slot. A raised trigger stays raised until a transition that tests it
  // is taken, ResetTrigger or SetBool clears it, or the animator is rebound.
  if (Param* p = FindParam(name, "SetTrigger")) p->b = true;
}
void Animator::ResetTrigger(std::string_view name) {
  if (Param* p = FindParam(name, "ResetTrigger")) p->b = false;
}

// ---- queries ----

Animator::StateInfo Animator::GetCurrentStateInfo(int layer) const {
  StateInfo info;
  // Does not bind, unlike the parameter calls. After a controller change _state still indexes the
  // old one, so a default StateInfo is returned until something binds the new one.
  if (layer > 0 || _state < 0 || !_bound || controller.get() != _bound) return info;
  const AnimatorState& s = _bound->states[static_cast<std::size_t>(_state)];
  info.name = s.name;
  info.length = StateLength();
  // _time is not wrapped, so a looping state goes past 1: 2.5 means halfway through the third
  // pass.
  info.normalizedTime = info.length > 0.f ? _time / info.length : 1.f;
  info.speed = s.speed;
  info.loop = StateLoops();
  return info;
}

std::string_view Animator::GetCurrentStateName() const { return GetCurrentStateInfo().name; }

bool Animator::HasState(int layer, std::string_view stateName) const {
  const AnimatorController* c = controller.get();
  return layer <= 0 && c && c->FindState(stateName) >= 0;
}

// ---- playback ----

bool Animator::Holds(const AnimatorCondition& c) const {
  const int i = _bound->FindParameter(c.parameter);
  if (i < 0) return false;
  const Param& p = _params[static_cast<std::size_t>(i)];
  const AnimatorParameterType type = _bound->parameters[static_cast<std::size_t>(i)].type;
  const bool isInt = type == AnimatorParameterType::Int;
  const float v = isInt ? static_cast<float>(p.i) : p.f;
  switch (c.mode) {
    case ConditionMode::IsSet:
      return p.b;
    case ConditionMode::IsNotSet:
      return !p.b;
    case ConditionMode::Greater:
      return v > c.threshold;
    case ConditionMode::Less:
      return v < c.threshold;
    case ConditionMode::Equal:
      // Integers are compared with the rounded threshold, so 2.6 matches 3, whereas Greater and
      // Less use the threshold as it is.
      return isInt ? p.i == Mathf::RoundToInt(c.threshold) : v == c.threshold;
    case ConditionMode::NotEqual:
      return isInt ? p.i != Mathf::RoundToInt(c.threshold) : v != c.threshold;
  }
  return false;
}

// Takes the first transition in list order whose exit time and conditions are met, and reports
// whether it entered a state.
bool Animator::TakeTransition() {
  const float length = StateLength();
  const float normalized = length > 0.f ? _time / length : 1.f;
  auto tryList = [&](const std::vector<AnimatorTransition>& list, bool fromAny) {
    for (const AnimatorTransition& t : list) {
      if (t.conditions.empty() && !t.hasExitTime) continue;  // would fire every frame
      const int to = _bound->FindState(t.to);
      // An any-state transition into the current state is skipped, or it would restart that state
      // every frame while its conditions held. A state's own list may lead back to itself.
      if (to < 0 || (fromAny && to == _state)) continue;
      // The normalized time keeps growing over loops, so an exit time of 0.75 is also met at 1.2,
      // early in the second pass.
      if (t.hasExitTime && normalized < t.exitTime) continue;
      if (!std::all_of(t.conditions.begin(), t.conditions.end(),
                       [&](const AnimatorCondition& c) { return Holds(c); }))
        continue;
      // Triggers are lowered only after all conditions held, so a rejected transition uses none
      // up. The index cannot be negative here, because Holds refuses unknown parameters.
      for (const AnimatorCondition& c : t.conditions) {
        const int i = _bound->FindParameter(c.parameter);
        if (_bound->parameters[static_cast<std::size_t>(i)].type == AnimatorParameterType::Trigger)
          _params[static_cast<std::size_t>(i)].b = false;
      }
      Enter(to, t.offset);
      return true;
    }
    return false;
  };
  // Any-state transitions take priority; the state's own list is tried only if none of them fired.
  return tryList(_bound->anyStateTransitions, true) ||
         tryList(_bound->states[static_cast<std::size_t>(_state)].transitions, false);
}

// Fires the events passed between two unwrapped state times. Time that stands still or runs
// backwards fires nothing, except that a freshly entered state still fires events lying exactly on
// its start time.
void Animator::FireEvents(float from, float to) {
  const AnimationClip* clip = _bound->states[static_cast<std::size_t>(_state)].clip.get();
  if (!clip || clip->events.empty() || !(to > from || _eventsFromStart)) return;
  const float length = clip->Length();
  const bool loop = StateLoops() && length > 0.f;
  // Pieces of [from, to] in clip time; the first starts open unless this is the state's start.
  struct Piece {
    float lo, hi;
    bool closedLo;
  };
  Piece pieces[9];
  int count = 0;
  if (!loop) {
    // Clamping makes an end event fire once: with length 1, moving 0.9 → 1.1 gives (0.9, 1], and
    // the next frame gives the empty (1, 1].
    pieces[count++] = {std::min(from, length), std::min(to, length), _eventsFromStart};
  } else {
    const float k0 = std::floor(from / length), k1 = std::floor(to / length);
    // A very fast looping state fires the events of a few passes, not of every pass.
    for (float k = k0; k <= k1 && count < 9; k += 1.f) {
      // With length 1, moving 0.9 → 1.2 gives (0.9, 1] and then [0, 0.2]. Later passes start
      // closed so that an event at time 0 fires on each wrap.
      const float lo = k == k0 ? from - k * length : 0.f;
      const float hi = k == k1 ? to - k * length : length;
      pieces[count++] = {lo, hi, k != k0 || _eventsFromStart};
    }
  }
  for (int p = 0; p < count; ++p) {
    // Within a piece, events fire in list order, not sorted by time. If one of them plays another
    // state, the remaining events of this clip still fire.
    for (const AnimationEvent& e : clip->events) {
      const bool after = pieces[p].closedLo ? e.time >= pieces[p].lo : e.time > pieces[p].lo;
      if (!after || e.time > pieces[p].hi) continue;
      bool received = false;
      const auto& comps = gameObject->components();
      for (std::size_t i = 0; i < comps.size(); ++i) {
        Component* c = comps[i].get();
        const MethodInfo* m = c->GetClass()->FindMethod(e.function);
        if (!m) continue;
        Argument arg;
        // Chosen per receiver, so one event can hand its int to one component and its string to
        // another. Events carry no bool or object: a bool comes from the int being nonzero, and an
        // object is null.
        switch (m->arg) {
          case ArgKind::Int:
            arg = e.intParameter;
            break;
          case ArgKind::Float:
            arg = e.floatParameter;
            break;
          case ArgKind::Bool:
            arg = e.intParameter != 0;
            break;
          case ArgKind::String:
            arg = e.stringParameter;
            break;
          case ArgKind::Object:
            arg = static_cast<Object*>(nullptr);
            break;
          case ArgKind::None:
            break;
        }
        received |= InvokeMethod(c, e.function, arg);
      }
      if (!received)
        WarnOnce("Animator on " + GetName() + ": no component has the operation " +
                 Quote(e.function) + " for an event of clip " + Quote(clip->GetName()));
      if (_state < 0) return;  // the event rebound the animator
    }
  }
}

void Animator::Sample() {
  const AnimatorState& s = _bound->states[static_cast<std::size_t>(_state)];
  const AnimationClip* clip = s.clip.get();
  if (!clip) return;
  const float length = clip->Length();
  float t = _time;
  if (StateLoops() && length > 0.f) {
    // With length 2, a time of 5 becomes 1. fmod keeps the sign, so -0.5 needs the length added to
    // become 1.5.
    t = std::fmod(t, length);
    if (t < 0.f) t += length;
  } else {
    t = Mathf::Clamp(t, 0.f, length);
  }
  StateBindings& b = _bindings[static_cast<std::size_t>(_state)];
  // The second bound skips tracks added to the clip after binding, which have no entry here.
  for (std::size_t i = 0; i < clip->transforms.size() && i < b.transforms.size(); ++i) {
    Transform* tr = b.transforms[i].get();
    if (!tr) continue;
    const TransformTrack& track = clip->transforms[i];
    Written& w = b.written[i];
    // Written again only when the sample changed or something else moved the transform.
    if (!track.position.empty())
      WriteIfChanged(
          w.position, AnimationClip::Sample(track.position, t),
          [tr] { return tr->localPosition(); },
          [tr](const Vector3& p) { tr->SetLocalPosition(p); });
    if (!track.rotation.empty())
      WriteIfChanged(
          w.rotation, AnimationClip::Sample(track.rotation, t),
          [tr] { return tr->localRotation(); },
          [tr](const Vector3& e) { tr->SetLocalRotation(Quaternion::Euler(e)); });
    if (!track.scale.empty())
      WriteIfChanged(
          w.scale, AnimationClip::Sample(track.scale, t), [tr] { return tr->localScale(); },
          [tr](const Vector3& sc) { tr->SetLocalScale(sc); });
  }
  for (std::size_t i = 0; i < clip->floats.size() && i < b.floats.size(); ++i) {
    const FloatBinding& f = b.floats[i];
    // The field address points into the component, so the reference is checked before each write.
    if (!f.field || !f.component.get()) continue;
    const float v = AnimationClip::Sample(clip->floats[i], t);
    // Kinds 0, 1 and 2 are the float, int and bool assigned in Rebind. Unlike transforms, these
    // fields are written on every sample, so a value set elsewhere is overwritten while the state
    // plays.
    if (f.kind == 0)
      *static_cast<float*>(f.field) = v;
    else if (f.kind == 1)
      *static_cast<int*>(f.field) = Mathf::RoundToInt(v);
    else
      *static_cast<bool*>(f.field) = v > 0.5f;
  }
}

// The order matters: events see the old state's span, transitions see the new time, and the pose
// is sampled last so that it belongs to the state the frame ends in.
void Animator::Advance(float deltaTime) {
  if (!EnsureBound() || _state < 0) return;
  const AnimatorState& s = _bound->states[static_cast<std::size_t>(_state)];
  const float from = _time;
  // The two speeds multiply: 0.02 s at speed 2 in a state of speed 0.5 advances 0.02 s.
  _time += deltaTime * speed * s.speed;
  // An event may Play another state: that state's start events then wait for the next frame.
  int enters = _enters;
  FireEvents(from, _time);
  if (enters == _enters) _eventsFromStart = false;
  // An event may have removed or swapped the controller, so _bound and _state are checked again
  // before they are used as indices; s may be stale from here on.
  if (!EnsureBound() || _state < 0) return;
  if (TakeTransition()) {
    // The new state's events at its start time belong to this frame.
    enters = _enters;
    // With equal times, only events exactly at the start time match, through the closed lower end.
    // Clearing the flag afterwards keeps the next frame from firing them again.
    FireEvents(_time, _time);
    if (enters == _enters) _eventsFromStart = false;
    if (!EnsureBound() || _state < 0) return;
  }
  Sample();
}

}  // namespace aegis
