// Renderer: CPU submission of a standard level's load (40 characters of primitives, 200 bullets
// with trails, 4 particle effects) with instanced batching against one draw per renderer, and
// whole frames of the demo scene (frames per second as a counter).
//
// Needs an OpenGL context: SDL's offscreen driver is used unless a display is set (run it under
// Xvfb to measure the X11 path). On Mesa's software rasterizer the vertex shading and binning a
// GPU would do run inside the draw calls, on the submitting thread, and would swamp what
// submission costs; the submit benchmarks therefore run on Mesa's no-op back end
// (GALLIUM_NOOP: the whole GL front end, no geometry work). Full frames use the real one.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "Ratios.h"
#include "platform/core/Engine.h"
#include "platform/core/PlayerLoop.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/render/DemoScene.h"
#include "platform/render/RenderSystem.h"

namespace {

using namespace aegis;

// A window, GL and a scene for the length of one benchmark run.
class RenderWorld {
 public:
  RenderWorld(void (*build)(Scene&), const char* name, bool noopGpu) {
    if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (noopGpu)
      setenv("GALLIUM_NOOP", "1", 1);
    else
      unsetenv("GALLIUM_NOOP");
    Engine::Reset();
    RendererOptions o;
    o.hidden = !std::getenv("DISPLAY");  // on a display, show what is measured
    o.vsync = false;
    ok = RenderSystem::Init(o);
    SceneManager::RegisterScene(name, [build](Scene& s) {
      build(s);
      return true;
    });
    SceneManager::LoadSceneNow(name);
    for (int i = 0; i < 10; ++i) PlayerLoop::RunFrame(1.f / 60.f);  // trails fill in
  }
  ~RenderWorld() {
    RenderSystem::SetBatching(true);
    RenderSystem::Shutdown();
    RenderSystem::UnloadDriver();  // the next run may want the other GL back end
    Engine::Reset();
    unsetenv("GALLIUM_NOOP");
  }
  bool ok = false;
};

void Submit(benchmark::State& state, bool batching) {
  RenderWorld world(BuildRenderStressScene, "RenderBenchStress", true);
  if (!world.ok) {
    state.SkipWithError("no OpenGL context");
    return;
  }
  RenderSystem::SetBatching(batching);
  for (auto _ : state) {
    RenderSystem::_RenderFrame(false);
    // The renderer times its own submission; waiting for the GPU stays outside it.
    state.SetIterationTime(RenderSystem::Stats().cpuSubmitMs / 1000.0);
    RenderSystem::WaitForGpu();
  }
  const RenderStats& s = RenderSystem::Stats();
  state.counters["draw_calls"] = s.drawCalls;
  state.counters["shadow_draws"] = s.shadowDrawCalls;
  state.counters["triangles"] = static_cast<double>(s.triangles);
  state.counters["visible"] = s.visibleRenderers;
}

void BM_RenderSubmit_Batched(benchmark::State& state) { Submit(state, true); }
BENCHMARK(BM_RenderSubmit_Batched)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_RenderSubmit_Unbatched(benchmark::State& state) { Submit(state, false); }
BENCHMARK(BM_RenderSubmit_Unbatched)->UseManualTime()->Unit(benchmark::kMicrosecond);

AEGIS_BENCH_RATIO("render_submit", "BM_RenderSubmit_Batched", "BM_RenderSubmit_Unbatched");

// Whole frames as the player gets them: simulate, cull, draw, resolve, present.
void FullFrames(benchmark::State& state, void (*build)(Scene&), const char* name) {
  RenderWorld world(build, name, false);
  if (!world.ok) {
    state.SkipWithError("no OpenGL context");
    return;
  }
  for (auto _ : state) {
    PlayerLoop::RunFrame(1.f / 60.f);
    RenderSystem::WaitForGpu();
  }
  state.counters["fps"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["draw_calls"] = RenderSystem::Stats().drawCalls;
}

void BM_RenderFrame_Demo(benchmark::State& state) {
  FullFrames(state, BuildRenderDemoScene, "RenderBenchDemo");
}
BENCHMARK(BM_RenderFrame_Demo)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RenderFrame_Stress(benchmark::State& state) {
  FullFrames(state, BuildRenderStressScene, "RenderBenchStressFrames");
}
BENCHMARK(BM_RenderFrame_Stress)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
