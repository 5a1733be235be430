// One frame of the tween manager over 1,000 running float tweens, against a bare loop that
// eases the same 1,000 floats from their start to their end values.
#include <benchmark/benchmark.h>

#include <vector>

#include "Ratios.h"
#include "platform/core/Engine.h"
#include "platform/tween/Tweens.h"

namespace {

using namespace aegis;

constexpr int kTweens = 1000;
constexpr float kFrame = 1.f / 60.f;
// Long enough that no tween ends while the benchmark runs.
constexpr float kDuration = 1e7f;

void BM_TweenUpdate1000(benchmark::State& state) {
  Engine::Reset();
  std::vector<float> values(kTweens, 0.f);
  for (int i = 0; i < kTweens; ++i) {
    float* v = &values[static_cast<std::size_t>(i)];
    Tween::To([v] { return *v; }, [v](float x) { *v = x; }, 1.f + static_cast<float>(i), kDuration);
  }
  for (auto _ : state) {
    Tweens::_Update(kFrame, kFrame);
    benchmark::ClobberMemory();
  }
  benchmark::DoNotOptimize(values.data());
  Engine::Reset();
}
BENCHMARK(BM_TweenUpdate1000);

// What a hand-written animation loop does: advance, ease, lerp, store.
struct BareTween {
  float from, to, elapsed, duration;
  float* target;
};

void BM_EasedLerp1000Baseline(benchmark::State& state) {
  std::vector<float> values(kTweens, 0.f);
  std::vector<BareTween> tweens;
  for (int i = 0; i < kTweens; ++i)
    tweens.push_back(
        {0.f, 1.f + static_cast<float>(i), 0.f, kDuration, &values[static_cast<std::size_t>(i)]});
  const Ease ease = Tweens::defaultEase;
  for (auto _ : state) {
    for (BareTween& t : tweens) {
      t.elapsed += kFrame;
      const float p = t.elapsed < t.duration ? t.elapsed / t.duration : 1.f;
      *t.target = t.from + (t.to - t.from) * Easing::Evaluate(ease, p);
    }
    benchmark::ClobberMemory();
  }
  benchmark::DoNotOptimize(values.data());
}
BENCHMARK(BM_EasedLerp1000Baseline);
AEGIS_BENCH_RATIO("tweens_update", "BM_TweenUpdate1000", "BM_EasedLerp1000Baseline");

}  // namespace
