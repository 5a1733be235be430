/*
 * Gathers SDL events, scripted input and replays into one InputState per frame, and answers the
 * game's input queries from it. The player loop calls _Pump in its input phase: queued events go
 * in first, then polled ones, then either the replay or the scripted values, after which the frame
 * is recorded, latched for physics and announced to window listeners. Button and key edges read
 * inside a physics step come from the latched copy, other queries from the frame's state. Without
 * a successful Init(false), SDL is not polled, but queued, scripted and replayed input still work.
 */
#include "platform/input/Input.h"

#include <SDL.h>

#include <array>
#include <bitset>
#include <optional>
#include <string>
#include <utility>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/PlayerLoop.h"
#include "platform/core/Time.h"
#include "platform/input/InputRecording.h"
#include "platform/input/InputState.h"

namespace aegis {

namespace {

struct ScriptedPointer {
  Vector2 position;
  bool held = false;
};

struct Globals {
  InputState state;
  bool headless = true;
  bool sdlEvents = false;  // we hold a reference on SDL's event subsystem
  double now = 0;          // sum of the frames' real time: deterministic for scripts and replays
  // Empty means no script spoke since the last applied value, so the pointer is then left as the
  // devices set it.
  std::optional<ScriptedPointer> pointer;
  std::vector<std::pair<KeyCode, bool>> keys;
  std::vector<SDL_Event> queued;
  // Neither this nor the replay is owned. Both must detach before they are destroyed, as the next
  // pump calls through these pointers.
  InputRecorder* recorder = nullptr;
  InputReplay* replay = nullptr;
  // Edges as the physics steps see them: gathered over the frames since the last frame that
  // ran a step, so a press or release in a frame without one reaches the next step.
  std::array<bool, InputState::kMouseButtons> stepDown{}, stepUp{};
  std::bitset<kKeyCodeCount> stepKeysDown, stepKeysUp;
  bool stepped = false;  // a physics step ran since the last input phase
};

// Built on first use, so code that runs during static initialisation can call it whatever the
// order of the source files.
Globals& G() {
  static Globals g;
  return g;
}

// Lists what a replay replaces. A device event type missing here would let live input mix into a
// replay; window events must stay out so that they still get through.
bool IsDeviceEvent(Uint32 type) {
  switch (type) {
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEWHEEL:
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      return true;
    default:
      return false;
  }
}

// Input runs first in every frame, before anything else can read it.
const bool s_installed = [] {
  PlayerLoop::AddHook(
      LoopPhase::Input, [](float dt) { Input::_Pump(dt); }, -1000);
  // Only marks that a step ran. Clearing waits for the next pump, so several steps in one frame
  // all see the same edges.
  PlayerLoop::AddHook(
      LoopPhase::PhysicsStep, [](float) { G().stepped = true; }, 1000);
  Engine::AddResetHook([] { Input::_Reset(); });
  return true;
}();

}  // namespace

void Input::Init(bool headless) {
  Globals& g = G();
  // Set first, so a failed SDL start leaves input headless. The sdlEvents flag keeps repeated
  // calls from taking a second reference on the subsystem.
  g.headless = true;
  if (headless) return;
  if (!g.sdlEvents) {
    if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0) {
      Log::Error(std::string("input: cannot start SDL events (") + SDL_GetError() +
                 "); no keyboard, mouse or touch input");
      return;
    }
    g.sdlEvents = true;
  }
  g.headless = false;
}

void Input::Shutdown() {
  Globals& g = G();
  // SDL counts references per subsystem, so only the one taken by Init is given back.
  if (g.sdlEvents) SDL_QuitSubSystem(SDL_INIT_EVENTS);
  g.sdlEvents = false;
  g.headless = true;
}

bool Input::headless() { return G().headless; }

void Input::_Pump(float realDeltaTime) {
  Globals& g = G();
  (void)s_installed;
  InputState& s = g.state;
  // A negative or NaN delta adds 0, so the clock never runs backwards.
  g.now += realDeltaTime > 0.f ? realDeltaTime : 0.f;
  s.BeginFrame(g.now);

  const bool replaying = g.replay != nullptr && g.replay->playing();
  std::vector<WindowEvent> out;
  auto feed = [&](const SDL_Event& e) {
    // Raw listeners get each event, even the device events that a replay then holds back.
    rawEvents(e);
    if (replaying && IsDeviceEvent(e.type)) return;
    if (std::optional<WindowEvent> w = s.Apply(e)) out.push_back(*w);
  };
  std::vector<SDL_Event> queued;
  // Taking the queue first means an event queued by a listener waits for the next frame and does
  // not disturb the loop over this one.
  queued.swap(g.queued);
  for (const SDL_Event& e : queued) feed(e);
  if (!g.headless) {
    SDL_Event e;
    while (SDL_PollEvent(&e) == 1) feed(e);
  }

  if (replaying) {
    if (!g.replay->_Apply(s)) g.replay = nullptr;
  } else {
    // Applied after the device events. During a replay these values are not consumed; they stay
    // pending until the first frame without one.
    if (g.pointer) s.SetPointer(g.pointer->position, g.pointer->held);
    g.pointer.reset();
    for (const auto& [key, held] : g.keys) s.SetKey(key, held);
    g.keys.clear();
  }
  if (g.recorder != nullptr) g.recorder->_Capture(s);
  // Has to come after the last source, or edges from scripts and replays would not reach the
  // physics steps.
  LatchForSteps();
  // Sent last, so a listener that queries input sees the finished frame.
  for (const WindowEvent& w : out) windowEvents(w);
}

void Input::LatchForSteps() {
  Globals& g = G();
  const InputState& s = g.state;
  // Edges are dropped only once a step could see them. A press in frame 1 without a step stays
  // set; frame 2 runs a step, which reads it; the pump of frame 3 clears it.
  if (g.stepped) {
    g.stepDown = {};
    g.stepUp = {};
    g.stepKeysDown.reset();
    g.stepKeysUp.reset();
    g.stepped = false;
  }
  for (int b = 0; b < InputState::kMouseButtons; ++b) {
    g.stepDown[static_cast<std::size_t>(b)] |= s.buttonDown(b);
    g.stepUp[static_cast<std::size_t>(b)] |= s.buttonUp(b);
  }
  g.stepKeysDown |= s.keysDown();
  g.stepKeysUp |= s.keysUp();
}

InputState& Input::_State() { return G().state; }

void Input::_Reset() {
  Globals& g = G();
  // The headless flag and the SDL reference are kept, so input goes on without another Init.
  // Recorder and replay are let go without a call to Stop.
  g.state = InputState{};
  g.now = 0;
  g.pointer.reset();
  g.keys.clear();
  g.queued.clear();
  g.recorder = nullptr;
  g.replay = nullptr;
  g.stepDown = {};
  g.stepUp = {};
  g.stepKeysDown.reset();
  g.stepKeysUp.reset();
  g.stepped = false;
}

void Input::_SetRecorder(InputRecorder* r) {
  Globals& g = G();
  // Stopped before the new one is stored, so a detach made from within Stop cannot clear the
  // newcomer.
  if (g.recorder != nullptr && g.recorder != r) g.recorder->Stop();
  g.recorder = r;
}
void Input::_DetachRecorder(InputRecorder* r) {
  // A late detach from a recorder already replaced must not remove its successor.
  if (G().recorder == r) G().recorder = nullptr;
}
void Input::_SetReplay(InputReplay* r) {
  Globals& g = G();
  if (g.replay != nullptr && g.replay != r) g.replay->Stop();
  g.replay = r;
}
void Input::_DetachReplay(InputReplay* r) {
  if (G().replay == r) G().replay = nullptr;
}

namespace {
// Guards the latched arrays, which operator[] would index unchecked.
bool ValidButton(int b) { return b >= 0 && b < InputState::kMouseButtons; }
}  // namespace

bool Input::GetMouseButtonDown(int button) {
  if (Time::inFixedTimeStep)
    return ValidButton(button) && G().stepDown[static_cast<std::size_t>(button)];
  return G().state.buttonDown(button);
}
// Held state is not latched: a press and release between two steps shows up in the Down and Up
// queries but not here.
bool Input::GetMouseButton(int button) { return G().state.button(button); }
bool Input::GetMouseButtonUp(int button) {
  if (Time::inFixedTimeStep)
    return ValidButton(button) && G().stepUp[static_cast<std::size_t>(button)];
  return G().state.buttonUp(button);
}
Vector3 Input::mousePosition() { return Vector3(G().state.pointer()); }
Vector2 Input::mouseScrollDelta() { return G().state.scrollDelta(); }
int Input::clickCount() { return G().state.clickCount(); }

int Input::touchCount() { return static_cast<int>(G().state.touches().size()); }
Touch Input::GetTouch(int index) {
  const auto& t = G().state.touches();
  // An index out of range gives a default Touch, so callers need not check touchCount first.
  if (index < 0 || static_cast<std::size_t>(index) >= t.size()) return Touch{};
  return t[static_cast<std::size_t>(index)];
}
const std::vector<Touch>& Input::touches() { return G().state.touches(); }

bool Input::GetKeyDown(KeyCode key) {
  // test() throws std::out_of_range for a code at or beyond kKeyCodeCount, whereas a bad mouse
  // button gives false in a step.
  if (Time::inFixedTimeStep) return G().stepKeysDown.test(static_cast<std::size_t>(key));
  return G().state.keyDown(key);
}
bool Input::GetKey(KeyCode key) { return G().state.key(key); }
bool Input::GetKeyUp(KeyCode key) {
  if (Time::inFixedTimeStep) return G().stepKeysUp.test(static_cast<std::size_t>(key));
  return G().state.keyUp(key);
}
bool Input::anyKey() { return G().state.anyKey(); }
bool Input::anyKeyDown() { return G().state.anyKeyDown(); }

int Input::screenWidth() { return G().state.width(); }
int Input::screenHeight() { return G().state.height(); }
void Input::SetScreenSize(int width, int height, float pixelsPerPoint) {
  G().state.SetScreenSize(width, height, pixelsPerPoint);
}

void Input::SetDrawableSize(int width, int height, float pixelsPerPoint) {
  G().state.SetDrawableSize(width, height, pixelsPerPoint);
}

void Input::SetScriptedPointer(Vector2 position, bool held) {
  // The last call before a pump wins.
  G().pointer = ScriptedPointer{position, held};
}

void Input::SetScriptedKey(KeyCode key, bool held) {
  auto& keys = G().keys;
  // One entry per key: down then up before the same pump applies only the up.
  for (auto& k : keys) {
    if (k.first == key) {
      k.second = held;
      return;
    }
  }
  keys.emplace_back(key, held);
}

// Copies the event but not what it points to, which must stay valid until the next pump.
void Input::QueueEvent(const SDL_Event& e) { G().queued.push_back(e); }

}  // namespace aegis
