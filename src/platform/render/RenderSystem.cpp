/*
 * Drives the render phase of each frame: hooks in the player loop simulate effects, then plan the
 * cameras, draw them with the overlays, report visibility changes, write screenshots and present.
 * One function-local state holds the options, device, plans and statistics. Its gl flag chooses
 * between drawing and the null path, where overlays still run but no image is made; Init sets the
 * flag only once both window and device are up, and Shutdown clears it. Objects made at run time
 * sit in a separate store that an engine reset empties, while the window and the overlays survive
 * that reset.
 */
#include "platform/render/RenderSystem.h"

#include <stb_image_write.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>

#include <epoxy/gl.h>

#include "platform/core/CallbackGuard.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Letterbox.h"
#include "platform/core/Log.h"
#include "platform/core/PlayerLoop.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/GLDevice.h"
#include "platform/render/Mesh.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderInternal.h"
#include "platform/render/RenderPlan.h"
#include "platform/render/Renderer.h"
#include "platform/render/ScreenCapture.h"
#include "platform/render/TrailRenderer.h"
#include "platform/render/Window.h"

namespace aegis {

namespace {

using Clock = std::chrono::steady_clock;

struct SystemState {
  bool initialized = false;
  bool gl = false;
  RendererOptions options;
  bool batching = true;
  RenderStats stats;
  std::vector<std::string> pendingShots;
  bool warnedHeadlessShot = false;
  int shotsWritten = 0;
  ViewRect view;  // the portrait view inside the window's drawable
  // Time::frameCount of the last rendered frame, or -1 before the first; the end-of-frame hook
  // compares it to tell whether this frame has an image.
  std::int64_t renderedFrame = -1;
  render_detail::Planner planner;
  // Matched to `cameras` by index and never shrunk while running, so there may be more plans than
  // cameras; loop over the cameras' count.
  std::vector<render_detail::CameraPlan> plans;
  std::vector<Camera*> cameras;
  std::unique_ptr<render_detail::GLDevice> device;
  // Zero means no handler is registered, which Shutdown relies on.
  Event<const WindowEvent&>::Token windowToken = 0;
  struct OverlayPass {
    int id, order;
    std::function<void(const OverlayContext&)> pass;
  };
  std::vector<OverlayPass> overlays;
  int nextOverlayId = 0;
  // Goes up only when Init brings up a context. SetQuality leaves it alone because the context
  // stays, so overlay passes can keep their GL objects.
  std::uint32_t contextGeneration = 0;
  QualityLevel quality = QualityLevel::High;
  QualityGovernor governor;
  Clock::time_point frameStart{};
};

SystemState& S() {
  static SystemState s;
  return s;
}

// Materials and meshes made at run time, kept until the engine resets. One may be destroyed
// sooner (Object::DestroyImmediate deletes a loose object): its handle tells, and it is not
// deleted twice.
struct OwnedObject {
  std::unique_ptr<Object> object;
  Ref<Object> handle;
  OwnedObject(std::unique_ptr<Object> o) : object(std::move(o)), handle(object.get()) {}
  // The destructor below suppresses the implicit moves, and the vector needs them to grow. A
  // moved-from entry holds a null pointer, so its destructor does nothing.
  OwnedObject(OwnedObject&&) = default;
  OwnedObject& operator=(OwnedObject&&) = default;
  ~OwnedObject() {
    // A dead handle means the object was already deleted elsewhere, so ownership is dropped
    // without deleting it.
    if (object && !handle.IsLive()) (void)object.release();
  }
};

struct ResetStore {
  std::vector<OwnedObject> objects;
  std::uint32_t particleSeeds = 0;
};

ResetStore& Store() {
  static ResetStore s;
  return s;
}

void EnsureHooks();

// ---- visibility ----

struct VisibilityEvent {
  Ref<GameObject> gameObject;
  bool visible;
};

// Turns per-renderer visibility into per-object events. An object counts as visible if at least
// one of its renderers is, so with two renderers, one leaving view as the other enters, was and
// now are both true and nothing is sent. All events are collected before the first callback runs,
// because callbacks may change the renderer list being read here.
void DispatchVisibility() {
  render_detail::World& w = render_detail::GetWorld();
  std::vector<GameObject*> changed;
  for (Renderer* r : w.renderers)
    if (r->_visibleNow != r->_visible) changed.push_back(r->gameObject);
  std::vector<GameObject*> left;
  // Objects whose renderer left while visible; the renderer itself may no longer be there to
  // report it, so the object is remembered as having been visible.
  for (auto& l : w.leftWhileVisible)
    if (GameObject* g = l.gameObject.get()) {
      changed.push_back(g);
      left.push_back(g);
    }
  w.leftWhileVisible.clear();
  if (changed.empty()) return;
  std::sort(changed.begin(), changed.end());
  // An object can be listed once per changed renderer and again from the left list. Handled twice,
  // one from the left list would get two invisible events, since `left` makes `was` true each
  // time.
  changed.erase(std::unique(changed.begin(), changed.end()), changed.end());
  // Sorted for the binary search below.
  std::sort(left.begin(), left.end());

  std::vector<VisibilityEvent> events;
  for (GameObject* g : changed) {
    bool was = std::binary_search(left.begin(), left.end(), g), now = false;
    for (const auto& c : g->components()) {
      auto* r = dynamic_cast<Renderer*>(c.get());
      if (!r) continue;
      was = was || r->_visible;
      const bool seen = r->_live && r->_visibleNow;
      now = now || seen;
      // Updated for each renderer even if the object as a whole sends no event, so the next frame
      // compares against what was seen in this one.
      r->_visible = seen;
    }
    if (was != now) events.push_back({Ref<GameObject>(g), now});
  }
  // Callbacks may create, switch off or destroy anything: work from handles.
  for (const VisibilityEvent& e : events) {
    GameObject* g = e.gameObject.get();
    // An earlier callback may have destroyed this object or switched it off; its event is then
    // dropped.
    if (!g || !g->activeInHierarchy()) continue;
    // Handles are taken first because a callback may add or remove components, which would
    // invalidate an iterator over the live list.
    std::vector<Ref<Component>> comps;
    for (const auto& c : g->components()) comps.emplace_back(c.get());
    for (auto& ref : comps) {
      Component* c = ref.get();
      if (!c) continue;
      if (e.visible)
        GuardedCall("OnBecameVisible", c, [c] { c->OnBecameVisible(); });
      else
        GuardedCall("OnBecameInvisible", c, [c] { c->OnBecameInvisible(); });
    }
  }
}

// ---- screenshots ----

bool WritePng(const std::string& path, render_detail::GLDevice& device) {
  std::vector<std::uint8_t> rgb;
  int w = 0, h = 0;
  if (!device.ReadFrame(rgb, w, h)) {
    Log::Error("screenshot " + path + ": no frame has been rendered");
    return false;
  }
  std::error_code ec;
  const std::filesystem::path p(path);
  // A failure here is left in `ec` and not reported by itself; the write below then fails and logs
  // the path.
  if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path(), ec);
  // The last argument is the row stride in bytes: three per pixel, rows packed without padding.
  if (!stbi_write_png(path.c_str(), w, h, 3, rgb.data(), w * 3)) {
    Log::Error("screenshot " + path + ": cannot write the file");
    return false;
  }
  return true;
}

void FlushScreenshots() {
  SystemState& s = S();
  if (s.pendingShots.empty()) return;
  if (!s.gl) {
    if (!s.warnedHeadlessShot)
      Log::Warning("screenshot: headless runs have no image; nothing written");
    s.warnedHeadlessShot = true;
    s.pendingShots.clear();
    return;
  }
  std::vector<std::string> shots;
  // The queue is emptied before writing, so a shot that fails is logged and dropped, not tried
  // again each frame.
  shots.swap(s.pendingShots);
  for (const std::string& path : shots) s.shotsWritten += WritePng(path, *s.device) ? 1 : 0;
}

void RunOverlays(PixelSize size) {
  SystemState& s = S();
  if (s.overlays.empty()) return;
  OverlayContext ctx;
  ctx.size = size;
  ctx.gl = s.gl;
  ctx.contextGeneration = s.contextGeneration;
  // By index and by copy: a pass may add or remove passes.
  for (std::size_t i = 0; i < s.overlays.size(); ++i) {
    // The copy keeps the callable alive if the pass removes itself or an insertion moves the
    // vector's storage while it runs.
    const auto pass = s.overlays[i].pass;
    pass(ctx);
  }
}

// A window whose frames keep running past their deadline steps down a quality level, and the
// store remembers it for the next start.
void WatchQuality() {
  SystemState& s = S();
  // A target of zero or less means no cap, hence no deadline to miss, and it would spoil the
  // division below.
  if (!s.options.autoQuality || Time::targetFrameRate <= 0) return;
  const double work =
      std::chrono::duration<double, std::milli>(Clock::now() - s.frameStart).count();
  // Work is counted from the Input phase to after the swap. At a target of 60 the deadline passed
  // in is 1000 / 60, about 16.7 ms.
  const auto lower = s.governor.Frame(s.quality, work, 1000.0 / Time::targetFrameRate);
  if (!lower) return;
  Log::Info(std::string("render: frames keep missing their deadline; quality ") +
            QualityName(s.quality) + " -> " + QualityName(*lower));
  RenderSystem::SetQuality(*lower);
  StoreQuality(*lower);
}

void SyncScreenSize() {
  SystemState& s = S();
  PixelSize want;
  float ppp = 1.f;
  if (s.gl) {
    // The drawable (HiDPI pixels), not the window's points, sets the resolution; the game's
    // screen is the portrait view inside it.
    const PixelSize d = Window::drawableSize();
    // An empty drawable keeps the last usable view and input size.
    if (d.width <= 0 || d.height <= 0) return;
    s.view = PortraitView(d.width, d.height);
    Input::SetDrawableSize(d.width, d.height, Window::pixelsPerPoint());
    return;
  } else if (s.initialized) {
    want = {s.options.width, s.options.height};
  } else {
    return;  // nobody set a size: Input's default stands
  }
  if (want.width <= 0 || want.height <= 0) return;
  if (Input::screenWidth() != want.width || Input::screenHeight() != want.height)
    Input::SetScreenSize(want.width, want.height, ppp);
}

// Installs the loop and reset hooks once, on the first use that needs them. The flag is set before
// the hooks are added, so a nested call returns at once.
void EnsureHooks() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  // Effects first (after LateUpdate has placed everything), then culling and drawing.
  // The frame's start, for the quality governor's measure of its work.
  PlayerLoop::AddHook(
      LoopPhase::Input, [](float) { S().frameStart = Clock::now(); }, -1000);
  PlayerLoop::AddHook(
      LoopPhase::Render, [](float dt) { RenderSystem::_Simulate(dt); }, -100);
  PlayerLoop::AddHook(
      LoopPhase::Render, [](float) { RenderSystem::_RenderFrame(true); }, 0);
  // Screenshots asked for by end-of-frame routines show the frame that just rendered.
  PlayerLoop::AddHook(LoopPhase::EndOfFrame, [](float) {
    // If this frame was not rendered, the requests stay queued for the next one that is.
    if (S().renderedFrame == Time::frameCount) FlushScreenshots();
  });
  // Clears what belongs to the running game. Restarting the seed counter makes particle systems
  // get the same seed sequence after every reset.
  Engine::AddResetHook([] {
    render_detail::GetWorld().leftWhileVisible.clear();
    Store().objects.clear();
    Store().particleSeeds = 0;
    S().pendingShots.clear();
  });
}

}  // namespace

namespace render_detail {

World& GetWorld() {
  static World w;
  EnsureHooks();
  return w;
}

// Stores the object's handle, not the renderer, since the renderer may be gone by the time
// DispatchVisibility reads the queue.
void QueueVisibilityChange(Renderer* r) {
  GetWorld().leftWhileVisible.push_back({Ref<GameObject>(r->gameObject)});
}

// Takes ownership and returns a plain pointer. Growth of the store moves the owners, not the
// objects, so the pointer holds until the reset or an earlier destruction.
Object* OwnObjectUntilReset(std::unique_ptr<Object> obj) {
  EnsureHooks();
  Store().objects.emplace_back(std::move(obj));
  return Store().objects.back().object.get();
}

// The product wraps at 32 bits before the low bit is set: the second call gives 0x3C6EF372, then
// 0x3C6EF373.
std::uint32_t NextParticleSeed() {
  // Distinct, never zero (xorshift would stay at zero).
  return 0x9E3779B9u * ++Store().particleSeeds | 1u;
}

}  // namespace render_detail

void ScreenCapture::CaptureScreenshot(const std::string& path, int /*superSize*/) {
  RenderSystem::RequestScreenshot(path);
}

// Makes the window first, then the device in its context, and undoes the window if the device
// fails. On either failure `initialized` stays true with gl false, so the requested size serves as
// the screen size, as in a headless run. A repeated call shuts the old renderer down first.
bool RenderSystem::Init(const RendererOptions& options) {
  EnsureHooks();
  SystemState& s = S();
  if (s.initialized) Shutdown();
  s.options = options;
  s.initialized = true;
  s.quality = options.quality;
  s.governor = {};
  ParticleSystem::budgetShare = SettingsOf(s.quality).particleShare;
  if (options.headless) {
    SyncScreenSize();
    return true;
  }
  if (!Window::_Create({options.title, options.width, options.height, options.hidden, options.vsync,
                        options.position, options.fullscreen})) {
    Log::Error("render: no window; running with the null renderer");
    SyncScreenSize();
    return false;
  }
  s.device = std::make_unique<render_detail::GLDevice>();
  const QualitySettings q = SettingsOf(s.quality);
  // The lower of the two sample counts wins: a request for 4 on a level that allows 2 asks for 2.
  if (!s.device->Init(std::min(options.msaa, q.msaa), q.shadowMapSize, q.renderScale)) {
    Log::Error("render: OpenGL set-up failed; running with the null renderer");
    s.device.reset();
    Window::_Destroy();
    SyncScreenSize();
    return false;
  }
  s.gl = true;
  ++s.contextGeneration;
  Log::Info(std::string("render: ") + reinterpret_cast<const char*>(glGetString(GL_RENDERER)) +
            ", OpenGL " + reinterpret_cast<const char*>(glGetString(GL_VERSION)) + ", MSAA " +
            std::to_string(s.device->msaaSamples()) + "x, quality " + QualityName(s.quality));
  s.windowToken = Input::windowEvents.Add([](const WindowEvent& e) {
    if (e.type == WindowEventType::ToggleFullscreen) Window::ToggleFullscreen();
    if (e.type == WindowEventType::Resized) SyncScreenSize();
  });
  // Needs gl already set, so that the size is read from the drawable and not from the options.
  SyncScreenSize();
  return true;
}

void RenderSystem::Shutdown() {
  SystemState& s = S();
  if (s.windowToken) Input::windowEvents.Remove(s.windowToken);
  s.windowToken = 0;
  // The device goes before the window, because releasing its GL objects needs the context that the
  // window owns.
  if (s.device) s.device->Shutdown();
  s.device.reset();
  if (s.gl) Window::_Destroy();
  s.gl = false;
  s.initialized = false;
  s.pendingShots.clear();
  s.renderedFrame = -1;
  s.plans.clear();
}

void RenderSystem::UnloadDriver() {
  if (S().gl) Shutdown();
  Window::_UnloadDriver();
}

bool RenderSystem::DisplayPaces() {
  if (!S().gl || !Window::_vsyncActive()) return false;
  // With a target of 60, a display at 60 or 61 Hz paces the loop, while one at 120 does not. The
  // spare 1 allows for rounded rates; a rate that is not positive counts as unknown and gives
  // false.
  const int hz = Window::refreshRate(), target = Time::targetFrameRate;
  // A display faster than the cap would let frames run past it.
  return hz > 0 && (target <= 0 || hz <= target + 1);
}

bool RenderSystem::IsInitialized() { return S().initialized; }
bool RenderSystem::IsHeadless() { return !S().gl; }

void RenderSystem::RequestScreenshot(const std::string& path) {
  EnsureHooks();
  S().pendingShots.push_back(path);
}

const RenderStats& RenderSystem::Stats() { return S().stats; }

int RenderSystem::ScreenshotsWritten() { return S().shotsWritten; }

PixelSize RenderSystem::ScreenSize() { return {Input::screenWidth(), Input::screenHeight()}; }

int RenderSystem::AddOverlayPass(std::function<void(const OverlayContext&)> pass, int order) {
  EnsureHooks();  // the pass needs the render phase, with or without a window
  auto& v = S().overlays;
  const int id = ++S().nextOverlayId;
  // upper_bound places a new pass after those of equal order, so ties run in the order they were
  // added: with orders 0, 0, 5, a new 0 goes in at index 2.
  auto pos = std::upper_bound(v.begin(), v.end(), order,
                              [](int o, const SystemState::OverlayPass& p) { return o < p.order; });
  v.insert(pos, SystemState::OverlayPass{id, order, std::move(pass)});
  return id;
}

void RenderSystem::RemoveOverlayPass(int id) {
  std::erase_if(S().overlays, [id](const SystemState::OverlayPass& p) { return p.id == id; });
}

void RenderSystem::SetQuality(QualityLevel level) {
  SystemState& s = S();
  s.quality = level;
  s.options.quality = level;
  // Late frames counted at the old level must not weigh against the new one.
  s.governor = {};
  const QualitySettings q = SettingsOf(level);
  ParticleSystem::budgetShare = q.particleShare;
  if (!s.gl) return;
  // The device is made again in the same context; meshes and textures upload again when drawn.
  s.device->Shutdown();
  s.device = std::make_unique<render_detail::GLDevice>();
  if (!s.device->Init(std::min(s.options.msaa, q.msaa), q.shadowMapSize, q.renderScale))
    Log::Error(std::string("render: cannot make the device again at quality ") +
               QualityName(level));
}

QualityLevel RenderSystem::Quality() { return S().quality; }

void RenderSystem::SetAutoQuality(bool on) {
  S().options.autoQuality = on;
  S().governor = {};
}

void RenderSystem::SetBatching(bool on) { S().batching = on; }
bool RenderSystem::Batching() { return S().batching; }

void RenderSystem::RenderNow() { _RenderFrame(true); }

// A zero generation marks a plan as holding nothing to reuse.
void RenderSystem::_ForgetPlans() {
  for (render_detail::CameraPlan& p : S().plans) p.generation = 0;
}

void RenderSystem::WaitForGpu() {
  if (S().gl) glFinish();
}

// The argument is ignored: each particle system picks scaled or unscaled time itself, so some can
// keep moving while game time is paused.
void RenderSystem::_Simulate(float) {
  render_detail::World& w = render_detail::GetWorld();
  for (ParticleSystem* p : w.particles)
    p->_Step(p->main.useUnscaledTime ? Time::unscaledDeltaTime : Time::deltaTime);
  TrailRenderer::_SampleAll(w.trails, Time::time);
}

void RenderSystem::_RenderFrame(bool present) {
  SystemState& s = S();
  const auto start = Clock::now();
  SyncScreenSize();
  render_detail::World& w = render_detail::GetWorld();
  // Without GL, culling only serves the visibility callbacks; with none to serve it waits until
  // someone asks. After one such frame no renderer is marked seen, so there is nothing to clear
  // or to report either.
  const bool cull = s.gl || PlayerLoop::_visibilityListeners > 0;
  // True from the second frame in a row without culling, if no visible renderer has left since.
  // The first such frame still clears the marks and runs DispatchVisibility, so `_visible` does
  // not go stale.
  const bool unseen = !cull && w.visibilityOnDemand && w.leftWhileVisible.empty();
  w.visibilityOnDemand = !cull;
  if (!unseen)
    for (Renderer* r : w.renderers) r->_visibleNow = false;

  // A copy, so sorting leaves the world's own list alone. The stable sort keeps cameras of equal
  // depth in that list's order, and higher depths draw later, over lower ones.
  s.cameras = w.cameras;
  std::stable_sort(s.cameras.begin(), s.cameras.end(),
                   [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
  if (s.plans.size() < s.cameras.size()) s.plans.resize(s.cameras.size());

  RenderStats& st = s.stats;
  st = RenderStats{};
  st.frame = Time::frameCount;
  st.cameras = static_cast<int>(s.cameras.size());
  for (std::size_t i = 0; i < s.cameras.size(); ++i) {
    render_detail::CameraPlan& plan = s.plans[i];
    // Without GL nothing is drawn: visibility still runs while its callbacks are live (they are
    // game behaviour), batching and shadows do not.
    // The device's map size: 0 on a level without shadows, so no shadow pass is planned.
    if (s.gl)
      s.planner.Build(s.cameras[i], s.batching, Time::time, s.device->shadowMapSize(), plan);
    else if (cull)
      s.planner.Cull(s.cameras[i], plan);
    else
      plan.visibleRenderers = plan.shadowCasters = 0, plan.generation = 0;
    st.visibleRenderers += plan.visibleRenderers;
    st.shadowCasters += plan.shadowCasters;
  }

  if (s.gl) {
    const PixelSize view{s.view.width, s.view.height};
    s.device->BeginFrame(view);
    for (std::size_t i = 0; i < s.cameras.size(); ++i) s.device->DrawCamera(s.plans[i], i, st);
    s.device->BeginOverlays();
    RunOverlays(view);
    s.device->EndFrame();
  } else {
    RunOverlays({Input::screenWidth(), Input::screenHeight()});
  }
  // Taken before callbacks, screenshots and the swap, so none of them count.
  st.cpuSubmitMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  s.renderedFrame = Time::frameCount;

  // Runs after drawing, so what the callbacks change shows from the next frame, and before the
  // flush, so a screenshot they request still captures this one.
  if (!unseen) DispatchVisibility();
  FlushScreenshots();
  if (s.gl && present) {
    s.device->Present(Window::drawableSize(), s.view);
    Window::_Swap();
    // Comes last because it may replace the device, which the screenshots and Present above still
    // need.
    WatchQuality();
  }
}

}  // namespace aegis
