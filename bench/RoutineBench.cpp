// Resuming waiting routines against the same number of Update calls, both through the frame loop.
#include <benchmark/benchmark.h>

#include "Ratios.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/PlayerLoop.h"
#include "platform/core/Routine.h"

namespace {

using namespace aegis;

constexpr int kCount = 10000;

// Loop() never finishes: it counts one tick and suspends until the next frame, so the same kCount
// routines are waiting in every measured frame. The increment is the same work that
// Updater::Update does, which leaves the cost of resuming against the cost of calling as the
// difference between the two benchmarks.
class Waiter : public Behaviour {
 public:
  int ticks = 0;
  Routine Loop() {
    for (;;) {
      ++ticks;
      co_await NextFrame{};
    }
  }
};

class Updater : public Behaviour {
 public:
  int ticks = 0;
  void Update() override { ++ticks; }
};

void BM_RoutineResume(benchmark::State& state) {
  Engine::Reset();
  for (int i = 0; i < kCount; ++i) {
    auto* w = GameObject::Create()->AddComponent<Waiter>();
    // The routine belongs to the component that starts it, and Loop() counts into that same
    // component's ticks.
    w->StartCoroutine(w->Loop());
  }
  PlayerLoop::RunFrame(1.f / 60.f);  // lists reach their steady capacity
  for (auto _ : state) PlayerLoop::RunFrame(1.f / 60.f);
  Engine::Reset();
}
BENCHMARK(BM_RoutineResume);

void BM_RoutineBaselineUpdate10k(benchmark::State& state) {
  Engine::Reset();
  for (int i = 0; i < kCount; ++i) GameObject::Create()->AddComponent<Updater>();
  PlayerLoop::RunFrame(1.f / 60.f);  // Start
  for (auto _ : state) PlayerLoop::RunFrame(1.f / 60.f);
  Engine::Reset();
}
BENCHMARK(BM_RoutineBaselineUpdate10k);
AEGIS_BENCH_RATIO("routine_resume", "BM_RoutineResume", "BM_RoutineBaselineUpdate10k");

}  // namespace
