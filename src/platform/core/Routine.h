// Waiting routines (C++20 coroutines) owned by a behaviour. Interface only for now.
#pragma once

#include <coroutine>
#include <cstdint>

namespace aegis {

class Behaviour;

class Routine {
 public:
  struct promise_type;
  using handle_type = std::coroutine_handle<promise_type>;
  Routine() = default;
  Routine(Routine&& o) noexcept : _h(o._h) { o._h = nullptr; }
  Routine& operator=(Routine&& o) noexcept;
  Routine(const Routine&) = delete;
  ~Routine();
  handle_type _h = nullptr;
};

struct RoutineHandle {
  std::uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
};

namespace Routines {
void ResumeFixed();
void ResumeFrame();
void ResumeEndOfFrame();
void StopAll(Behaviour* owner);
void Reset();
}  // namespace Routines

namespace DelayedCalls {
void Run();
void CancelAll(Behaviour* owner);
void Reset();
}  // namespace DelayedCalls

}  // namespace aegis
