// Tweens: values animated from where they are to an end value over a duration, advanced by the
// frame loop after the delayed calls and before LateUpdate (physics-step tweens before each
// physics step).
//
// A `Tween` is a small handle (slot + generation). It stays safe to use after its tween ended:
// every call on a finished handle does nothing and the queries answer "inactive". Setters return
// the handle, so a tween is configured in one expression:
//   Tweens::Move(t, goal, 0.5f).SetEase(Ease::OutBack).SetDelay(0.2f).OnComplete([] { ... });
//
// Start values are read when the tween starts (after its delay), so a tween made now but
// delayed picks up whatever the value is then. A tween with a target stops silently, without
// writing and without any callback, once the target is destroyed.
#pragma once

#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include <boost/describe/enum.hpp>

#include "platform/core/Curve.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/tween/Ease.h"

namespace aegis {

// Restart jumps back to the start value, Yoyo plays every other cycle backwards, Incremental
// adds the change once more on every cycle.
enum class LoopType : std::uint8_t { Restart, Yoyo, Incremental };
BOOST_DESCRIBE_ENUM(LoopType, Restart, Yoyo, Incremental)

// Normal: scaled frame time. Unscaled: real time (runs at time scale 0). Fixed: physics steps.
enum class UpdateType : std::uint8_t { Normal, Unscaled, Fixed };
BOOST_DESCRIBE_ENUM(UpdateType, Normal, Unscaled, Fixed)

// Fast turns the shortest way; FastBeyond360 interpolates the Euler angles as given, so
// (0, 360, 0) is one full turn.
enum class RotateMode { Fast, FastBeyond360 };
BOOST_DESCRIBE_ENUM(RotateMode, Fast, FastBeyond360)

class Tween;

namespace tween_detail {

// Cores come from per-kind free lists, so starting a tween every frame (a follow camera
// replaces its glide each frame) does not reach the allocator once warm.
// The lists (and so the slabs) live for the whole process: never destroyed, so memory handed
// out stays reachable at exit.
template <class C>
std::vector<void*>& FreeList() {
  static auto* list = new std::vector<void*>();
  return *list;
}
inline std::vector<void*>& Slabs() {
  static auto* slabs = new std::vector<void*>();
  return *slabs;
}

template <class C, class... A>
C* MakePooled(A&&... args) {
  auto& free = FreeList<C>();
  if (free.empty()) {
    // A slab of cache-line aligned cores, handed out in address order: the frame walk then
    // reads memory front to back.
    constexpr std::size_t kStride = (sizeof(C) + 63) / 64 * 64, kSlab = 64;
    auto* slab = static_cast<char*>(::operator new (kStride* kSlab, std::align_val_t{64}));
    Slabs().push_back(slab);
    for (std::size_t i = kSlab; i-- > 0;) free.push_back(slab + i * kStride);
  }
  void* mem = free.back();
  free.pop_back();
  return new (mem) C(std::forward<A>(args)...);
}

template <class C>
void ReleasePooled(C* c) {
  c->~C();
  FreeList<C>().push_back(c);
}

// What most tweens never set, kept out of the memory the frame walk reads.
struct Extras {
  std::unique_ptr<Curve> curve;  // replaces the ease when set (progress 0..1 → 0..1)
  std::function<void()> onStart, onUpdate, onComplete, onKill;
};

enum ExtraBits : std::uint8_t {
  kHasCurve = 1,
  kHasStart = 2,
  kHasUpdate = 4,
  kHasComplete = 8,
  kHasKill = 16,
};

// One running tween. Owned by the manager; game code only ever holds `Tween` handles.
class Core {
 public:
  Core() = default;
  Core(const Core&) = delete;
  Core& operator=(const Core&) = delete;
  virtual ~Core() {
    if (extras) ReleasePooled(extras);
  }

  // Reads the start value (and applies the relative flag).
  virtual void Begin() = 0;
  // Writes the value at eased progress `e`; `cycles` is the number of earlier cycles to add
  // (Incremental loops only, otherwise 0).
  virtual void Apply(float e, int cycles) = 0;
  // Destroys the tween and gives its memory back to the pool of its kind.
  virtual void Release() = 0;

  Extras& GetExtras() {
    if (!extras) {
      auto& free = FreeList<Extras>();
      if (free.empty()) {
        extras = new Extras();
      } else {
        extras = new (free.back()) Extras();
        free.pop_back();
      }
    }
    return *extras;
  }

  // Laid out so that a float tween's hot part, with its values and setter, fits one cache line.
  Ref<Object> target;
  Extras* extras = nullptr;
  float duration = 0.f;
  float position = 0.f;  // seconds played over all cycles; minus the delay left before the start
  int loops = 1;         // cycles to play; -1 without end
  std::uint32_t slot = 0;
  Ease ease = Ease::OutQuad;
  UpdateType update = UpdateType::Normal;
  LoopType loopType = LoopType::Restart;
  std::uint8_t extraBits = 0;
  bool hasTarget : 1 = false;
  bool started : 1 = false;
  bool paused : 1 = false;
  bool killed : 1 = false;
  bool relative : 1 = false;
};

template <class C>
class Pooled : public Core {
 public:
  template <class... A>
  static C* Make(A&&... args) {
    return MakePooled<C>(std::forward<A>(args)...);
  }
  void Release() override { ReleasePooled(static_cast<C*>(this)); }
};

// How each value kind moves: `change` is what one cycle adds; `p` is eased progress plus the
// cycles already played.
template <class T>
struct Interp {
  static T Change(const T& start, const T& end, bool relative) {
    return relative ? end : end - start;
  }
  static T At(const T& start, const T& change, float p) { return start + change * p; }
};
template <>
struct Interp<int> {
  static int Change(int start, int end, bool relative) { return relative ? end : end - start; }
  static int At(int start, int change, float p) {
    return start + Mathf::RoundToInt(static_cast<float>(change) * p);
  }
};
// Rotations keep the end rotation in `change`; beyond 1 the slerp keeps turning along the
// same arc, which is what Incremental loops and overshooting eases need.
template <>
struct Interp<Quaternion> {
  static Quaternion Change(const Quaternion& start, const Quaternion& end, bool relative) {
    return relative ? (start * end).normalized() : end;
  }
  static Quaternion At(const Quaternion& start, const Quaternion& end, float p) {
    return Quaternion::SlerpUnclamped(start, end, p);
  }
};

// The getter and setter are kept as their own types, so a step costs one virtual call with
// the setter inlined into it.
template <class T, class G, class S>
class ValueCore final : public Pooled<ValueCore<T, G, S>> {
 public:
  ValueCore(G g, S s, const T& end) : setter(std::move(s)), getter(std::move(g)), endValue(end) {}
  void Begin() override {
    start = static_cast<T>(getter());
    change = Interp<T>::Change(start, endValue, this->relative);
  }
  void Apply(float e, int cycles) override {
    setter(Interp<T>::At(start, change, e + static_cast<float>(cycles)));
  }

  T start{};
  T change{};
  S setter;
  G getter;
  T endValue{};
};

// Out to start + punch and back, swinging `vibrato` more times with shrinking amplitude; the
// swings to the other side are scaled by `elasticity` (0: never past the start).
class PunchCore final : public Pooled<PunchCore> {
 public:
  PunchCore(std::function<Vector3()> g, std::function<void(const Vector3&)> s, const Vector3& p,
            int vib, float elast)
      : getter(std::move(g)), setter(std::move(s)), punch(p), vibrato(vib), elasticity(elast) {}
  void Begin() override { start = getter(); }
  void Apply(float e, int cycles) override;
  static float Shape(float p, int vibrato, float elasticity);

  std::function<Vector3()> getter;
  std::function<void(const Vector3&)> setter;
  Vector3 punch;
  int vibrato;
  float elasticity;
  Vector3 start;
};

// Manager entry points used by the handle and the shortcuts.
Tween Add(Core* core, float duration);
Core* Resolve(std::uint32_t slot, std::uint32_t generation);

template <class T>
concept TweenValue = std::same_as<T, float> || std::same_as<T, int> || std::same_as<T, Vector2> ||
    std::same_as<T, Vector3> || std::same_as<T, Color> || std::same_as<T, Quaternion>;

}  // namespace tween_detail

class Tween {
 public:
  Tween() = default;

  // A value tween through a getter and a setter: float, int, Vector2, Vector3, Color or
  // Quaternion (rotations go the shortest way).
  template <class G, class S, class T = std::decay_t<std::invoke_result_t<G&>>>
  requires tween_detail::TweenValue<T> && std::invocable<S&, const T&>
  static Tween To(G&& getter, S&& setter, std::type_identity_t<T> endValue, float duration) {
    using C = tween_detail::ValueCore<T, std::decay_t<G>, std::decay_t<S>>;
    return tween_detail::Add(C::Make(std::forward<G>(getter), std::forward<S>(setter), endValue),
                             duration);
  }

  // Not completed, killed or dropped yet.
  bool IsActive() const { return Find() != nullptr; }
  // Active and not paused (a tween waiting out its delay is playing).
  bool IsPlaying() const;
  // Length of one cycle; 0 when inactive.
  float Duration() const;
  // Seconds played over all cycles (delay not counted); 0 when inactive.
  float Elapsed() const;
  int CompletedLoops() const;

  Tween SetEase(Ease ease) const;
  // Progress 0..1 is mapped through the curve (keys normally from (0, 0) to (1, 1)).
  Tween SetEase(const Curve& curve) const;
  // Only before the tween has started.
  Tween SetDelay(float seconds) const;
  // Total cycles (1 = play once, -1 = without end).
  Tween SetLoops(int loops, LoopType type = LoopType::Restart) const;
  // The end value is an offset from the start value. Only before the tween has started.
  Tween SetRelative(bool relative = true) const;
  Tween SetUpdate(UpdateType type) const;
  Tween SetUpdate(bool ignoreTimeScale) const {
    return SetUpdate(ignoreTimeScale ? UpdateType::Unscaled : UpdateType::Normal);
  }
  // The object whose death stops the tween and that KillAll(target) finds.
  Tween SetTarget(const Object* target) const;

  // Once, when the delay is over and the start value was read.
  Tween OnStart(std::function<void()> fn) const;
  // After every write of the value.
  Tween OnUpdate(std::function<void()> fn) const;
  // When the last cycle ends, or on Complete / Kill(true).
  Tween OnComplete(std::function<void()> fn) const;
  // When the tween goes away after completing or being killed (not when its target died).
  Tween OnKill(std::function<void()> fn) const;

  // Stops the tween where it stands; with `complete`, first jumps to the end value and runs
  // OnComplete.
  void Kill(bool complete = false) const;
  void Complete() const { Kill(true); }
  void Pause() const;
  void Play() const;
  // Jumps to `seconds` played (over all cycles; starts the tween if it had not started) and
  // writes the value there; stays paused unless `andPlay`. Past the end it completes.
  void Goto(float seconds, bool andPlay = false) const;

  friend bool operator==(const Tween&, const Tween&) = default;

 private:
  friend Tween tween_detail::Add(tween_detail::Core*, float);
  Tween(std::uint32_t slot, std::uint32_t generation) : _slot(slot), _generation(generation) {}
  tween_detail::Core* Find() const { return tween_detail::Resolve(_slot, _generation); }

  std::uint32_t _slot = 0;
  std::uint32_t _generation = 0;
};

}  // namespace aegis
