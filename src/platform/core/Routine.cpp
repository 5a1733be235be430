#include "platform/core/Routine.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace aegis {

namespace {

constexpr std::uint32_t kNone = detail::kNoRoutineSlot;
// Frame times are summed in double and published as float; this absorbs the rounding so a
// wait of exactly n frames' worth of time does not slip to n + 1.
constexpr float kTimeSlack = 1e-5f;

// A wait-list entry; stale once the task's generation moved on (stopped or finished).
struct Entry {
  std::uint32_t slot;
  std::uint32_t gen;
};

enum class WaitKind : std::uint8_t { None, Timer, Other };

// One started routine with everything nested in it. `leaf` is the innermost coroutine, the one
// to resume.
struct Task {
  Routine::handle_type root;
  std::coroutine_handle<> leaf;
  Behaviour* owner = nullptr;
  Ref<Behaviour> ownerRef;
  std::uint32_t gen = 1;
  std::uint32_t prevOfOwner = kNone, nextOfOwner = kNone;
  bool alive = false;
  bool running = false;
  bool done = false;
  bool stop = false;
  WaitKind waiting = WaitKind::None;
  std::vector<Entry> waiters;  // routines awaiting this one's end
};

struct Timer {
  float due;
  std::int64_t frame;  // frame it was awaited in: never due in that same frame
  std::uint64_t seq;
  Entry e;
};
// Min-heap on (due, seq) through the std heap functions, which build max-heaps.
struct TimerLater {
  bool operator()(const Timer& a, const Timer& b) const {
    return a.due != b.due ? a.due > b.due : a.seq > b.seq;
  }
};

struct Condition {
  Entry e;
  void* ctx;
  bool (*test)(void*);
  bool until;
  std::int64_t frame;
};

struct State {
  std::vector<Task> tasks;
  std::vector<std::uint32_t> freeSlots;
  std::unordered_map<Behaviour*, std::uint32_t> ownerHead;
  std::size_t live = 0;

  // NextFrame: `pending` holds waits of frame `pendingFrame`; they move to `due` once a later
  // frame begins. The scratch list swaps in while a list is walked, keeping every capacity.
  std::vector<Entry> frameDue, framePending, frameWork;
  std::int64_t pendingFrame = 0;
  std::vector<Entry> fixed, fixedWork;
  std::vector<Entry> endOfFrame, endOfFrameWork;
  std::vector<Timer> gameTimers, realTimers, timerDefer;
  std::size_t staleTimers = 0;
  std::vector<Condition> conditions, conditionWork;
  std::vector<Entry> ready, readyWork;  // waiters of routines that ended
  std::uint64_t seq = 0;
  bool draining = false;
};

// Never destroyed: routine frames still alive at exit stay reachable instead of leaking.
State& S() {
  static State& s = *new State;
  return s;
}

std::uint64_t MakeId(std::uint32_t slot, std::uint32_t gen) {
  return (static_cast<std::uint64_t>(gen) << 32) | (static_cast<std::uint64_t>(slot) + 1);
}

// The task a handle names, or kNone when it has ended.
std::uint32_t SlotOf(RoutineHandle h) {
  if (!h) return kNone;
  State& s = S();
  const auto slot = static_cast<std::uint32_t>((h.id & 0xffffffffu) - 1);
  const auto gen = static_cast<std::uint32_t>(h.id >> 32);
  if (slot >= s.tasks.size()) return kNone;
  const Task& t = s.tasks[slot];
  return t.alive && t.gen == gen ? slot : kNone;
}

void LinkOwner(std::uint32_t slot) {
  State& s = S();
  Task& t = s.tasks[slot];
  auto [it, inserted] = s.ownerHead.try_emplace(t.owner, slot);
  if (!inserted) {
    t.nextOfOwner = it->second;
    s.tasks[it->second].prevOfOwner = slot;
    it->second = slot;
  }
}

void UnlinkOwner(std::uint32_t slot) {
  State& s = S();
  Task& t = s.tasks[slot];
  if (t.prevOfOwner != kNone) {
    s.tasks[t.prevOfOwner].nextOfOwner = t.nextOfOwner;
  } else {
    auto it = s.ownerHead.find(t.owner);
    if (t.nextOfOwner == kNone) s.ownerHead.erase(it);
    else it->second = t.nextOfOwner;
  }
  if (t.nextOfOwner != kNone) s.tasks[t.nextOfOwner].prevOfOwner = t.prevOfOwner;
  t.prevOfOwner = t.nextOfOwner = kNone;
}

void CompactTimers(std::vector<Timer>& heap) {
  State& s = S();
  std::erase_if(heap, [&](const Timer& t) { return s.tasks[t.e.slot].gen != t.e.gen; });
  std::make_heap(heap.begin(), heap.end(), TimerLater{});
}

// Ends a task that is not executing. All bookkeeping happens before the frame is destroyed,
// because destroying runs destructors of its locals, which may start or stop routines.
void DestroyTask(std::uint32_t slot) {
  State& s = S();
  Task& t = s.tasks[slot];
  const Routine::handle_type root = t.root;
  const bool wasTimer = t.waiting == WaitKind::Timer;
  UnlinkOwner(slot);
  s.ready.insert(s.ready.end(), t.waiters.begin(), t.waiters.end());
  t.waiters.clear();
  t.root = nullptr;
  t.leaf = nullptr;
  t.owner = nullptr;
  t.ownerRef = nullptr;
  t.alive = t.running = t.done = t.stop = false;
  t.waiting = WaitKind::None;
  if (++t.gen == 0) t.gen = 1;
  s.freeSlots.push_back(slot);
  --s.live;
  // Stopped timers stay in their heap until due; sweep them once they are the majority.
  if (wasTimer && ++s.staleTimers > 64 &&
      s.staleTimers * 2 > s.gameTimers.size() + s.realTimers.size()) {
    s.staleTimers = 0;
    CompactTimers(s.gameTimers);
    CompactTimers(s.realTimers);
  }
  root.destroy();
}

void StopTask(std::uint32_t slot) {
  Task& t = S().tasks[slot];
  if (t.running) t.stop = true;  // destroyed by whoever resumed it, once it gives control back
  else DestroyTask(slot);
}

void ResumeTask(std::uint32_t slot) {
  State& s = S();
  std::coroutine_handle<> leaf;
  {
    Task& t = s.tasks[slot];
    // Owners stop their routines when they stop being live; this covers any path that skips it.
    if (!t.ownerRef) {
      DestroyTask(slot);
      return;
    }
    t.running = true;
    t.waiting = WaitKind::None;
    leaf = t.leaf;
  }
  leaf.resume();
  Task& t = s.tasks[slot];  // the table may have grown meanwhile
  t.running = false;
  if (t.done || t.stop) DestroyTask(slot);
}

inline void Resume(Entry e) {
  if (S().tasks[e.slot].gen == e.gen) ResumeTask(e.slot);
}

// Registers a wait for the task of `self`; false when the task was stopped and must not wait.
Task* Waiting(Routine::handle_type self) {
  Task& t = S().tasks[self.promise().slot];
  if (t.stop) return nullptr;
  t.leaf = self;
  return &t;
}

Entry EntryOf(Routine::handle_type self) {
  const std::uint32_t slot = self.promise().slot;
  return Entry{slot, S().tasks[slot].gen};
}

void RotateFrame() {
  State& s = S();
  if (s.pendingFrame == Time::frameCount) return;
  s.pendingFrame = Time::frameCount;
  if (s.framePending.empty()) return;
  if (s.frameDue.empty()) {
    s.frameDue.swap(s.framePending);
  } else {
    s.frameDue.insert(s.frameDue.end(), s.framePending.begin(), s.framePending.end());
    s.framePending.clear();
  }
}

void RunList(std::vector<Entry>& list, std::vector<Entry>& work) {
  work.swap(list);
  for (std::size_t i = 0; i < work.size(); ++i) Resume(work[i]);
  work.clear();
}

void RunTimers(std::vector<Timer>& heap, float now) {
  State& s = S();
  while (!heap.empty() && heap.front().due <= now + kTimeSlack) {
    std::pop_heap(heap.begin(), heap.end(), TimerLater{});
    const Timer t = heap.back();
    heap.pop_back();
    if (t.frame == Time::frameCount) s.timerDefer.push_back(t);
    else Resume(t.e);
  }
  for (const Timer& t : s.timerDefer) {
    heap.push_back(t);
    std::push_heap(heap.begin(), heap.end(), TimerLater{});
  }
  s.timerDefer.clear();
}

void RunConditions() {
  State& s = S();
  if (s.conditions.empty()) return;
  s.conditionWork.swap(s.conditions);
  for (std::size_t i = 0; i < s.conditionWork.size(); ++i) {
    const Condition c = s.conditionWork[i];
    if (s.tasks[c.e.slot].gen != c.e.gen) continue;
    if (c.frame == Time::frameCount) {
      s.conditions.push_back(c);
      continue;
    }
    bool met;
    try {
      met = c.test(c.ctx) == c.until;
    } catch (...) {
      detail::ReportError(s.tasks[c.e.slot].root, std::current_exception());
      StopTask(c.e.slot);
      continue;
    }
    if (met) Resume(c.e);
    else if (s.tasks[c.e.slot].gen == c.e.gen) s.conditions.push_back(c);
  }
  s.conditionWork.clear();
}

// Waiters of routines that ended since the last phase.
void DrainReady() {
  State& s = S();
  if (s.draining) return;
  s.draining = true;
  while (!s.ready.empty()) RunList(s.ready, s.readyWork);
  s.draining = false;
}

std::string OwnerText(Behaviour* b) {
  if (!b) return "a destroyed behaviour";
  const ClassInfo* c = b->GetClass();
  return (c ? c->name : std::string("Behaviour")) + " on '" +
         (b->gameObject ? b->gameObject->GetName() : std::string()) + "'";
}

}  // namespace

// ---- Routine ----

Routine& Routine::operator=(Routine&& o) noexcept {
  if (this != &o) {
    if (_h) _h.destroy();
    _h = o._h;
    o._h = nullptr;
  }
  return *this;
}

Routine::~Routine() {
  if (_h) _h.destroy();
}

// ---- awaiters ----

namespace detail {

void AwaitFrame(Routine::handle_type self) {
  if (!Waiting(self)) return;
  State& s = S();
  RotateFrame();
  s.framePending.push_back(EntryOf(self));
}

void AwaitFixed(Routine::handle_type self) {
  if (!Waiting(self)) return;
  S().fixed.push_back(EntryOf(self));
}

void AwaitEndOfFrame(Routine::handle_type self) {
  if (!Waiting(self)) return;
  S().endOfFrame.push_back(EntryOf(self));
}

void AwaitTimer(Routine::handle_type self, float seconds, bool realtime) {
  Task* t = Waiting(self);
  if (!t) return;
  t->waiting = WaitKind::Timer;
  State& s = S();
  auto& heap = realtime ? s.realTimers : s.gameTimers;
  const float now = realtime ? Time::unscaledTime : Time::time;
  heap.push_back(Timer{now + std::max(seconds, 0.f), Time::frameCount, ++s.seq, EntryOf(self)});
  std::push_heap(heap.begin(), heap.end(), TimerLater{});
}

void AwaitCondition(Routine::handle_type self, void* ctx, bool (*test)(void*), bool until) {
  if (!Waiting(self)) return;
  S().conditions.push_back(Condition{EntryOf(self), ctx, test, until, Time::frameCount});
}

bool AwaitRoutine(Routine::handle_type self, RoutineHandle other) {
  const std::uint32_t target = SlotOf(other);
  const std::uint32_t mine = self.promise().slot;
  if (target == kNone) return false;
  if (target == mine) {
    Log::Warning("a routine cannot wait for itself to end; the wait is skipped");
    return false;
  }
  if (!Waiting(self)) return true;
  State& s = S();
  s.tasks[target].waiters.push_back(Entry{mine, s.tasks[mine].gen});
  return true;
}

bool BeginNested(Routine::handle_type self, Routine::handle_type child) {
  Task* t = Waiting(self);
  if (!t) return false;
  child.promise().slot = self.promise().slot;
  child.promise().parent = self;
  t->leaf = child;
  return true;
}

void EndNested(Routine::handle_type child) {
  S().tasks[child.promise().slot].leaf = child.promise().parent;
}

void EndRoot(Routine::handle_type root) { S().tasks[root.promise().slot].done = true; }

void ReportError(Routine::handle_type self, std::exception_ptr error) {
  std::string what = "unknown exception";
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    what = e.what();
  } catch (...) {
  }
  const std::uint32_t slot = self.promise().slot;
  Behaviour* owner = slot < S().tasks.size() ? S().tasks[slot].ownerRef.get() : nullptr;
  Log::Error("routine of " + OwnerText(owner) + " ended by an exception: " + what);
}

}  // namespace detail

// ---- Behaviour ----

RoutineHandle Behaviour::StartCoroutine(Routine routine) {
  if (!routine._h || routine._h.done()) return {};
  // Routines belong to live behaviours; `routine` frees the frame on the way out.
  if (!isActiveAndEnabled() || IsDestroyRequested()) return {};
  State& s = S();
  std::uint32_t slot;
  if (!s.freeSlots.empty()) {
    slot = s.freeSlots.back();
    s.freeSlots.pop_back();
  } else {
    slot = static_cast<std::uint32_t>(s.tasks.size());
    s.tasks.emplace_back();
  }
  Task& t = s.tasks[slot];
  t.root = routine._h;
  routine._h = nullptr;
  t.leaf = t.root;
  t.owner = this;
  t.ownerRef = this;
  t.alive = true;
  t.root.promise().slot = slot;
  const std::uint32_t gen = t.gen;
  ++s.live;
  LinkOwner(slot);
  ResumeTask(slot);
  return s.tasks[slot].gen == gen ? RoutineHandle{MakeId(slot, gen)} : RoutineHandle{};
}

void Behaviour::StopCoroutine(const RoutineHandle& handle) {
  const std::uint32_t slot = SlotOf(handle);
  if (slot != kNone && S().tasks[slot].owner == this) StopTask(slot);
}

void Behaviour::StopAllCoroutines() { Routines::StopAll(this); }

// ---- the frame loop's side ----

namespace Routines {

void ResumeFixed() {
  State& s = S();
  if (!s.fixed.empty()) RunList(s.fixed, s.fixedWork);
  DrainReady();
}

void ResumeFrame() {
  State& s = S();
  RotateFrame();
  if (!s.frameDue.empty()) RunList(s.frameDue, s.frameWork);
  RunTimers(s.gameTimers, Time::time);
  RunTimers(s.realTimers, Time::unscaledTime);
  RunConditions();
  DrainReady();
}

void ResumeEndOfFrame() {
  State& s = S();
  if (!s.endOfFrame.empty()) RunList(s.endOfFrame, s.endOfFrameWork);
  DrainReady();
}

void StopAll(Behaviour* owner) {
  State& s = S();
  if (s.live == 0) return;
  // Restart from the head after each destruction: destructors in the frame may stop others.
  for (;;) {
    auto it = s.ownerHead.find(owner);
    if (it == s.ownerHead.end()) return;
    std::uint32_t slot = it->second;
    while (slot != kNone && s.tasks[slot].stop) slot = s.tasks[slot].nextOfOwner;
    if (slot == kNone) return;
    StopTask(slot);
  }
}

void Reset() {
  State& s = S();
  for (std::uint32_t i = 0; i < s.tasks.size(); ++i) {
    if (s.tasks[i].alive && !s.tasks[i].running) DestroyTask(i);
  }
  s.frameDue.clear();
  s.framePending.clear();
  s.fixed.clear();
  s.endOfFrame.clear();
  s.gameTimers.clear();
  s.realTimers.clear();
  s.conditions.clear();
  s.ready.clear();
  s.staleTimers = 0;
  s.pendingFrame = Time::frameCount;
}

bool IsRunning(RoutineHandle handle) { return SlotOf(handle) != kNone; }

std::size_t Count() { return S().live; }

}  // namespace Routines

}  // namespace aegis
