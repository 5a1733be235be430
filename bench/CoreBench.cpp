// Frame-loop dispatch and object copying against bare C++ baselines.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "Ratios.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Instantiate.h"
#include "platform/core/PlayerLoop.h"
#include "platform/core/Scene.h"

namespace {

using namespace aegis;

constexpr int kCount = 10000;
int g_sink = 0;

class Ticker : public Behaviour {
 public:
  int ticks = 0;
  void Update() override { ++ticks; }
};

class Idle : public Behaviour {
 public:
  int value = 0;
};

struct PlainBase {
  virtual ~PlainBase() = default;
  virtual void Update() = 0;
};
struct PlainTicker : PlainBase {
  int ticks = 0;
  void Update() override { ++ticks; }
};

void RunFrames(benchmark::State& state) {
  for (auto _ : state) PlayerLoop::RunFrame(1.f / 60.f);
}

void BM_Update10kBehaviours(benchmark::State& state) {
  Engine::Reset();
  for (int i = 0; i < kCount; ++i) GameObject::Create()->AddComponent<Ticker>();
  PlayerLoop::RunFrame(1.f / 60.f);  // Start
  RunFrames(state);
  Engine::Reset();
}
BENCHMARK(BM_Update10kBehaviours);

// The objects sit in one vector, densely, whatever the heap looked like before: the baseline's
// layout does not depend on what ran earlier in the process.
template <class T>
void RunPlainLoop(benchmark::State& state) {
  std::vector<T> storage(kCount);
  std::vector<PlainBase*> objs;
  for (auto& t : storage) objs.push_back(&t);
  for (auto _ : state) {
    for (PlainBase* o : objs) o->Update();
    benchmark::ClobberMemory();
  }
}

void BM_Update10kVirtualBaseline(benchmark::State& state) { RunPlainLoop<PlainTicker>(state); }
BENCHMARK(BM_Update10kVirtualBaseline);
AEGIS_BENCH_RATIO("update_dispatch", "BM_Update10kBehaviours", "BM_Update10kVirtualBaseline");

// The same loop over plain objects as large as a behaviour: separates the engine's dispatch cost
// from the memory a component's engine state takes (informational).
struct PlainTickerSameSize : PlainBase {
  int ticks = 0;
  char engineState[sizeof(Ticker) - sizeof(PlainBase) - sizeof(int)];
  void Update() override { ++ticks; }
};
void BM_Update10kVirtualSameSizeBaseline(benchmark::State& state) {
  RunPlainLoop<PlainTickerSameSize>(state);
}
BENCHMARK(BM_Update10kVirtualSameSizeBaseline);
AEGIS_BENCH_RATIO("update_dispatch_same_size", "BM_Update10kBehaviours",
                  "BM_Update10kVirtualSameSizeBaseline");

// 10,000 components of which 100 have Update: the other 9,900 must cost nothing per frame.
void BM_Frame10kComponents100Update(benchmark::State& state) {
  Engine::Reset();
  for (int i = 0; i < kCount; ++i) {
    GameObject* go = GameObject::Create();
    if (i % 100 == 0)
      go->AddComponent<Ticker>();
    else
      go->AddComponent<Idle>();
  }
  PlayerLoop::RunFrame(1.f / 60.f);
  RunFrames(state);
  Engine::Reset();
}
BENCHMARK(BM_Frame10kComponents100Update);

void BM_Frame100Update(benchmark::State& state) {
  Engine::Reset();
  for (int i = 0; i < kCount / 100; ++i) GameObject::Create()->AddComponent<Ticker>();
  PlayerLoop::RunFrame(1.f / 60.f);
  RunFrames(state);
  Engine::Reset();
}
BENCHMARK(BM_Frame100Update);
AEGIS_BENCH_RATIO("idle_components", "BM_Frame10kComponents100Update", "BM_Frame100Update");

// A 10-object template with 4 components each (beside the transform).
class PartA : public Behaviour {
 public:
  float speed = 1.f;
  int hits = 3;
  BOOST_DESCRIBE_CLASS(PartA, (Behaviour), (speed, hits), (), ())
};
class PartB : public Behaviour {
 public:
  std::string label = "part";
  Ref<GameObject> buddy;
  BOOST_DESCRIBE_CLASS(PartB, (Behaviour), (label, buddy), (), ())
};
class PartC : public Component {
 public:
  Vector3 offset{1, 2, 3};
  std::vector<float> weights{1, 2, 3, 4};
  BOOST_DESCRIBE_CLASS(PartC, (Component), (offset, weights), (), ())
};
class PartD : public Behaviour {
 public:
  bool flag = true;
  Color tint = Color::red;
  BOOST_DESCRIBE_CLASS(PartD, (Behaviour), (flag, tint), (), ())
};

GameObject* MakeTemplate() {
  GameObject* root = GameObject::Create("Template", nullptr, SceneManager::TemplateStore());
  Transform* parent = root->transform;
  for (int i = 0; i < 10; ++i) {
    GameObject* go = i == 0 ? root : GameObject::Create("Part", parent);
    go->AddComponent<PartA>();
    go->AddComponent<PartB>()->buddy = root;
    go->AddComponent<PartC>();
    go->AddComponent<PartD>();
  }
  return root;
}

void BM_Instantiate10x4(benchmark::State& state) {
  Engine::Reset();
  GameObject* tmpl = MakeTemplate();
  // Only the copy is timed; tearing it down again is not part of the figure.
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    GameObject* copy = Instantiate(tmpl);
    const auto end = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(copy);
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    Object::DestroyImmediate(copy);
  }
  Engine::Reset();
}
BENCHMARK(BM_Instantiate10x4)->Unit(benchmark::kMicrosecond)->UseManualTime();

void BM_ReactivatePooled10x4(benchmark::State& state) {
  Engine::Reset();
  GameObject* pooled = Instantiate(MakeTemplate());
  for (auto _ : state) {
    pooled->SetActive(false);
    pooled->SetActive(true);
  }
  g_sink += pooled->activeSelf();
  Engine::Reset();
}
BENCHMARK(BM_ReactivatePooled10x4)->Unit(benchmark::kMicrosecond);
AEGIS_BENCH_RATIO("instantiate_vs_reactivate", "BM_Instantiate10x4", "BM_ReactivatePooled10x4");

}  // namespace
