// Delayed calls by name (Behaviour::Invoke and friends). The operation is checked when the call
// is scheduled, so a misspelt name is reported at the Invoke site rather than seconds later.
// Calls keep running while their behaviour is disabled; they end when it is destroyed.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/CallbackGuard.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Reflection.h"
#include "platform/core/Routine.h"
#include "platform/core/Time.h"

namespace aegis {

namespace {

constexpr float kTimeSlack = 1e-5f;  // as for routine timers: absorbs frame-time rounding

struct Call {
  float due;
  float repeat;  // <= 0: once
  std::uint64_t seq;
  Ref<Behaviour> target;
  std::string method;
};

// Min-heap on (due, seq) through the std heap functions.
struct CallLater {
  bool operator()(const Call& a, const Call& b) const {
    return a.due != b.due ? a.due > b.due : a.seq > b.seq;
  }
};

struct State {
  std::vector<Call> heap, defer;
  std::uint64_t seq = 0;
  // The call being made: out of the heap while it runs, so cancelling it must be remembered.
  const Call* current = nullptr;
  bool currentCancelled = false;
};

State& S() {
  static State& s = *new State;
  return s;
}

bool Matches(const Call& c, const Behaviour* b, const std::string* method) {
  return c.target.get() == b && (!method || c.method == *method);
}

void Schedule(Behaviour* b, const std::string& method, float delay, float repeat) {
  const ClassInfo* cls = b->GetClass();
  const MethodInfo* m = cls ? cls->FindMethod(method) : nullptr;
  const std::string className = cls ? cls->Label() : std::string("Behaviour");
  if (!m) {
    Log::Error("Invoke: " + className + " has no operation '" + method + "'");
    return;
  }
  if (m->arg != ArgKind::None) {
    Log::Error("Invoke: " + className + "." + method +
               " takes an argument; only operations "
               "without one can be invoked by name");
    return;
  }
  State& s = S();
  s.heap.push_back(
      Call{Time::time + std::max(delay, 0.f), repeat, ++s.seq, Ref<Behaviour>(b), method});
  std::push_heap(s.heap.begin(), s.heap.end(), CallLater{});
}

void Erase(const Behaviour* b, const std::string* method) {
  State& s = S();
  if (s.current && Matches(*s.current, b, method)) s.currentCancelled = true;
  const auto n = std::erase_if(s.heap, [&](const Call& c) { return Matches(c, b, method); });
  if (n) std::make_heap(s.heap.begin(), s.heap.end(), CallLater{});
}

bool Gone(const Behaviour* b) {
  return !b || b->IsDestroyRequested() || (b->gameObject && b->gameObject->IsDestroyRequested());
}

}  // namespace

void Behaviour::Invoke(const std::string& method, float delay) {
  Schedule(this, method, delay, 0.f);
}

void Behaviour::InvokeRepeating(const std::string& method, float delay, float repeatRate) {
  if (!(repeatRate > 0.f)) {
    Log::Error("InvokeRepeating: the repeat rate of '" + method + "' must be positive");
    return;
  }
  Schedule(this, method, delay, repeatRate);
}

void Behaviour::CancelInvoke() { Erase(this, nullptr); }
void Behaviour::CancelInvoke(const std::string& method) { Erase(this, &method); }

bool Behaviour::IsInvoking(const std::string& method) const {
  const State& s = S();
  if (s.current && s.current->repeat > 0.f && !s.currentCancelled &&
      Matches(*s.current, this, &method))
    return true;
  return std::any_of(s.heap.begin(), s.heap.end(),
                     [&](const Call& c) { return Matches(c, this, &method); });
}

bool Behaviour::IsInvoking() const {
  const State& s = S();
  if (s.current && s.current->repeat > 0.f && !s.currentCancelled &&
      Matches(*s.current, this, nullptr))
    return true;
  return std::any_of(s.heap.begin(), s.heap.end(),
                     [&](const Call& c) { return Matches(c, this, nullptr); });
}

namespace DelayedCalls {

void Run() {
  State& s = S();
  if (s.heap.empty() || s.current) return;
  // Calls scheduled from inside a call wait for the next frame, even with no delay.
  const std::uint64_t passStart = s.seq;
  const float now = Time::time;
  while (!s.heap.empty() && s.heap.front().due <= now + kTimeSlack) {
    std::pop_heap(s.heap.begin(), s.heap.end(), CallLater{});
    Call c = std::move(s.heap.back());
    s.heap.pop_back();
    if (c.seq > passStart) {
      s.defer.push_back(std::move(c));
      continue;
    }
    Behaviour* b = c.target.get();
    if (Gone(b)) continue;
    s.current = &c;
    s.currentCancelled = false;
    bool called = true;
    // A call that throws is reported and counts as made: a repeating one keeps its schedule.
    try {
      called = InvokeMethod(b, c.method, {});
    } catch (...) {
      detail::ReportCallbackError(("delayed call " + c.method).c_str(), b,
                                  std::current_exception());
    }
    s.current = nullptr;
    if (!called) {
      const ClassInfo* cls = b->GetClass();
      Log::Error("Invoke: " + (cls ? cls->Label() : std::string("Behaviour")) + "." + c.method +
                 " could not be called");
      continue;
    }
    if (c.repeat > 0.f && !s.currentCancelled && !Gone(c.target.get())) {
      c.due += c.repeat;
      c.seq = ++s.seq;
      s.defer.push_back(std::move(c));  // at most once a frame, however small the rate
    }
  }
  for (Call& c : s.defer) {
    s.heap.push_back(std::move(c));
    std::push_heap(s.heap.begin(), s.heap.end(), CallLater{});
  }
  s.defer.clear();
}

// The frame loop calls this for every behaviour it destroys. Its routines end here too, so they
// cannot outlive it even when a subclass's live-state hook skipped the base one.
void CancelAll(Behaviour* owner) {
  Routines::StopAll(owner);
  if (S().heap.empty() && !S().current) return;
  Erase(owner, nullptr);
}

void Reset() {
  State& s = S();
  s.heap.clear();
  s.defer.clear();
  s.current = nullptr;
  s.currentCancelled = false;
}

std::size_t Count() { return S().heap.size(); }

}  // namespace DelayedCalls

}  // namespace aegis
