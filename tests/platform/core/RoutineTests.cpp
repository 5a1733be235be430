// Waiting routines and delayed calls, driven through the real frame loop.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/PlayerLoop.h"
#include "platform/core/Routine.h"
#include "platform/core/Time.h"
#include "support/TestWorld.h"

namespace aegis {
namespace {

using Trace = std::vector<std::string>;

// The number is the frame the event happened in. Routines started before the first Step run in
// frame 0, which is why expected traces hold entries such as "p0".
std::string At(const char* what) { return what + std::to_string(Time::frameCount); }

// Owns routines; records its own frame hooks so routine resumes can be placed among them.
class Host : public Behaviour {
 public:
  Trace* trace = nullptr;
  std::function<void(Host*)> onFirstUpdate;
  void FixedUpdate() override { Note("FU"); }
  // The callback is swapped out before it is called, so it runs once however many frames follow.
  // "U" is noted first, so whatever the callback records lands after it.
  void Update() override {
    Note("U");
    if (onFirstUpdate) std::exchange(onFirstUpdate, nullptr)(this);
  }
  void LateUpdate() override { Note("L"); }
  void Note(const char* what) {
    if (trace) trace->push_back(At(what));
  }
};
AEGIS_NAME_CLASS(Host);

// Sets a flag when the routine frame holding it is destroyed.
struct Sentinel {
  std::shared_ptr<bool> destroyed;
  // The flag is shared rather than borrowed, so a routine frame freed after the test body has
  // returned still writes to live memory.
  ~Sentinel() {
    if (destroyed) *destroyed = true;
  }
};

// Counts once when started and once per resume, so after n frames the total is 1 + n. The loop has
// no exit: the frame goes away only when someone stops the routine, and that is when the Sentinel
// reports.
Routine Ticking(int* ticks, std::shared_ptr<bool> destroyed = nullptr) {
  Sentinel s{std::move(destroyed)};
  for (;;) {
    ++*ticks;
    co_await NextFrame{};
  }
}

class RoutineTest : public ::testing::Test {
 protected:
  testing::TestWorld world;
  Host* MakeHost(const char* name = "host") {
    return GameObject::Create(name)->AddComponent<Host>();
  }
};

// ---- waits ----

struct TimedCase {
  const char* name;
  float timeScale;
  bool realtime;
  int frames;  // frame the one-second wait ends in; 0: never
};

// doneAt keeps the caller's value until the wait is over, so an unchanged value means the routine
// is still waiting or was stopped.
Routine WaitOneSecond(bool realtime, std::int64_t* doneAt) {
  if (realtime)
    co_await WaitForSecondsRealtime{1.f};
  else
    co_await WaitForSeconds{1.f};
  *doneAt = Time::frameCount;
}

// With 0.1 s frames, scale 0.5 adds 0.05 s of game time per frame, so one second takes 20 frames.
// Real time ignores the scale and takes 10 at 0 as well as at 0.5.
TEST_F(RoutineTest, TimedWaitsFollowTheirClockAtEachTimeScale) {
  const TimedCase cases[] = {
      {"game time, scale 1", 1.f, false, 10},   {"game time, scale 0.5", 0.5f, false, 20},
      {"game time, scale 0", 0.f, false, 0},    {"real time, scale 0", 0.f, true, 10},
      {"real time, scale 0.5", 0.5f, true, 10},
  };
  for (const TimedCase& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TestWorld fresh;
    fresh.frameTime = 0.1f;
    Time::timeScale = c.timeScale;
    std::int64_t doneAt = 0;
    MakeHost()->StartCoroutine(WaitOneSecond(c.realtime, &doneAt));
    // Stops one frame short of the expected end, so a wait that ends early is told apart from one
    // that ends on time. The case that must not end gets 100 frames, ten times the normal wait.
    fresh.Step(c.frames ? c.frames - 1 : 100);
    EXPECT_EQ(doneAt, 0) << "ended early";
    if (c.frames) {
      fresh.Step();
      EXPECT_EQ(doneAt, c.frames);
    }
  }
}

// Started at frame 7, the wait covers ten frames of 0.1 s and ends in frame 17. Measuring from the
// start of the world would have ended it in frame 10.
TEST_F(RoutineTest, TimedWaitStartedMidGameCountsFromThen) {
  world.frameTime = 0.1f;
  world.Step(7);
  std::int64_t doneAt = 0;
  MakeHost()->StartCoroutine(WaitOneSecond(false, &doneAt));
  world.Step(10);
  EXPECT_EQ(doneAt, 17);
}

// Has to be started from inside Update for the expected trace to hold, since each wait is measured
// from the phase in which the previous one resumed.
Routine PhaseChain(Host* h) {
  h->Note("start");
  co_await NextFrame{};
  h->Note("next");
  co_await WaitForEndOfFrame{};
  h->Note("eof");
  co_await WaitForFixedUpdate{};
  h->Note("fixed");
}

TEST_F(RoutineTest, EachWaitResumesAtItsPlaceInTheFrame) {
  // One physics step per frame keeps the trace readable.
  world.frameTime = 0.02f;
  Time::fixedDeltaTime = 0.02f;
  Trace trace;
  // The hook captures the local trace by reference, so it must be removed before this test
  // returns.
  const int render =
      PlayerLoop::AddHook(LoopPhase::Render, [&](float) { trace.push_back(At("R")); });
  Host* h = MakeHost();
  h->trace = &trace;
  // "start1" appears between U1 and L1 because the routine runs at once inside Update. Its
  // NextFrame wait does not resume later in the same frame: "next" comes in frame 2, after Update
  // and before LateUpdate.
  h->onFirstUpdate = [](Host* self) { self->StartCoroutine(PhaseChain(self)); };
  world.Step(3);
  PlayerLoop::RemoveHook(render);
  const Trace expected = {"FU1", "U1", "start1", "L1",  "R1",     "FU2", "U2", "next2",
                          "L2",  "R2", "eof2",   "FU3", "fixed3", "U3",  "L3", "R3"};
  EXPECT_EQ(trace, expected);
}

TEST_F(RoutineTest, NextFrameStartedBetweenFramesResumesInTheNextOne) {
  int ticks = 0;
  MakeHost()->StartCoroutine(Ticking(&ticks));
  EXPECT_EQ(ticks, 1);  // ran synchronously up to its first wait
  world.Step(3);
  EXPECT_EQ(ticks, 4);
}

// The WaitWhile condition is negated, so both forms end when the flag becomes true and one set of
// expectations serves for both.
Routine WaitFor(bool until, const bool* flag, std::int64_t* doneAt) {
  if (until)
    co_await WaitUntil{[flag] { return *flag; }};
  else
    co_await WaitWhile{[flag] { return !*flag; }};
  *doneAt = Time::frameCount;
}

TEST_F(RoutineTest, ConditionsAreCheckedOnAwaitAndThenEveryFrame) {
  for (bool until : {true, false}) {
    SCOPED_TRACE(until ? "WaitUntil" : "WaitWhile");
    testing::TestWorld fresh;
    Host* h = MakeHost();
    bool flag = true;
    // Zero is a valid result here, as a routine that does not suspend finishes in frame 0. Hence
    // -1 marks "not done".
    std::int64_t doneAt = -1;
    // Already satisfied: no suspension at all, so nothing is left running.
    EXPECT_FALSE(h->StartCoroutine(WaitFor(until, &flag, &doneAt)));
    EXPECT_EQ(doneAt, 0);

    flag = false;
    doneAt = -1;
    EXPECT_TRUE(h->StartCoroutine(WaitFor(until, &flag, &doneAt)));
    fresh.Step(3);
    EXPECT_EQ(doneAt, -1);
    // Set between frames 3 and 4, so the change is noticed by the check made in frame 4.
    flag = true;
    fresh.Step();
    EXPECT_EQ(doneAt, 4);
  }
}

// ---- nesting and waiting for other routines ----

Routine Child(Trace* t, bool fail) {
  t->push_back(At("c"));
  co_await NextFrame{};
  if (fail) throw std::runtime_error("child broke");
  t->push_back(At("c"));
}

// The try block spans the child's suspension, so it also catches what the child throws a frame
// later. The handler only records, and the parent then goes on as if the child had succeeded.
Routine Parent(Trace* t, bool childFails) {
  t->push_back(At("p"));
  try {
    co_await Child(t, childFails);
  } catch (const std::exception& e) {
    t->push_back(std::string("caught ") + e.what());
  }
  t->push_back(At("p"));
  co_await NextFrame{};
  t->push_back(At("p"));
}

// The child starts inside the parent's co_await, giving "c0" without a frame passing. When it ends
// in frame 1 the parent continues in that same frame, so "p1" follows "c1" directly.
TEST_F(RoutineTest, NestedRoutineFinishesBeforeItsParentGoesOn) {
  Trace t;
  MakeHost()->StartCoroutine(Parent(&t, false));
  world.Step(2);
  EXPECT_EQ(t, (Trace{"p0", "c0", "c1", "p1", "p2"}));
  EXPECT_EQ(Routines::Count(), 0u);
}

// An exception the parent handles counts as dealt with, so nothing may reach the error log.
TEST_F(RoutineTest, NestedRoutineExceptionReachesTheParent) {
  Trace t;
  Log::Capture log;
  MakeHost()->StartCoroutine(Parent(&t, true));
  world.Step(2);
  EXPECT_EQ(t, (Trace{"p0", "c0", "caught child broke", "p1", "p2"}));
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

Routine Throws(int* ticks) {
  ++*ticks;
  co_await NextFrame{};
  ++*ticks;
  throw std::runtime_error("out of ammo");
}

// ticks is 1 after the start and 2 in frame 1, just before the throw. The two further frames would
// show a routine resumed after its failure, and the log must name both the class and the object.
TEST_F(RoutineTest, UncaughtExceptionIsLoggedAndEndsTheRoutine) {
  Log::Capture log;
  int ticks = 0;
  MakeHost("gunner")->StartCoroutine(Throws(&ticks));
  world.Step(3);
  EXPECT_EQ(ticks, 2);
  EXPECT_EQ(Routines::Count(), 0u);
  ASSERT_EQ(log.Count(LogLevel::Error), 1u);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "out of ammo"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Host"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "gunner"));
}

// The first check happens on the await and returns false, so the routine suspends. The second,
// made by the frame loop in frame 1, throws. A final count of 2 shows that the condition was not
// polled again and the last increment was not reached.
Routine ThrowsFromItsCondition(int* ticks) {
  co_await WaitUntil{[ticks]() -> bool {
    if (++*ticks > 1) throw std::runtime_error("bad sensor");
    return false;
  }};
  ++*ticks;
}

TEST_F(RoutineTest, ConditionThatThrowsInTheFrameLoopEndsTheRoutine) {
  Log::Capture log;
  int ticks = 0;
  MakeHost()->StartCoroutine(ThrowsFromItsCondition(&ticks));
  world.Step(3);
  EXPECT_EQ(ticks, 2);
  EXPECT_EQ(Routines::Count(), 0u);
  ASSERT_EQ(log.Count(LogLevel::Error), 1u);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "bad sensor"));
}

// With n equal to 0 there is no wait, and the tag is recorded synchronously at the start.
Routine Frames(int n, Trace* t, const char* tag) {
  for (int i = 0; i < n; ++i) co_await NextFrame{};
  t->push_back(At(tag));
}

Routine AwaitOther(RoutineHandle other, Trace* t) {
  co_await other;
  t->push_back(At("waiter"));
}

// Frames(3) ends by itself in frame 3. Stopping it after two steps must also release the waiter in
// frame 3, but without an "other" entry, since the stopped routine does not reach its last line.
TEST_F(RoutineTest, AwaitingAHandleResumesInTheFrameTheOtherEnds) {
  for (bool stopIt : {false, true}) {
    SCOPED_TRACE(stopIt ? "other stopped" : "other finished");
    testing::TestWorld fresh;
    Trace t;
    Host* h = MakeHost();
    const RoutineHandle other = h->StartCoroutine(Frames(3, &t, "other"));
    h->StartCoroutine(AwaitOther(other, &t));
    fresh.Step(2);
    if (stopIt) h->StopCoroutine(other);
    fresh.Step(3);
    EXPECT_EQ(t, stopIt ? Trace{"waiter3"} : (Trace{"other3", "waiter3"}));
  }
}

// An empty handle counts as ended. The waiter therefore finishes inside StartCoroutine, which
// returns an empty handle because nothing is left to refer to.
TEST_F(RoutineTest, AwaitingAnEndedHandleDoesNotWait) {
  Trace t;
  Host* h = MakeHost();
  EXPECT_TRUE(h->StartCoroutine(AwaitOther(RoutineHandle{}, &t)) == RoutineHandle{});
  EXPECT_EQ(t, Trace{"waiter0"});
}

// ---- stopping ----

Routine StopsItself(Host* h, const RoutineHandle* self, Trace* t) {
  // This wait must come before the handle is read: the caller assigns *self only after
  // StartCoroutine has returned, which happens at the first suspension.
  co_await NextFrame{};
  h->StopCoroutine(*self);
  t->push_back("after stop");  // runs on to the next wait
  co_await NextFrame{};
  t->push_back("never");
}

TEST_F(RoutineTest, RoutineCanStopItself) {
  Trace t;
  Host* h = MakeHost();
  RoutineHandle self = h->StartCoroutine(StopsItself(h, &self, &t));
  world.Step(3);
  EXPECT_EQ(t, Trace{"after stop"});
  EXPECT_FALSE(Routines::IsRunning(self));
  EXPECT_EQ(Routines::Count(), 0u);
}

Routine StopsOther(Host* h, const RoutineHandle* victim, Trace* t) {
  t->push_back("stopper");
  h->StopCoroutine(*victim);
  // Makes the function a coroutine although it does not wait; without a co_ keyword it would be an
  // ordinary function that returns no Routine.
  co_return;
}

Routine StartsItsOwnStopper(Host* h, const RoutineHandle* self, Trace* t,
                            std::shared_ptr<bool> destroyed) {
  Sentinel s{std::move(destroyed)};
  co_await NextFrame{};
  h->StartCoroutine(StopsOther(h, self, t));  // runs synchronously, while this one executes
  t->push_back("outer goes on");
  co_await NextFrame{};
  t->push_back("never");
}

// The stop request arrives while the outer routine is still on the call stack, so its frame cannot
// be freed yet. It runs on to its next wait and ends there, which the Sentinel flag confirms.
TEST_F(RoutineTest, StoppingARoutineThatIsExecutingWaitsUntilItYields) {
  Trace t;
  auto destroyed = std::make_shared<bool>(false);
  Host* h = MakeHost();
  RoutineHandle outer = h->StartCoroutine(StartsItsOwnStopper(h, &outer, &t, destroyed));
  world.Step(3);
  EXPECT_EQ(t, (Trace{"stopper", "outer goes on"}));
  EXPECT_TRUE(*destroyed);
  EXPECT_EQ(Routines::Count(), 0u);
}

Routine StopsAPeerDueThisFrame(Host* h, const RoutineHandle* peer, Trace* t) {
  co_await NextFrame{};
  h->StopCoroutine(*peer);
  t->push_back("stopped peer");
}

TEST_F(RoutineTest, RoutineStoppedByAnotherInTheSameListDoesNotResume) {
  Trace t;
  Host* h = MakeHost();
  RoutineHandle peer;
  // Started first so that it is ahead of the peer when both come due in frame 1. The peer handle
  // is still empty at this point, which does no harm because it is read only after the first wait.
  h->StartCoroutine(StopsAPeerDueThisFrame(h, &peer, &t));
  peer = h->StartCoroutine(Frames(1, &t, "peer"));
  world.Step(2);
  EXPECT_EQ(t, Trace{"stopped peer"});
}

// Two routines on a give mine 2 at the start and 4 after one frame, where it stays once they are
// stopped. Had b managed to stop ofA, mine would end at 3. theirs reaches 1 + 3 = 4.
TEST_F(RoutineTest, StopAllCoroutinesLeavesOtherBehavioursAlone) {
  int mine = 0, theirs = 0;
  Host* a = MakeHost("a");
  Host* b = MakeHost("b");
  const RoutineHandle ofA = a->StartCoroutine(Ticking(&mine));
  a->StartCoroutine(Ticking(&mine));
  b->StartCoroutine(Ticking(&theirs));
  b->StopCoroutine(ofA);  // another behaviour's routine is not b's to stop
  b->StopCoroutine(RoutineHandle{});
  world.Step();
  a->StopAllCoroutines();
  world.Step(2);
  EXPECT_EQ(mine, 4);
  EXPECT_EQ(theirs, 4);
}

// Each routine has ticked 3 times, once at the start and twice in frames, when the action is
// applied. Immediate ways of ending leave it at 3, while deferred destruction allows frame 3 and
// gives 4.
TEST_F(RoutineTest, RoutinesEndWhenTheBehaviourStopsBeingLive) {
  struct Case {
    const char* name;
    void (*act)(Host*);
    int ticks;  // a deferred destruction lets the current frame run
  };
  const Case cases[] = {
      {"disabled", [](Host* h) { h->SetEnabled(false); }, 3},
      {"object deactivated", [](Host* h) { h->gameObject->SetActive(false); }, 3},
      {"parent deactivated", [](Host* h) { h->transform->parent()->gameObject->SetActive(false); },
       3},
      {"object destroyed now", [](Host* h) { Object::DestroyImmediate(h->gameObject); }, 3},
      {"object destroyed", [](Host* h) { Object::Destroy(h->gameObject); }, 4},
      {"behaviour destroyed", [](Host* h) { Object::Destroy(h); }, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TestWorld fresh;
    GameObject* parent = GameObject::Create("parent");
    Host* h = GameObject::Create("child", parent->transform)->AddComponent<Host>();
    int ticks = 0;
    auto destroyed = std::make_shared<bool>(false);
    h->StartCoroutine(Ticking(&ticks, destroyed));
    fresh.Step(2);
    c.act(h);
    fresh.Step(3);
    EXPECT_EQ(ticks, c.ticks);
    EXPECT_TRUE(*destroyed) << "routine frame not freed";
    EXPECT_EQ(Routines::Count(), 0u);
  }
}

// A subclass whose live-state hook forgets the base one.
class ForgetfulHost : public Behaviour {
 public:
  int ticks = 0;
  // As a member coroutine it keeps the this pointer in its frame, not a copy of the object, so
  // every resume depends on the owner being alive.
  Routine Count() {
    for (;;) {
      ++ticks;  // touches the owner: must never run once it is gone
      co_await NextFrame{};
    }
  }

 protected:
  // Left empty on purpose: routines must end with their owner even when the base version of this
  // hook is not called.
  void _OnLiveChanged(bool) override {}
};

TEST_F(RoutineTest, RoutinesEndWithTheirBehaviourEvenIfItsHookSkipsTheBase) {
  auto* h = GameObject::Create()->AddComponent<ForgetfulHost>();
  h->StartCoroutine(h->Count());
  world.Step();
  Object::Destroy(h->gameObject);
  world.Step(3);
  EXPECT_EQ(Routines::Count(), 0u);
}

// Disabling ends the routine for good rather than pausing it, so the count stays at the one tick
// from the start.
TEST_F(RoutineTest, StoppedRoutinesStayStoppedWhenTheBehaviourComesBack) {
  int ticks = 0;
  Host* h = MakeHost();
  h->StartCoroutine(Ticking(&ticks));
  h->SetEnabled(false);
  h->SetEnabled(true);
  world.Step(2);
  EXPECT_EQ(ticks, 1);
}

// Covers both ways of not being live: behaviour disabled and object inactive. ticks stays 0
// because calling Ticking only creates the routine; its body first runs when StartCoroutine
// accepts it. The refusal is silent, so the log must be empty.
TEST_F(RoutineTest, StartingOnABehaviourThatIsNotLiveIsANoOp) {
  Log::Capture log;
  int ticks = 0;
  Host* h = MakeHost();
  h->SetEnabled(false);
  EXPECT_FALSE(h->StartCoroutine(Ticking(&ticks)));
  h->SetEnabled(true);
  h->gameObject->SetActive(false);
  EXPECT_FALSE(h->StartCoroutine(Ticking(&ticks)));
  world.Step(2);
  EXPECT_EQ(ticks, 0);
  EXPECT_EQ(Routines::Count(), 0u);
  EXPECT_TRUE(log.lines().empty());
}

Routine DisablesItsOwner(Host* h, Trace* t) {
  co_await NextFrame{};
  h->gameObject->SetActive(false);
  t->push_back("after deactivate");
  co_await NextFrame{};
  t->push_back("never");
}

// Like a routine that stops itself, this one finishes the stretch it is executing and is ended at
// the following co_await.
TEST_F(RoutineTest, RoutineThatDeactivatesItsOwnObjectEndsAtItsNextWait) {
  Trace t;
  Host* h = MakeHost();
  h->StartCoroutine(DisablesItsOwner(h, &t));
  world.Step(3);
  EXPECT_EQ(t, Trace{"after deactivate"});
  EXPECT_EQ(Routines::Count(), 0u);
}

// The last restart happens at frame 499, and one second is 60 frames at the default frame time, so
// the survivor ends in frame 559. Count must be 1 beforehand: stopped routines are not counted
// even if their timers are still waiting to be swept.
TEST_F(RoutineTest, TimedWaitStillEndsOnTimeAmongManyStoppedOnes) {
  // Restarting a long wait every frame leaves stopped timers behind, which get swept.
  Host* h = MakeHost();
  std::int64_t doneAt = 0;
  for (int i = 0; i < 500; ++i) {
    h->StopAllCoroutines();
    h->StartCoroutine(WaitOneSecond(false, &doneAt));
    world.Step();
  }
  EXPECT_EQ(Routines::Count(), 1u);
  world.StepSeconds(1.1f);
  EXPECT_EQ(doneAt, 499 + 60);
}

// ---- delayed calls ----

class Caller : public Behaviour {
 public:
  Trace* trace = nullptr;
  bool cancelInPing = false;
  // Cancelling from within the call itself is the case to watch, since the scheduler is in the
  // middle of running that very entry.
  void Ping() {
    trace->push_back(At("ping"));
    if (cancelInPing) CancelInvoke("Ping");
  }
  void Pong() { trace->push_back(At("pong")); }
  void Third() { trace->push_back(At("third")); }
  // Exists only to be refused: a delayed call has no argument to pass to it.
  void Take(int) {}
};
AEGIS_NAME_CLASS(Caller);
// Boost.Describe exposes only the members listed here, so a new method meant to be found by name
// has to be added to the list.
BOOST_DESCRIBE_STRUCT(Caller, (Behaviour), (Ping, Pong, Third, Take))

class InvokeTest : public ::testing::Test {
 protected:
  // The trace must be set before any frame runs, because the Caller methods use it without a null
  // check.
  void SetUp() override {
    world.frameTime = 0.1f;
    caller = GameObject::Create("caller")->AddComponent<Caller>();
    caller->trace = &trace;
  }
  testing::TestWorld world;
  Trace trace;
  Caller* caller = nullptr;
};

TEST_F(InvokeTest, CallComesDueAfterTheDelayInGameTime) {
  struct Case {
    float delay, timeScale;
    int frame;
  };
  // At scale 0.5 a 0.1 s frame adds 0.05 s, so a 0.5 s delay takes 10 frames. A zero delay still
  // waits for frame 1 instead of running inside Invoke.
  for (const Case c : {Case{0.5f, 1.f, 5}, Case{0.5f, 0.5f, 10}, Case{0.f, 1.f, 1}}) {
    SCOPED_TRACE(::testing::Message() << "delay " << c.delay << " scale " << c.timeScale);
    testing::TestWorld fresh;
    fresh.frameTime = 0.1f;
    Time::timeScale = c.timeScale;
    Trace t;
    Caller* k = GameObject::Create()->AddComponent<Caller>();
    k->trace = &t;
    k->Invoke("Ping", c.delay);
    EXPECT_TRUE(k->IsInvoking("Ping"));
    // The three extra frames would reveal a single call that runs twice.
    fresh.Step(c.frame + 3);
    EXPECT_EQ(t, Trace{"ping" + std::to_string(c.frame)});
    EXPECT_FALSE(k->IsInvoking("Ping"));
  }
}

// All three come due in frame 3, at 0.3 s, since 0.2 s is too early for each. Ping has the
// earliest due time and goes first although scheduled second; Third and Pong tie at 0.25 and keep
// their scheduling order.
TEST_F(InvokeTest, DueCallsRunByDueTimeThenBySchedulingOrder) {
  caller->Invoke("Third", 0.25f);
  caller->Invoke("Ping", 0.21f);
  caller->Invoke("Pong", 0.25f);
  world.Step(3);
  EXPECT_EQ(trace, (Trace{"ping3", "third3", "pong3"}));
}

// Due times are 0.2, 0.5 and 0.8 s, hence frames 2, 5 and 8. The next would fall in frame 11,
// within the five frames stepped after the cancel, so a size of 3 proves that the cancel worked.
TEST_F(InvokeTest, RepeatingCallKeepsItsRateUntilCancelled) {
  caller->InvokeRepeating("Ping", 0.2f, 0.3f);
  world.Step(9);
  EXPECT_EQ(trace, (Trace{"ping2", "ping5", "ping8"}));
  EXPECT_TRUE(caller->IsInvoking("Ping"));
  caller->CancelInvoke("Ping");
  EXPECT_FALSE(caller->IsInvoking("Ping"));
  world.Step(5);
  EXPECT_EQ(trace.size(), 3u);
}

// Without the cancel it would run in each of the four frames. IsInvoking must be false too, so the
// entry may not be queued again after its own call cancelled it.
TEST_F(InvokeTest, RepeatingCallCanCancelItself) {
  caller->cancelInPing = true;
  caller->InvokeRepeating("Ping", 0.f, 0.1f);
  world.Step(4);
  EXPECT_EQ(trace, Trace{"ping1"});
  EXPECT_FALSE(caller->IsInvoking());
}

TEST_F(InvokeTest, CancelByNameLeavesOtherCallsAndCancelAllClearsThem) {
  caller->Invoke("Ping", 0.1f);
  caller->Invoke("Pong", 0.1f);
  caller->CancelInvoke("Ping");
  EXPECT_FALSE(caller->IsInvoking("Ping"));
  EXPECT_TRUE(caller->IsInvoking("Pong"));
  world.Step(2);
  EXPECT_EQ(trace, Trace{"pong1"});

  caller->Invoke("Ping", 0.1f);
  caller->InvokeRepeating("Pong", 0.1f, 0.1f);
  caller->CancelInvoke();
  EXPECT_FALSE(caller->IsInvoking());
  world.Step(3);
  EXPECT_EQ(trace, Trace{"pong1"});
}

// The first repeat is due in frame 2, by which time the deferred destruction has taken place. The
// second caller shows that the queue itself keeps working, and the zero count that the repeating
// entry was removed rather than skipped.
TEST_F(InvokeTest, CallsOfADestroyedBehaviourAreDropped) {
  caller->InvokeRepeating("Ping", 0.2f, 0.1f);
  Caller* other = GameObject::Create()->AddComponent<Caller>();
  other->trace = &trace;
  other->Invoke("Pong", 0.2f);
  Object::Destroy(caller->gameObject);
  world.Step(4);
  EXPECT_EQ(trace, Trace{"pong2"});
  EXPECT_EQ(DelayedCalls::Count(), 0u);
}

// Unlike routines, which end when their behaviour is disabled, delayed calls are tied only to its
// existence.
TEST_F(InvokeTest, CallsKeepRunningWhileTheBehaviourIsDisabled) {
  caller->Invoke("Ping", 0.1f);
  caller->SetEnabled(false);
  world.Step();
  EXPECT_EQ(trace, Trace{"ping1"});
}

// Three separate reasons for refusal: an unknown name, a method that needs an argument, and a
// repeat interval of zero, which would leave the due time standing still. None of them may leave
// an entry in the queue.
TEST_F(InvokeTest, UnusableOperationIsReportedAtInvokeTime) {
  Log::Capture log;
  caller->Invoke("Fire", 0.1f);
  caller->InvokeRepeating("Take", 0.1f, 0.1f);
  caller->InvokeRepeating("Ping", 0.1f, 0.f);
  EXPECT_EQ(log.Count(LogLevel::Error), 3u);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Caller has no operation 'Fire'"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Caller.Take"));
  EXPECT_EQ(DelayedCalls::Count(), 0u);
}

}  // namespace
}  // namespace aegis
