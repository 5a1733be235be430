// Renderer: CPU submission of a standard level's load (40 characters of primitives, 200 bullets
// with trails, 4 particle effects) with instanced batching against a bare GL loop issuing the
// very same calls (render_submit) and against one draw per renderer (render_submit_vs_unbatched),
// and whole frames of the demo scene (frames per second as a counter).
//
// The bare loop: one batched frame's GL calls are recorded as they leave the renderer (every
// per-frame entry point it uses: state, bindings, uploads with their bytes, uniforms, draws),
// then replayed straight, with no culling, batching or sorting: what a hand-written loop
// issuing the same draws with the same state changes costs. The recorded frame is planned from
// scratch, uploads included; the engine's measured frames show an unchanged scene, which it
// draws from the plan and the buffers it kept, uploading nothing (render_submit_vs_draws_only
// sets it against the replay without its uploads). render_submit_moving is the honest frame:
// the scene moves between measured frames, and its bare side writes every matrix afresh.
//
// Needs an OpenGL context: SDL's offscreen driver is used unless a display is set (run it under
// Xvfb to measure the X11 path). On Mesa's software rasterizer the vertex shading and binning a
// GPU would do run inside the draw calls, on the submitting thread, and would swamp what
// submission costs; the submit benchmarks therefore run on Mesa's no-op back end
// (GALLIUM_NOOP: the whole GL front end, no geometry work). Full frames use the real one.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <epoxy/gl.h>

#include "Ratios.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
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

AEGIS_BENCH_RATIO("render_submit_vs_unbatched", "BM_RenderSubmit_Batched",
                  "BM_RenderSubmit_Unbatched");

// ---- the bare GL loop ----

std::vector<std::function<void()>>* g_recording = nullptr;
// The bytes of every buffer upload recorded, in order, and where the uploads are among the calls.
std::vector<std::shared_ptr<std::vector<unsigned char>>> g_uploads;
std::vector<std::size_t> g_uploadCalls;

// Copies of pointed-to bytes live as long as the recording.
std::shared_ptr<std::vector<unsigned char>> Bytes(const void* data, std::size_t size) {
  auto b = std::make_shared<std::vector<unsigned char>>(size);
  if (data && size) std::memcpy(b->data(), data, size);
  return b;
}

// Swaps one of the loader's entry points for a recorder that keeps the call (arguments by value)
// and passes it on. Pointer arguments are offsets into bound buffers, except where a Keep
// specialisation below copies the data.
template <auto* Slot, class F = std::remove_pointer_t<decltype(Slot)>>
struct Hook;
template <auto* Slot, class R, class... A>
struct Hook<Slot, R (*)(A...)> {
  static inline R (*original)(A...) = nullptr;
  static std::function<void()> Keep(A... a) {
    return [a...] { original(a...); };
  }
  static R Call(A... a) {
    if (g_recording) g_recording->push_back(Keep(a...));
    return original(a...);
  }
  static void Install() {
    original = *Slot;
    *Slot = &Call;
  }
  static void Remove() { *Slot = original; }
};

template <>
std::function<void()> Hook<&epoxy_glBufferData>::Keep(GLenum t, GLsizeiptr n, const void* d,
                                                      GLenum u) {
  if (!d) return [=] { original(t, n, nullptr, u); };
  auto b = Bytes(d, static_cast<std::size_t>(n));
  g_uploads.push_back(b);
  g_uploadCalls.push_back(g_recording->size());
  return [=] { original(t, n, b->data(), u); };
}
template <>
std::function<void()> Hook<&epoxy_glBufferSubData>::Keep(GLenum t, GLintptr o, GLsizeiptr n,
                                                         const void* d) {
  auto b = Bytes(d, static_cast<std::size_t>(n));
  g_uploadCalls.push_back(g_recording->size());
  return [=] { original(t, o, n, b->data()); };
}
template <>
std::function<void()> Hook<&epoxy_glUniformMatrix4fv>::Keep(GLint l, GLsizei c, GLboolean t,
                                                            const GLfloat* v) {
  auto b = Bytes(v, sizeof(GLfloat) * 16 * static_cast<std::size_t>(c));
  return [=] { original(l, c, t, reinterpret_cast<const GLfloat*>(b->data())); };
}
template <>
std::function<void()> Hook<&epoxy_glUniform4fv>::Keep(GLint l, GLsizei c, const GLfloat* v) {
  auto b = Bytes(v, sizeof(GLfloat) * 4 * static_cast<std::size_t>(c));
  return [=] { original(l, c, reinterpret_cast<const GLfloat*>(b->data())); };
}
template <>
std::function<void()> Hook<&epoxy_glVertexAttrib4fv>::Keep(GLuint i, const GLfloat* v) {
  auto b = Bytes(v, sizeof(GLfloat) * 4);
  return [=] { original(i, reinterpret_cast<const GLfloat*>(b->data())); };
}

template <class... H>
struct Hooks {
  static void Install() { (H::Install(), ...); }
  static void Remove() { (H::Remove(), ...); }
};
// Every entry point the renderer calls while drawing a frame (set-up calls are not repeated).
using FrameCalls =
    Hooks<Hook<&epoxy_glUseProgram>, Hook<&epoxy_glBindVertexArray>, Hook<&epoxy_glBindBuffer>,
          Hook<&epoxy_glBufferData>, Hook<&epoxy_glBufferSubData>,
          Hook<&epoxy_glVertexAttribPointer>, Hook<&epoxy_glEnableVertexAttribArray>,
          Hook<&epoxy_glDisableVertexAttribArray>, Hook<&epoxy_glVertexAttribDivisor>,
          Hook<&epoxy_glVertexAttrib4fv>, Hook<&epoxy_glUniform1i>, Hook<&epoxy_glUniform1f>,
          Hook<&epoxy_glUniform2f>, Hook<&epoxy_glUniform3f>, Hook<&epoxy_glUniform4f>,
          Hook<&epoxy_glUniform4fv>, Hook<&epoxy_glUniformMatrix4fv>, Hook<&epoxy_glBindTexture>,
          Hook<&epoxy_glActiveTexture>, Hook<&epoxy_glEnable>, Hook<&epoxy_glDisable>,
          Hook<&epoxy_glDepthMask>, Hook<&epoxy_glDepthFunc>, Hook<&epoxy_glBlendFuncSeparate>,
          Hook<&epoxy_glBlendFunc>, Hook<&epoxy_glCullFace>, Hook<&epoxy_glFrontFace>,
          Hook<&epoxy_glPolygonOffset>, Hook<&epoxy_glColorMask>, Hook<&epoxy_glViewport>,
          Hook<&epoxy_glScissor>, Hook<&epoxy_glClear>, Hook<&epoxy_glClearColor>,
          Hook<&epoxy_glClearDepth>, Hook<&epoxy_glBindFramebuffer>, Hook<&epoxy_glBlitFramebuffer>,
          Hook<&epoxy_glDrawBuffer>, Hook<&epoxy_glReadBuffer>, Hook<&epoxy_glDrawElements>,
          Hook<&epoxy_glDrawElementsInstanced>, Hook<&epoxy_glDrawArrays>>;

// One batched frame's GL calls, drawn from scratch (nothing kept from earlier frames).
std::vector<std::function<void()>> RecordFrame() {
  std::vector<std::function<void()>> calls;
  g_uploads.clear();
  g_uploadCalls.clear();
  RenderSystem::_ForgetPlans();
  // Entry points resolve on first use; after the warm-up frames every one in use is resolved,
  // so the recorder wraps the driver's own functions.
  FrameCalls::Install();
  g_recording = &calls;
  RenderSystem::_RenderFrame(false);
  g_recording = nullptr;
  FrameCalls::Remove();
  RenderSystem::WaitForGpu();
  return calls;
}

void BareGL(benchmark::State& state, bool uploads) {
  RenderWorld world(BuildRenderStressScene, "RenderBenchStressBare", true);
  if (!world.ok) {
    state.SkipWithError("no OpenGL context");
    return;
  }
  RenderSystem::SetBatching(true);
  std::vector<std::function<void()>> calls = RecordFrame();
  if (!uploads)  // the buffers keep what the recorded frame put there
    for (auto at = g_uploadCalls.rbegin(); at != g_uploadCalls.rend(); ++at)
      calls.erase(calls.begin() + static_cast<std::ptrdiff_t>(*at));
  const int draws = RenderSystem::Stats().drawCalls;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    for (const auto& call : calls) call();
    const auto t1 = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    RenderSystem::WaitForGpu();
  }
  state.counters["gl_calls"] = static_cast<double>(calls.size());
  state.counters["draw_calls"] = draws;
}

void BM_RenderSubmit_BareGL(benchmark::State& state) { BareGL(state, true); }
BENCHMARK(BM_RenderSubmit_BareGL)->UseManualTime()->Unit(benchmark::kMicrosecond);
AEGIS_BENCH_RATIO("render_submit", "BM_RenderSubmit_Batched", "BM_RenderSubmit_BareGL");

// The replay without its uploads: what the same draws and state changes cost by themselves. The
// engine's frame of an unchanged scene uploads nothing either (its buffers keep the last plan's
// data), so this is the floor that frame stands on.
void BM_RenderSubmit_BareGLDrawsOnly(benchmark::State& state) { BareGL(state, false); }
BENCHMARK(BM_RenderSubmit_BareGLDrawsOnly)->UseManualTime()->Unit(benchmark::kMicrosecond);
AEGIS_BENCH_RATIO("render_submit_vs_draws_only", "BM_RenderSubmit_Batched",
                  "BM_RenderSubmit_BareGLDrawsOnly");

// The same load in motion: bullets fly, trails grow and fade, effects spray. Each iteration
// runs a whole frame and times its render.
void BM_RenderSubmit_Moving(benchmark::State& state) {
  RenderWorld world(BuildRenderStressScene, "RenderBenchStressMoving", true);
  if (!world.ok) {
    state.SkipWithError("no OpenGL context");
    return;
  }
  for (auto _ : state) {
    PlayerLoop::RunFrame(1.f / 60.f);
    state.SetIterationTime(RenderSystem::Stats().cpuSubmitMs / 1000.0);
    RenderSystem::WaitForGpu();
  }
  state.counters["draw_calls"] = RenderSystem::Stats().drawCalls;
}
BENCHMARK(BM_RenderSubmit_Moving)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Its bare side: the frame is run untimed, then one recorded frame's calls are replayed with
// every instance's matrix written afresh from its transform (what a hand-written loop over the
// same objects has to do). Ribbons and particles replay the recorded vertices: building them by
// hand is not counted, so this side is the cheaper one.
void BM_RenderSubmit_MovingBareGL(benchmark::State& state) {
  RenderWorld world(BuildRenderStressScene, "RenderBenchStressMovingBare", true);
  if (!world.ok) {
    state.SkipWithError("no OpenGL context");
    return;
  }
  // Two seconds on, the uploads' storage has settled (the load is steady), so the replay's
  // uploads and the frames run between them fill buffers of the same sizes.
  for (int i = 0; i < 120; ++i) PlayerLoop::RunFrame(1.f / 60.f);
  const std::vector<std::function<void()>> calls = RecordFrame();
  // The first upload is the instances: 16 floats of matrix and 4 of colour each. Each instance
  // is found by its matrix among the scene's transforms.
  if (g_uploads.empty()) {
    state.SkipWithError("no instance upload recorded");
    return;
  }
  const std::shared_ptr<std::vector<unsigned char>> instances = g_uploads.front();
  constexpr std::size_t kInstance = 20 * sizeof(float), kMatrix = 16 * sizeof(float);
  std::unordered_map<std::string, Transform*> byMatrix;
  std::function<void(Transform*)> add = [&](Transform* t) {
    const Matrix4x4& m = t->localToWorldMatrix();
    byMatrix.emplace(std::string(reinterpret_cast<const char*>(m.m), kMatrix), t);
    for (Transform* c : t->children()) add(c);
  };
  for (GameObject* go : SceneManager::GetActiveScene()->GetRootGameObjects()) add(go->transform);
  std::vector<Transform*> sources;
  for (std::size_t at = 0; at + kInstance <= instances->size(); at += kInstance) {
    const auto it =
        byMatrix.find(std::string(reinterpret_cast<const char*>(instances->data() + at), kMatrix));
    sources.push_back(it == byMatrix.end() ? nullptr : it->second);
  }
  // The upload's storage runs past the instances drawn.
  while (!sources.empty() && !sources.back()) sources.pop_back();
  for (auto _ : state) {
    PlayerLoop::RunFrame(1.f / 60.f);
    RenderSystem::WaitForGpu();
    const auto t0 = std::chrono::steady_clock::now();
    unsigned char* out = instances->data();
    for (Transform* t : sources) {
      if (t) std::memcpy(out, t->localToWorldMatrix().m, kMatrix);
      out += kInstance;
    }
    for (const auto& call : calls) call();
    const auto t1 = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    RenderSystem::WaitForGpu();
  }
  state.counters["instances"] = static_cast<double>(sources.size());
  state.counters["unmatched"] =
      static_cast<double>(std::count(sources.begin(), sources.end(), nullptr));
}
BENCHMARK(BM_RenderSubmit_MovingBareGL)->UseManualTime()->Unit(benchmark::kMicrosecond);
AEGIS_BENCH_RATIO("render_submit_moving", "BM_RenderSubmit_Moving", "BM_RenderSubmit_MovingBareGL");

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
