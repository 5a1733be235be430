// Code events (Event<...>) and events bound in data (BoundEvent).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/BoundEvent.h"
#include "platform/core/Event.h"
#include "platform/core/GameObject.h"
#include "platform/core/Instantiate.h"
#include "platform/core/Log.h"
#include "platform/core/Reflection.h"
#include "support/TestWorld.h"

namespace aegis {
namespace {

using Trace = std::vector<std::string>;

// Each operation appends the object's name, the operation and its argument to one shared trace, so
// a single comparison checks who was called, with what, and in which order across objects.
class Listener : public Behaviour {
 public:
  // Not owned. Must be set before any operation runs, since they all write through it unchecked;
  // Make does this, and the Instantiate test does it by hand for its copy.
  Trace* trace = nullptr;
  void OnPing(int v) { trace->push_back(GetName() + " ping " + std::to_string(v)); }
  void OnPong(int v) { trace->push_back(GetName() + " pong " + std::to_string(v)); }
  // Operations callable by name.
  void Open() { trace->push_back(GetName() + " open"); }
  void Score(int v) { trace->push_back(GetName() + " score " + std::to_string(v)); }
  void Label(std::string s) { trace->push_back(GetName() + " label " + s); }
};
AEGIS_NAME_CLASS(Listener);
// BoundEvent calls look operations up by these names. OnPing and OnPong are left out, so the tests
// pass them as member pointers instead.
BOOST_DESCRIBE_STRUCT(Listener, (Behaviour), (Open, Score, Label))

class Button : public Behaviour {
 public:
  BoundEvent onClick;
};
// Describing the field is what lets Instantiate carry the event over to a copied button.
BOOST_DESCRIBE_STRUCT(Button, (Behaviour), (onClick))

class EventTest : public ::testing::Test {
 protected:
  Listener* Make(const char* name) {
    auto* l = GameObject::Create(name)->AddComponent<Listener>();
    l->trace = &trace;
    return l;
  }
  testing::TestWorld world;
  Trace trace;
};

// ---- Event ----

TEST_F(EventTest, RaiseWalksTheListenersItStartedWith) {
  Event<int> e;
  // Declared ahead of the first listener, which captures it by reference; its real value arrives
  // once the second listener is added.
  Event<int>::Token second = 0;
  bool added = false;
  e.Add([&](int v) {
    trace.push_back("first " + std::to_string(v));
    // In raise 1 this removes the second listener before its turn, yet "second 1" is still traced.
    // The removal shows from raise 2 on, where this call finds nothing left to remove.
    e.Remove(second);
    // Without this flag raise 2 would add another late listener. The one added during raise 1 is
    // first heard in raise 2.
    if (!added) {
      added = true;
      e.Add([&](int w) { trace.push_back("late " + std::to_string(w)); });
    }
  });
  second = e.Add([&](int v) { trace.push_back("second " + std::to_string(v)); });
  e.Invoke(1);
  EXPECT_EQ(trace, (Trace{"first 1", "second 1"}));
  trace.clear();
  e.Invoke(2);
  EXPECT_EQ(trace, (Trace{"first 2", "late 2"}));
}

TEST_F(EventTest, ListenerCanRemoveItselfWhileRaised) {
  Event<> e;
  Event<>::Token self = 0;
  int calls = 0;
  // The token is known only after Add returns, so the lambda captures the variable by reference
  // and reads it when raised.
  self = e.Add([&] {
    ++calls;
    e.Remove(self);
  });
  e.Invoke();
  e.Invoke();
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(e.empty());
}

TEST_F(EventTest, RemovalByObjectAndOperationOrByToken) {
  Listener* a = Make("a");
  Listener* b = Make("b");
  Event<int> e;
  e.Add(a, &Listener::OnPing);
  e.Add(a, &Listener::OnPong);
  e.Add(b, &Listener::OnPing);
  const auto token = e.Add([&](int v) { trace.push_back("free " + std::to_string(v)); });

  EXPECT_TRUE(e.Remove(a, &Listener::OnPing));   // only a's ping: not its pong, not b's ping
  EXPECT_FALSE(e.Remove(a, &Listener::OnPing));  // nothing left to match
  EXPECT_TRUE(e.Remove(token));
  EXPECT_FALSE(e.Remove(token));
  e.Invoke(7);
  EXPECT_EQ(trace, (Trace{"a pong 7", "b ping 7"}));
}

TEST_F(EventTest, SamePairAddedTwiceTakesTwoRemovals) {
  Listener* a = Make("a");
  Event<int> e;
  e.Add(a, &Listener::OnPing);
  e.Add(a, &Listener::OnPing);
  // Each Add is its own registration and one Remove takes away one of them, so the raise is heard
  // once, not twice or never.
  e.Remove(a, &Listener::OnPing);
  e.Invoke(1);
  EXPECT_EQ(trace, Trace{"a ping 1"});
}

TEST_F(EventTest, ListenerOfADestroyedObjectIsSkipped) {
  Listener* gone = Make("gone");
  Listener* kept = Make("kept");
  Event<int> e;
  e.Add(gone, &Listener::OnPing);
  e.Add(kept, &Listener::OnPing);
  Object::Destroy(gone->gameObject);
  // Destroy takes effect at the end of the frame, so a step is needed before the listener counts
  // as gone.
  world.Step();
  e.Invoke(3);
  EXPECT_EQ(trace, Trace{"kept ping 3"});
}

// ---- BoundEvent ----

class BoundEventTest : public EventTest {};

TEST_F(BoundEventTest, RunsPersistentCallsThenListeners) {
  Listener* door = Make("door");
  Listener* board = Make("board");
  BoundEvent1<int> e;
  // Added before the persistent calls but traced last: those run first, in list order.
  e.AddListener([&](int v) { trace.push_back("listener " + std::to_string(v)); });
  e.calls.push_back({door, "Open", {}});     // takes no argument: the event's is dropped
  e.calls.push_back({board, "Score", {}});   // takes the event's own argument
  e.calls.push_back({board, "Score", 100});  // a constant replaces it
  e.calls.push_back({board, "Label", std::string("gold")});
  e.Invoke(5);
  EXPECT_EQ(trace, (Trace{"door open", "board score 5", "board score 100", "board label gold",
                          "listener 5"}));
}

TEST_F(BoundEventTest, ArgumentConvertsToTheOperation) {
  Listener* board = Make("board");
  BoundEvent1<float> e;
  e.calls.push_back({board, "Score", {}});
  // Score takes an int, so the float 3 arrives as 3 and is traced without decimals.
  e.Invoke(3.f);
  BoundEvent1<std::string> named;
  named.calls.push_back({board, "Label", {}});
  named.Invoke("silver");
  EXPECT_EQ(trace, (Trace{"board score 3", "board label silver"}));
}

TEST_F(BoundEventTest, SkipsGoneTargetsSilently) {
  Listener* gone = Make("gone");
  Listener* kept = Make("kept");
  BoundEvent e;
  e.calls.push_back({gone, "Open", {}});
  e.calls.push_back({nullptr, "Open", {}});
  e.calls.push_back({kept, "Open", {}});
  Object::Destroy(gone->gameObject);
  world.Step();
  // Capturing starts after the destruction, so the empty log speaks for Invoke alone: neither the
  // destroyed target nor the null one is reported.
  Log::Capture log;
  e.Invoke();
  EXPECT_EQ(trace, Trace{"kept open"});
  EXPECT_TRUE(log.lines().empty());
}

// An unknown name and an argument that cannot be converted each log one error, and the valid call
// behind them still runs.
TEST_F(BoundEventTest, ReportsAnUnusableCallOnceAndGoesOn) {
  Listener* door = Make("door");
  BoundEvent e;
  e.calls.push_back({door, "Slam", {}});
  e.calls.push_back({door, "Label", 4.f});  // a number is not a string
  e.calls.push_back({door, "Open", {}});
  Log::Capture log;
  e.Invoke();
  EXPECT_EQ(trace, Trace{"door open"});
  ASSERT_EQ(log.Count(LogLevel::Error), 2u);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Listener has no operation 'Slam'"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Listener.Label"));
}

TEST_F(BoundEventTest, ListenersComeAndGoWithoutTouchingPersistentCalls) {
  Listener* door = Make("door");
  Listener* spy = Make("spy");
  BoundEvent1<int> e;
  e.calls.push_back({door, "Open", {}});
  const auto token = e.AddListener([&](int) { trace.push_back("token"); });
  e.AddListener(spy, &Listener::OnPing);
  e.Invoke(1);
  EXPECT_TRUE(e.RemoveListener(token));
  e.Invoke(2);
  e.RemoveAllListeners();
  e.Invoke(3);
  // Raise 1 reaches all three, raise 2 lacks the removed token listener, and raise 3 has just the
  // persistent call left.
  EXPECT_EQ(trace,
            (Trace{"door open", "token", "spy ping 1", "door open", "spy ping 2", "door open"}));
}

TEST_F(BoundEventTest, CopyTakesPersistentCallsOnly) {
  Listener* door = Make("door");
  BoundEvent e;
  e.calls.push_back({door, "Open", {}});
  e.AddListener([&] { trace.push_back("listener"); });
  // The original's listener captures this test's trace; had it been copied, "listener" would
  // follow "door open".
  BoundEvent copy = e;
  EXPECT_EQ(copy.listenerCount(), 0u);
  copy.Invoke();
  EXPECT_EQ(trace, Trace{"door open"});
}

TEST_F(BoundEventTest, IsAnOpaqueFieldWhoseTargetsCanBeRemapped) {
  Listener* from = Make("from");
  Listener* to = Make("to");
  Listener* other = Make("other");
  const TypeDesc* type = TypeOf<BoundEvent1<int>>();
  EXPECT_EQ(type->kind, TypeKind::Opaque);
  EXPECT_EQ(type->opaque, "BoundEvent");

  BoundEvent1<int> e;
  // The same object is both target and constant argument, so the visitor has to reach both places.
  // This call is never invoked here.
  e.calls.push_back({from, "Score", static_cast<Object*>(from)});
  e.calls.push_back({other, "Score", {}});
  ASSERT_NE(type->visitRefs, nullptr);
  // The visitor gets each pointer by reference, so assigning to it rewrites the event in place;
  // the call aimed at the other object keeps its target.
  type->visitRefs(&e, [&](Object*& o) {
    if (o == from) o = to;
  });
  EXPECT_EQ(e.calls[0].target.get(), to);
  EXPECT_EQ(std::get<Object*>(e.calls[0].argument), to);
  EXPECT_EQ(e.calls[1].target.get(), other);

  ArgKind arg = ArgKind::None;
  // Recovers the event from its type descriptor and untyped address, and reports which argument
  // kind it raises. A type that is no bound event gives null.
  BoundEventBase* base = AsBoundEvent(type, &e, &arg);
  ASSERT_EQ(base, &e);
  EXPECT_EQ(arg, ArgKind::Int);
  EXPECT_EQ(AsBoundEvent(TypeOf<int>(), &arg), nullptr);

  BoundEvent1<int> copy;
  // Copy and equality go through the descriptor's untyped functions. A different method name in
  // one call is enough to make two events unequal.
  type->copy(&copy, &e);
  EXPECT_TRUE(type->equal(&copy, &e));
  copy.calls[1].method = "Open";
  EXPECT_FALSE(type->equal(&copy, &e));
}

TEST_F(BoundEventTest, InstantiatedCopyCallsIntoTheCopy) {
  Listener* door = Make("door");
  // The button sits on the same object as its target, so the target is inside what gets copied and
  // must be remapped to the copy's own listener.
  auto* button = door->gameObject->AddComponent<Button>();
  button->onClick.calls.push_back({door, "Open", {}});
  button->onClick.AddListener([&] { trace.push_back("listener"); });

  GameObject* copy = Instantiate(door->gameObject);
  // Both objects would otherwise share a name; renaming makes the trace show which door opened.
  copy->SetName("copy");
  Listener* copyDoor = copy->GetComponent<Listener>();
  copyDoor->trace = &trace;
  Button* copyButton = copy->GetComponent<Button>();
  ASSERT_EQ(copyButton->onClick.calls.size(), 1u);
  EXPECT_EQ(copyButton->onClick.calls[0].target.get(), copyDoor);
  copyButton->onClick.Invoke();
  // No "listener" entry: the callback added in code stays with the original button.
  EXPECT_EQ(trace, Trace{"copy open"});
}

}  // namespace
}  // namespace aegis
