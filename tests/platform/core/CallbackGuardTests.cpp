// A callback that throws never ends the frame or the process: each kind is reported once with
// its class and object, and everything else in the frame (other components, delayed calls,
// teardown) goes on.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "platform/core/BoundEvent.h"
#include "platform/core/Event.h"
#include "platform/core/Log.h"
#include "platform/core/PlayerLoop.h"
#include "platform/core/Routine.h"
#include "platform/core/Scene.h"
#include "support/TestWorld.h"

namespace aegis {
namespace {

// Throws from the one callback named by `throwIn`.
class Thrower : public Behaviour {
 public:
  std::string throwIn;
  void Awake() override { Maybe("Awake"); }
  void OnEnable() override { Maybe("OnEnable"); }
  void Start() override { Maybe("Start"); }
  void Update() override { Maybe("Update"); }
  void LateUpdate() override { Maybe("LateUpdate"); }
  void FixedUpdate() override { Maybe("FixedUpdate"); }
  void OnDisable() override { Maybe("OnDisable"); }
  void OnDestroy() override { Maybe("OnDestroy"); }
  void OnValidate() override { Maybe("OnValidate"); }
  void Boom() { throw std::runtime_error("boom"); }
  void Maybe(const char* hook) {
    if (throwIn == hook) throw std::runtime_error("boom");
  }
  BOOST_DESCRIBE_CLASS(Thrower, (Behaviour), (Boom), (), ())
};
AEGIS_NAME_CLASS(Thrower);

// Counts the frames it sees and the delayed calls that reach it.
class Witness : public Behaviour {
 public:
  int lateUpdates = 0;
  int calls = 0;
  void LateUpdate() override { ++lateUpdates; }
  void Called() { ++calls; }
  BOOST_DESCRIBE_CLASS(Witness, (Behaviour), (Called), (), ())
};
AEGIS_NAME_CLASS(Witness);

struct GuardCase {
  const char* name;
  const char* where;  // as the error line names the callback
  // Makes the thrower throw from the callback under test (it exists, named "thrower").
  std::function<void(Thrower*, testing::TestWorld&)> provoke;
};

class CoreCallbackGuard : public ::testing::TestWithParam<GuardCase> {};

TEST_P(CoreCallbackGuard, ReportsOnceAndTheFrameGoesOn) {
  const GuardCase& c = GetParam();
  testing::TestWorld world;
  Log::Capture log;
  auto* witness = GameObject::Create("witness")->AddComponent<Witness>();
  witness->InvokeRepeating("Called", 0.f, 0.01f);
  Thrower* thrower = nullptr;
  {
    // As a scene load builds its objects: they wake when the scope ends.
    ConstructionScope scope;
    thrower = GameObject::Create("thrower")->AddComponent<Thrower>();
    thrower->throwIn = c.name;
  }
  Ref<Thrower> ref(thrower);
  c.provoke(thrower, world);
  world.Step(3);

  EXPECT_EQ(log.Count(LogLevel::Error), 1u);
  EXPECT_TRUE(log.Contains(
      LogLevel::Error, std::string("Exception in ") + c.where + " of Thrower on 'thrower': boom"))
      << (log.lines().empty() ? std::string("no line") : log.lines().front().message);
  EXPECT_GE(witness->lateUpdates, 3) << "later components of the frame still ran";
  EXPECT_GE(witness->calls, 3) << "the delayed-call list keeps running";
  // Teardown with whatever is left (a destroyed thrower, pending calls) ends cleanly.
  if (Thrower* t = ref.get()) t->throwIn.clear();
  Engine::Reset();
}

// Throwing from a raised event or a bound event call.
void RaiseEvents(Thrower* t, testing::TestWorld&) {
  Event<> codeEvent;
  codeEvent.Add(t, &Thrower::Boom);
  int after = 0;
  codeEvent.Add([&after] { ++after; });
  codeEvent.Invoke();
  EXPECT_EQ(after, 1) << "the listener after the thrower still heard the event";
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, CoreCallbackGuard,
    ::testing::Values(GuardCase{"Awake", "Awake", [](Thrower*, auto&) {}},
                      GuardCase{"OnEnable", "OnEnable", [](Thrower*, auto&) {}},
                      GuardCase{"OnValidate", "OnValidate", [](Thrower*, auto&) {}},
                      GuardCase{"Start", "Start", [](Thrower*, auto&) {}},
                      GuardCase{"Update", "Update",
                                [](Thrower* t, auto& w) {
                                  w.Step();
                                  t->throwIn.clear();  // once is enough to show the frame goes on
                                }},
                      GuardCase{"LateUpdate", "LateUpdate",
                                [](Thrower* t, auto& w) {
                                  w.Step();
                                  t->throwIn.clear();
                                }},
                      GuardCase{"FixedUpdate", "FixedUpdate",
                                [](Thrower* t, auto& w) {
                                  w.frameTime = 0.02f;  // one physics step this frame
                                  w.Step();
                                  t->throwIn.clear();
                                }},
                      GuardCase{"OnDisable", "OnDisable",
                                [](Thrower* t, auto&) { t->gameObject->SetActive(false); }},
                      GuardCase{"OnDestroy", "OnDestroy",
                                [](Thrower* t, auto&) { Object::Destroy(t->gameObject); }},
                      // Destroying the component alone takes the other path through teardown.
                      GuardCase{"OnDestroyComponent", "OnDestroy",
                                [](Thrower* t, auto&) {
                                  t->throwIn = "OnDestroy";
                                  Object::Destroy(t);
                                }},
                      GuardCase{"Invoke", "delayed call Boom",
                                [](Thrower* t, auto&) { t->Invoke("Boom", 0.f); }},
                      GuardCase{"Event", "an event listener", RaiseEvents},
                      GuardCase{"BoundEvent", "bound event call Boom",
                                [](Thrower* t, auto&) {
                                  BoundEvent e;
                                  e.calls.push_back({Ref<Object>(t), "Boom", {}});
                                  int after = 0;
                                  e.AddListener([&after] { ++after; });
                                  e.Invoke();
                                  EXPECT_EQ(after, 1);
                                }}),
    [](const auto& info) { return std::string(info.param.name); });

// A repeating delayed call that throws keeps its schedule, and calls of others still run.
TEST(CoreCallbackGuard, ThrowingRepeatingCallKeepsRepeating) {
  testing::TestWorld world;
  Log::Capture log;
  auto* t = GameObject::Create("thrower")->AddComponent<Thrower>();
  t->InvokeRepeating("Boom", 0.f, 1.f / 60.f);
  world.Step(3);
  EXPECT_EQ(log.Count(LogLevel::Error), 3u);
  EXPECT_TRUE(t->IsInvoking("Boom"));
  t->CancelInvoke();
  EXPECT_EQ(DelayedCalls::Count(), 0u);
}

}  // namespace
}  // namespace aegis
