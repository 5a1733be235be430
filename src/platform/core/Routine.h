// Waiting routines (C++20 coroutines) owned by a behaviour, and delayed calls by name.
//
//   Routine Blink() {
//     for (int i = 0; i < 3; ++i) {
//       renderer->SetEnabled(!renderer->enabled());
//       co_await WaitForSeconds{0.2f};
//     }
//     co_await FadeOut();  // a nested routine: runs to its end before this one goes on
//   }
//   StartCoroutine(Blink());
//
// A routine runs synchronously inside StartCoroutine up to its first wait. Waits:
//   NextFrame               the next frame's routine phase (after Update)
//   WaitForSeconds{s}       game time; never elapses while timeScale is 0
//   WaitForSecondsRealtime  real time
//   WaitForFixedUpdate      the next physics step, after FixedUpdate
//   WaitForEndOfFrame       after rendering
//   WaitUntil{pred} / WaitWhile{pred}   checked once when awaited, then once a frame
//   co_await handle         until another running routine ends (finishes or is stopped)
//   co_await Sub()          runs the routine Sub() nested in this one
// Timed waits and conditions are first checked in the frame after the one they were awaited in.
// A stopped routine runs on to its next co_await and never past it; its frame is destroyed
// once it has given control back, never while it executes.
#pragma once

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <utility>

#include "platform/core/Time.h"

namespace aegis {

class Behaviour;

struct RoutineHandle {
  std::uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  friend bool operator==(RoutineHandle, RoutineHandle) = default;
};

class Routine {
 public:
  struct promise_type;
  using handle_type = std::coroutine_handle<promise_type>;
  struct Nested;

  Routine() = default;
  explicit Routine(handle_type h) : _h(h) {}
  Routine(Routine&& o) noexcept : _h(o._h) { o._h = nullptr; }
  Routine& operator=(Routine&& o) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();

  // Awaiting a routine runs it nested: the awaiting routine goes on once it has ended.
  Nested operator co_await() && noexcept;

  handle_type _h = nullptr;
};

namespace detail {
inline constexpr std::uint32_t kNoRoutineSlot = 0xffffffffu;

// The awaiters' side of the scheduler; `self` is the suspending coroutine.
void AwaitFixed(Routine::handle_type self);
void AwaitEndOfFrame(Routine::handle_type self);
void AwaitTimer(Routine::handle_type self, float seconds, bool realtime);
void AwaitCondition(Routine::handle_type self, void* ctx, bool (*test)(void*), bool until);
bool AwaitRoutine(Routine::handle_type self, RoutineHandle other);        // false: do not wait
bool BeginNested(Routine::handle_type self, Routine::handle_type child);  // false: stopped
void EndRoot(Routine::handle_type root);
void ReportError(Routine::handle_type self, std::exception_ptr error);
// Routine frames come from pools by size, so frames started together sit together in memory.
void* AllocateFrame(std::size_t size);
void FreeFrame(void* p, std::size_t size) noexcept;

// A wait-list entry: the waiting coroutine (innermost of its routine) and the routine's slot
// and generation; stale once that frame's tag no longer names them (stopped or finished).
struct WaitEntry {
  void* frame;
  std::uint32_t slot;
  std::uint32_t gen;
};
// A list of entries that keeps its storage; plain data, so the hottest push can be inline.
struct WaitList {
  WaitEntry* data = nullptr;
  std::size_t size = 0;
  std::size_t capacity = 0;
};
// Next-frame waits made during frame `g_nextFramePendingFrame`; the scheduler owns both.
inline constinit WaitList g_nextFramePending{};
inline constinit std::int64_t g_nextFramePendingFrame = 0;
void AwaitFrameSlow(Routine::handle_type self);
}  // namespace detail

struct Routine::promise_type {
  std::uint32_t slot = detail::kNoRoutineSlot;  // of the started routine it runs in
  std::uint32_t gen = 0;
  std::coroutine_handle<promise_type> parent;  // set while it runs nested
  std::exception_ptr error;                    // nested only: rethrown in the parent

  static void* operator new(std::size_t size) { return detail::AllocateFrame(size); }
  static void operator delete(void* p, std::size_t size) noexcept { detail::FreeFrame(p, size); }

  Routine get_return_object() noexcept { return Routine(handle_type::from_promise(*this)); }
  std::suspend_always initial_suspend() noexcept { return {}; }

  struct FinalAwaiter {
    bool await_ready() const noexcept { return false; }
    std::coroutine_handle<> await_suspend(handle_type h) const noexcept {
      if (handle_type parent = h.promise().parent) return parent;
      detail::EndRoot(h);
      return std::noop_coroutine();
    }
    void await_resume() const noexcept {}
  };
  FinalAwaiter final_suspend() noexcept { return {}; }
  void return_void() noexcept {}
  void unhandled_exception() noexcept {
    if (parent)
      error = std::current_exception();
    else
      detail::ReportError(handle_type::from_promise(*this), std::current_exception());
  }
};

struct Routine::Nested {
  handle_type child;
  bool await_ready() const noexcept { return !child || child.done(); }
  std::coroutine_handle<> await_suspend(handle_type self) const noexcept {
    if (!detail::BeginNested(self, child)) return std::noop_coroutine();
    return child;
  }
  void await_resume() const {
    if (child && child.promise().error) std::rethrow_exception(child.promise().error);
  }
};

inline Routine::Nested Routine::operator co_await() && noexcept { return Nested{_h}; }

// ---- waits ----

struct NextFrame {
  bool await_ready() const noexcept { return false; }
  // The one wait a busy frame does by the thousand: a compare and a store when there is room.
  void await_suspend(Routine::handle_type h) const {
    detail::WaitList& q = detail::g_nextFramePending;
    if (detail::g_nextFramePendingFrame == Time::frameCount && q.size != q.capacity) [[likely]] {
      q.data[q.size++] = detail::WaitEntry{h.address(), h.promise().slot, h.promise().gen};
      return;
    }
    detail::AwaitFrameSlow(h);
  }
  void await_resume() const noexcept {}
};

struct WaitForFixedUpdate {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::handle_type h) const { detail::AwaitFixed(h); }
  void await_resume() const noexcept {}
};

struct WaitForEndOfFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::handle_type h) const { detail::AwaitEndOfFrame(h); }
  void await_resume() const noexcept {}
};

struct WaitForSeconds {
  float seconds = 0.f;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::handle_type h) const { detail::AwaitTimer(h, seconds, false); }
  void await_resume() const noexcept {}
};

struct WaitForSecondsRealtime {
  float seconds = 0.f;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::handle_type h) const { detail::AwaitTimer(h, seconds, true); }
  void await_resume() const noexcept {}
};

// The awaiter lives in the waiting coroutine's frame, so the scheduler keeps only a pointer to
// the predicate and a plain function that calls it.
template <class F, bool Until>
struct WaitCondition {
  F pred;
  explicit WaitCondition(F f) : pred(std::move(f)) {}
  bool await_ready() { return static_cast<bool>(pred()) == Until; }
  void await_suspend(Routine::handle_type h) { detail::AwaitCondition(h, this, &Test, Until); }
  void await_resume() const noexcept {}

 private:
  static bool Test(void* self) {
    return static_cast<bool>(static_cast<WaitCondition*>(self)->pred());
  }
};

template <class F>
struct WaitUntil : WaitCondition<F, true> {
  explicit WaitUntil(F f) : WaitCondition<F, true>(std::move(f)) {}
};
template <class F>
WaitUntil(F) -> WaitUntil<F>;

template <class F>
struct WaitWhile : WaitCondition<F, false> {
  explicit WaitWhile(F f) : WaitCondition<F, false>(std::move(f)) {}
};
template <class F>
WaitWhile(F) -> WaitWhile<F>;

struct RoutineWait {
  RoutineHandle other;
  bool await_ready() const noexcept { return false; }
  bool await_suspend(Routine::handle_type h) const { return detail::AwaitRoutine(h, other); }
  void await_resume() const noexcept {}
};
// Waits until another routine ends; an empty or ended handle does not wait.
inline RoutineWait operator co_await(RoutineHandle h) noexcept { return RoutineWait{h}; }

// ---- the frame loop's side ----

namespace Routines {
void ResumeFixed();       // after FixedUpdate, each physics step
void ResumeFrame();       // after Update
void ResumeEndOfFrame();  // after rendering
void StopAll(Behaviour* owner);
void Reset();  // destroys every routine frame (tests, shutdown)
bool IsRunning(RoutineHandle handle);
std::size_t Count();  // routines alive
}  // namespace Routines

namespace DelayedCalls {
void Run();  // after ResumeFrame
void CancelAll(Behaviour* owner);
void Reset();
std::size_t Count();  // calls scheduled
}  // namespace DelayedCalls

}  // namespace aegis
