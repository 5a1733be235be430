#include "platform/core/Routine.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/CallbackGuard.h"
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

using Entry = detail::WaitEntry;

// Pushing is a compare and a store; growth is out of line. Storage is never given back.
[[gnu::noinline]] void Grow(detail::WaitList& l) {
  const std::size_t cap = std::max<std::size_t>(64, l.capacity * 2);
  auto* data = static_cast<Entry*>(std::realloc(l.data, cap * sizeof(Entry)));
  if (!data) throw std::bad_alloc();
  l.data = data;
  l.capacity = cap;
}

class EntryList : public detail::WaitList {
 public:
  void Push(Entry e) {
    if (size == capacity) [[unlikely]]
      Grow(*this);
    data[size++] = e;
  }
  void Append(const Entry* first, const Entry* last) {
    for (; first != last; ++first) Push(*first);
  }
  bool empty() const { return size == 0; }
  Entry operator[](std::size_t i) const { return data[i]; }
  const Entry* begin() const { return data; }
  const Entry* end() const { return data + size; }
  void clear() { size = 0; }
};

void Swap(detail::WaitList& a, detail::WaitList& b) noexcept { std::swap(a, b); }

enum class WaitKind : std::uint8_t { None, Timer };

// One started routine with everything nested in it, by slot. Resuming touches neither table:
// wait entries carry the coroutine to resume (the innermost one, which made the wait) and are
// checked against that frame's tag.
struct Hot {
  std::uint32_t gen = 1;  // names the routine in handles
  bool alive = false;
  // Finished, or stopped, while executing: destroyed once it gives control back.
  bool done = false;
  bool stop = false;
};

// The routines executing right now, innermost first (a routine may start another, which runs
// synchronously); links live on the C++ stack of ResumeTask.
struct Running {
  std::uint32_t slot;
  Running* prev;
};

struct Cold {
  Routine::handle_type root;
  Behaviour* owner = nullptr;
  Ref<Behaviour> ownerRef;
  std::uint32_t prevOfOwner = kNone, nextOfOwner = kNone;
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
  std::vector<Hot> hot;
  std::vector<Cold> cold;
  std::vector<std::uint32_t> freeSlots;
  std::unordered_map<Behaviour*, std::uint32_t> ownerHead;
  std::size_t live = 0;

  // NextFrame: detail::g_nextFramePending holds waits of frame g_nextFramePendingFrame; they
  // move to `frameDue` once a later frame begins. The scratch list swaps in while a list is
  // walked, keeping every capacity.
  EntryList frameDue, frameWork;
  EntryList fixed, fixedWork;
  EntryList endOfFrame, endOfFrameWork;
  std::vector<Timer> gameTimers, realTimers, timerDefer;
  std::size_t staleTimers = 0;
  std::vector<Condition> conditions, conditionWork;
  EntryList ready, readyWork;  // waiters of routines that ended
  std::uint64_t seq = 0;
  bool draining = false;
  Running* running = nullptr;
  std::uint32_t ending = 0;  // executing tasks flagged done or stop
};

// Never destroyed: routine frames still alive at exit stay reachable instead of leaking, and
// objects torn down by other static destructors can still stop their routines.
constinit State* g_state = nullptr;

[[gnu::noinline]] State& MakeState() {
  g_state = new State;
  return *g_state;
}

inline State& S() { return g_state ? *g_state : MakeState(); }

std::uint64_t MakeId(std::uint32_t slot, std::uint32_t gen) {
  return (static_cast<std::uint64_t>(gen) << 32) | (static_cast<std::uint64_t>(slot) + 1);
}

// The task a handle names, or kNone when it has ended.
std::uint32_t SlotOf(RoutineHandle h) {
  if (!h) return kNone;
  State& s = S();
  const auto slot = static_cast<std::uint32_t>((h.id & 0xffffffffu) - 1);
  const auto gen = static_cast<std::uint32_t>(h.id >> 32);
  if (slot >= s.hot.size()) return kNone;
  const Hot& t = s.hot[slot];
  return t.alive && t.gen == gen ? slot : kNone;
}

void LinkOwner(std::uint32_t slot) {
  State& s = S();
  Cold& c = s.cold[slot];
  auto [it, inserted] = s.ownerHead.try_emplace(c.owner, slot);
  if (!inserted) {
    c.nextOfOwner = it->second;
    s.cold[it->second].prevOfOwner = slot;
    it->second = slot;
  }
}

void UnlinkOwner(std::uint32_t slot) {
  State& s = S();
  Cold& c = s.cold[slot];
  if (c.prevOfOwner != kNone) {
    s.cold[c.prevOfOwner].nextOfOwner = c.nextOfOwner;
  } else {
    auto it = s.ownerHead.find(c.owner);
    if (c.nextOfOwner == kNone)
      s.ownerHead.erase(it);
    else
      it->second = c.nextOfOwner;
  }
  if (c.nextOfOwner != kNone) s.cold[c.nextOfOwner].prevOfOwner = c.prevOfOwner;
  c.prevOfOwner = c.nextOfOwner = kNone;
}

// Every frame is preceded by a tag naming the routine it belongs to; a freed frame's tag reads
// as no routine, and frame memory is never given back, so an entry can be checked against its
// own frame without a table lookup.
struct FrameTag {
  std::uint32_t slot;
  std::uint32_t gen;  // 0: free or not started
  std::uint64_t pad;  // keeps frames 16-byte aligned
};
static_assert(sizeof(FrameTag) == 16);

inline FrameTag& TagOf(void* frame) {
  return *reinterpret_cast<FrameTag*>(static_cast<unsigned char*>(frame) - sizeof(FrameTag));
}

inline bool Stale(Entry e) {
  const FrameTag& t = TagOf(e.frame);
  return t.gen != e.gen || t.slot != e.slot;
}

bool IsExecuting(const State& s, std::uint32_t slot) {
  for (const Running* r = s.running; r; r = r->prev)
    if (r->slot == slot) return true;
  return false;
}

void CompactTimers(std::vector<Timer>& heap) {
  std::erase_if(heap, [](const Timer& t) { return Stale(t.e); });
  std::make_heap(heap.begin(), heap.end(), TimerLater{});
}

// Ends a task that is not executing. All bookkeeping happens before the frame is destroyed,
// because destroying runs destructors of its locals, which may start or stop routines. Wait
// entries of the task are not searched for: freeing its frames clears their tags.
[[gnu::noinline]] void DestroyTask(std::uint32_t slot) {
  State& s = S();
  Hot& h = s.hot[slot];
  Cold& c = s.cold[slot];
  const Routine::handle_type root = c.root;
  const bool wasTimer = c.waiting == WaitKind::Timer;
  UnlinkOwner(slot);
  s.ready.Append(c.waiters.data(), c.waiters.data() + c.waiters.size());
  c.waiters.clear();
  c.root = nullptr;
  c.owner = nullptr;
  c.ownerRef = nullptr;
  c.waiting = WaitKind::None;
  h.alive = h.done = h.stop = false;
  if (++h.gen == 0) h.gen = 1;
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

// Flags a task that is executing to be destroyed once it gives control back.
void FlagEnding(State& s, std::uint32_t slot, bool stop) {
  Hot& h = s.hot[slot];
  if (!h.done && !h.stop) ++s.ending;
  (stop ? h.stop : h.done) = true;
}

void StopTask(std::uint32_t slot) {
  State& s = S();
  if (IsExecuting(s, slot))
    FlagEnding(s, slot, true);
  else
    DestroyTask(slot);
}

[[gnu::noinline]] void FinishIfEnded(State& s, std::uint32_t slot) {
  Hot& h = s.hot[slot];
  if (!h.done && !h.stop) return;
  --s.ending;
  DestroyTask(slot);
}

// No reference into the tables is held across the resume: the routine may start others.
inline void ResumeTask(State& s, std::uint32_t slot, void* frame) {
  Running self{slot, s.running};
  s.running = &self;
  std::coroutine_handle<>::from_address(frame).resume();
  s.running = self.prev;
  if (s.ending) [[unlikely]]
    FinishIfEnded(s, slot);
}

inline void Resume(State& s, Entry e) {
  if (!Stale(e)) ResumeTask(s, e.slot, e.frame);
}

// The task of `self`, or null when it was stopped and must not start anything new.
Cold* Waiting(Routine::handle_type self) {
  State& s = S();
  const std::uint32_t slot = self.promise().slot;
  return s.hot[slot].stop ? nullptr : &s.cold[slot];
}

Entry EntryOf(Routine::handle_type self) {
  return Entry{self.address(), self.promise().slot, self.promise().gen};
}

[[gnu::noinline]] void RotateFrame(State& s) {
  detail::WaitList& pending = detail::g_nextFramePending;
  detail::g_nextFramePendingFrame = Time::frameCount;
  if (pending.size == 0) return;
  if (s.frameDue.empty()) {
    Swap(s.frameDue, pending);
  } else {
    s.frameDue.Append(pending.data, pending.data + pending.size);
    pending.size = 0;
  }
}

void RunList(State& s, EntryList& list, EntryList& work) {
  Swap(work, list);
  const std::size_t n = work.size;
  for (std::size_t i = 0; i < n; ++i) Resume(s, work[i]);
  work.clear();
}

void RunTimers(State& s, std::vector<Timer>& heap, float now) {
  while (!heap.empty() && heap.front().due <= now + kTimeSlack) {
    std::pop_heap(heap.begin(), heap.end(), TimerLater{});
    const Timer t = heap.back();
    heap.pop_back();
    if (Stale(t.e)) continue;
    if (t.frame == Time::frameCount) {
      s.timerDefer.push_back(t);
      continue;
    }
    s.cold[t.e.slot].waiting = WaitKind::None;
    ResumeTask(s, t.e.slot, t.e.frame);
  }
  for (const Timer& t : s.timerDefer) {
    heap.push_back(t);
    std::push_heap(heap.begin(), heap.end(), TimerLater{});
  }
  s.timerDefer.clear();
}

void RunConditions(State& s) {
  if (s.conditions.empty()) return;
  s.conditionWork.swap(s.conditions);
  for (std::size_t i = 0; i < s.conditionWork.size(); ++i) {
    const Condition c = s.conditionWork[i];
    if (Stale(c.e)) continue;
    if (c.frame == Time::frameCount) {
      s.conditions.push_back(c);
      continue;
    }
    bool met;
    try {
      met = c.test(c.ctx) == c.until;
    } catch (...) {
      detail::ReportError(s.cold[c.e.slot].root, std::current_exception());
      StopTask(c.e.slot);
      continue;
    }
    if (met)
      Resume(s, c.e);
    else if (!Stale(c.e))
      s.conditions.push_back(c);  // the test may have stopped it
  }
  s.conditionWork.clear();
}

// Waiters of routines that ended since the last phase.
void DrainReady(State& s) {
  if (s.draining || s.ready.empty()) return;
  s.draining = true;
  while (!s.ready.empty()) RunList(s, s.ready, s.readyWork);
  s.draining = false;
}

// Frame memory: per-thread free lists by size class (64-byte steps to 1 KiB, then powers of two),
// refilled a block at a time and never given back, so frames started together sit together and
// a freed frame's tag stays readable. Under AddressSanitizer freed frames are poisoned and never
// reused instead, so use after free stays visible.
#if defined(__SANITIZE_ADDRESS__)
#define AEGIS_ROUTINE_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define AEGIS_ROUTINE_ASAN 1
#endif
#endif
#ifdef AEGIS_ROUTINE_ASAN
}  // namespace
}  // namespace aegis
#include <sanitizer/asan_interface.h>
namespace aegis {
namespace {
constexpr bool kReuseFrames = false;
#else
constexpr bool kReuseFrames = true;
#endif

constexpr std::size_t kFrameGrain = 64;
constexpr std::size_t kSmallClasses = 16;  // up to 1 KiB with the tag
constexpr std::size_t kFrameClasses = kSmallClasses + 40;
constexpr std::size_t kFrameBlock = 64 * 1024;

struct FreeFrameNode {
  FreeFrameNode* next;
};

struct FramePool {
  FreeFrameNode* free[kFrameClasses] = {};
  std::vector<void*> blocks;  // kept reachable for leak checkers
};

FramePool& Pool() {
  thread_local FramePool& pool = *new FramePool;
  return pool;
}

std::size_t ClassOf(std::size_t total) {
  if (total <= kFrameGrain * kSmallClasses) return (total - 1) / kFrameGrain;
  std::size_t cls = kSmallClasses;
  for (std::size_t cap = kFrameGrain * kSmallClasses * 2; cap < total; cap *= 2) ++cls;
  return cls;
}

std::size_t ClassSize(std::size_t cls) {
  if (cls < kSmallClasses) return (cls + 1) * kFrameGrain;
  return (kFrameGrain * kSmallClasses) << (cls - kSmallClasses + 1);
}

void RefillFrames(FramePool& pool, std::size_t cls) {
  const std::size_t size = ClassSize(cls);
  const std::size_t count = std::max<std::size_t>(kFrameBlock / size, 1);
  auto* block =
      static_cast<unsigned char*>(::operator new (count* size, std::align_val_t{kFrameGrain}));
  pool.blocks.push_back(block);
  for (std::size_t i = count; i-- > 0;) {
    auto* node = reinterpret_cast<FreeFrameNode*>(block + i * size);
    node->next = pool.free[cls];
    pool.free[cls] = node;
  }
}

std::string OwnerText(Behaviour* b) {
  if (!b) return "a destroyed behaviour";
  const ClassInfo* c = b->GetClass();
  return (c ? c->Label() : std::string("Behaviour")) + " on '" +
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

void* detail::AllocateFrame(std::size_t size) {
  const std::size_t cls = ClassOf(size + sizeof(FrameTag));
  FramePool& pool = Pool();
  if (!pool.free[cls]) RefillFrames(pool, cls);
  FreeFrameNode* node = pool.free[cls];
  pool.free[cls] = node->next;
  auto* tag = ::new (static_cast<void*>(node)) FrameTag{0, 0, 0};
  return tag + 1;
}

void detail::FreeFrame(void* p, std::size_t size) noexcept {
  FrameTag& tag = TagOf(p);
  tag.gen = 0;
  tag.slot = 0;
  if constexpr (!kReuseFrames) {
#ifdef AEGIS_ROUTINE_ASAN
    __asan_poison_memory_region(p, size);
#endif
    return;
  }
  const std::size_t cls = ClassOf(size + sizeof(FrameTag));
  FramePool& pool = Pool();
  auto* node = reinterpret_cast<FreeFrameNode*>(&tag);
  node->next = pool.free[cls];
  pool.free[cls] = node;
}

// ---- awaiters ----
// A stopped task that still awaits leaves an entry behind: it is destroyed as soon as it gives
// control back, which clears its frames' tags and so makes the entry stale.

namespace detail {

void AwaitFrameSlow(Routine::handle_type self) {
  State& s = S();
  if (g_nextFramePendingFrame != Time::frameCount) RotateFrame(s);
  WaitList& pending = g_nextFramePending;
  if (pending.size == pending.capacity) Grow(pending);
  pending.data[pending.size++] = EntryOf(self);
}

void AwaitFixed(Routine::handle_type self) { S().fixed.Push(EntryOf(self)); }

void AwaitEndOfFrame(Routine::handle_type self) { S().endOfFrame.Push(EntryOf(self)); }

void AwaitTimer(Routine::handle_type self, float seconds, bool realtime) {
  State& s = S();
  s.cold[self.promise().slot].waiting = WaitKind::Timer;
  auto& heap = realtime ? s.realTimers : s.gameTimers;
  const float now = realtime ? Time::unscaledTime : Time::time;
  heap.push_back(Timer{now + std::max(seconds, 0.f), Time::frameCount, ++s.seq, EntryOf(self)});
  std::push_heap(heap.begin(), heap.end(), TimerLater{});
}

void AwaitCondition(Routine::handle_type self, void* ctx, bool (*test)(void*), bool until) {
  S().conditions.push_back(Condition{EntryOf(self), ctx, test, until, Time::frameCount});
}

bool AwaitRoutine(Routine::handle_type self, RoutineHandle other) {
  const std::uint32_t target = SlotOf(other);
  if (target == kNone) return false;
  if (target == self.promise().slot) {
    Log::Warning("a routine cannot wait for itself to end; the wait is skipped");
    return false;
  }
  if (Waiting(self)) S().cold[target].waiters.push_back(EntryOf(self));
  return true;
}

bool BeginNested(Routine::handle_type self, Routine::handle_type child) {
  if (!Waiting(self)) return false;
  child.promise().slot = self.promise().slot;
  child.promise().gen = self.promise().gen;
  child.promise().parent = self;
  TagOf(child.address()) = FrameTag{child.promise().slot, child.promise().gen, 0};
  return true;
}

void EndRoot(Routine::handle_type root) { FlagEnding(S(), root.promise().slot, false); }

void ReportError(Routine::handle_type self, std::exception_ptr error) {
  const std::string what = detail::ExceptionText(error);
  const std::uint32_t slot = self.promise().slot;
  Behaviour* owner = slot < S().cold.size() ? S().cold[slot].ownerRef.get() : nullptr;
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
    slot = static_cast<std::uint32_t>(s.hot.size());
    s.hot.emplace_back();
    s.cold.emplace_back();
  }
  Hot& h = s.hot[slot];
  Cold& c = s.cold[slot];
  c.root = routine._h;
  routine._h = nullptr;
  c.owner = this;
  c.ownerRef = this;
  h.alive = true;
  const std::uint32_t gen = h.gen;
  c.root.promise().slot = slot;
  c.root.promise().gen = gen;
  TagOf(c.root.address()) = FrameTag{slot, gen, 0};
  ++s.live;
  LinkOwner(slot);
  ResumeTask(s, slot, c.root.address());
  return s.hot[slot].gen == gen ? RoutineHandle{MakeId(slot, gen)} : RoutineHandle{};
}

void Behaviour::StopCoroutine(const RoutineHandle& handle) {
  const std::uint32_t slot = SlotOf(handle);
  if (slot != kNone && S().cold[slot].owner == this) StopTask(slot);
}

void Behaviour::StopAllCoroutines() { Routines::StopAll(this); }

// ---- the frame loop's side ----

namespace Routines {

void ResumeFixed() {
  State& s = S();
  if (!s.fixed.empty()) RunList(s, s.fixed, s.fixedWork);
  DrainReady(s);
}

void ResumeFrame() {
  State& s = S();
  if (detail::g_nextFramePendingFrame != Time::frameCount) RotateFrame(s);
  if (!s.frameDue.empty()) RunList(s, s.frameDue, s.frameWork);
  if (!s.gameTimers.empty()) RunTimers(s, s.gameTimers, Time::time);
  if (!s.realTimers.empty()) RunTimers(s, s.realTimers, Time::unscaledTime);
  RunConditions(s);
  DrainReady(s);
}

void ResumeEndOfFrame() {
  State& s = S();
  if (!s.endOfFrame.empty()) RunList(s, s.endOfFrame, s.endOfFrameWork);
  DrainReady(s);
}

void StopAll(Behaviour* owner) {
  State& s = S();
  if (s.live == 0) return;
  // Restart from the head after each destruction: destructors in the frame may stop others.
  for (;;) {
    auto it = s.ownerHead.find(owner);
    if (it == s.ownerHead.end()) return;
    std::uint32_t slot = it->second;
    while (slot != kNone && s.hot[slot].stop) slot = s.cold[slot].nextOfOwner;
    if (slot == kNone) return;
    StopTask(slot);
  }
}

void Reset() {
  State& s = S();
  for (std::uint32_t i = 0; i < s.hot.size(); ++i) {
    if (s.hot[i].alive && !IsExecuting(s, i)) DestroyTask(i);
  }
  s.frameDue.clear();
  detail::g_nextFramePending.size = 0;
  s.fixed.clear();
  s.endOfFrame.clear();
  s.gameTimers.clear();
  s.realTimers.clear();
  s.conditions.clear();
  s.ready.clear();
  s.staleTimers = 0;
  detail::g_nextFramePendingFrame = Time::frameCount;
}

bool IsRunning(RoutineHandle handle) { return SlotOf(handle) != kNone; }

std::size_t Count() { return S().live; }

}  // namespace Routines

}  // namespace aegis
