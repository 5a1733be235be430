// Input: SDL events → pointer, touches and keys; per-frame edges through the frame loop; click
// series; recording and replay.
#include <gtest/gtest.h>

#include <SDL.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Letterbox.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/input/InputRecording.h"
#include "platform/input/InputState.h"
#include "support/TestWorld.h"

namespace aegis {
namespace {

namespace fs = std::filesystem;

// ---- synthetic SDL events -------------------------------------------------------------------

SDL_Event MouseButton(bool down, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
  // Coordinates go in as SDL gives them, in window points from the top-left corner, so expected
  // pointer values have y flipped. The default which of 0 marks a real mouse; the test of
  // synthesised events passes SDL_TOUCH_MOUSEID instead.
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.button = button;
  e.button.which = which;
  e.button.x = x;
  e.button.y = y;
  return e;
}

SDL_Event MouseMove(int x, int y, Uint32 which = 0) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.which = which;
  e.motion.x = x;
  e.motion.y = y;
  return e;
}

SDL_Event Finger(Uint32 type, SDL_FingerID finger, float x, float y, SDL_TouchID device = 1) {
  // Finger positions are fractions of the window, 0 to 1, with y growing downwards, unlike the
  // mouse's points. The default device 1 differs from SDL_MOUSE_TOUCHID, so the event counts as a
  // real touch.
  SDL_Event e{};
  e.type = type;
  e.tfinger.touchId = device;
  e.tfinger.fingerId = finger;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

SDL_Event Key(bool down, SDL_Keycode sym, Uint8 repeat = 0) {
  // Only the key and the repeat flag are set here; a row that needs a modifier, such as Alt+Enter,
  // adds it to the returned event.
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.keysym.sym = sym;
  e.key.repeat = repeat;
  return e;
}

SDL_Event Window(Uint8 event, int w = 0, int h = 0) {
  // The two data fields carry the new width and height of a size event. The minimise, restore and
  // focus events leave them at 0.
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = event;
  e.window.data1 = w;
  e.window.data2 = h;
  return e;
}

// ---- mapping, on the pure state (540 × 960 screen) --------------------------------------------

TEST(Input, MouseMapsToBottomLeftPixels) {
  InputState s;
  s.BeginFrame(0);
  s.Apply(MouseButton(true, 100, 0));
  EXPECT_EQ(s.pointer(), Vector2(100, 959));  // the top row is the highest y
  EXPECT_TRUE(s.buttonDown(0) && s.button(0));
  // The delta is measured against the position before this frame's motion: 40 - 100 = -60, and 0 -
  // 959 = -959, the full height of the screen.
  s.BeginFrame(0.1);
  s.Apply(MouseMove(40, 959));
  EXPECT_EQ(s.pointer(), Vector2(40, 0));
  EXPECT_EQ(s.pointerDelta(), Vector2(-60, -959));

  // SDL's right button becomes index 1. The click count of 1 is still the one from the left press
  // in the frame before.
  s.Apply(MouseButton(true, 1, 1, SDL_BUTTON_RIGHT));
  EXPECT_TRUE(s.buttonDown(1));
  EXPECT_EQ(s.clickCount(), 1) << "only button 0 counts clicks";

  // High-density display: window points are converted to pixels.
  InputState hd;
  // At 2 pixels per point the event at (270, 480) becomes pixel (540, 960) from the top, and the
  // flip gives y = 1919 - 960 = 959.
  hd.SetScreenSize(1080, 1920, 2.f);
  hd.Apply(MouseMove(270, 480));
  EXPECT_EQ(hd.pointer(), Vector2(540, 1919 - 960));
}

// Window shapes: where the portrait view sits (pixels from the bottom-left), and where a click
// at the window's centre and one near its left edge land in the view.
TEST(Input, PortraitViewLetterboxesIntoAnyWindowShape) {
  // A window wider than 9:16 gets a view of full height: 1366×768 gives 768 · 9 / 16 = 432 wide,
  // with (1366 - 432) / 2 = 467 on the left. Widths round to the nearest pixel, so the square's
  // 562.5 becomes 563, and offsets round down, so its 218.5 becomes 218. Shapes between 9:16 and
  // 9:21 are used whole; beyond that the height is capped, 540 · 21 / 9 = 1260.
  const struct {
    const char* shape;
    int w, h;   // drawable pixels
    float ppp;  // pixels per window point
    ViewRect view;
  } rows[] = {
      {"the portrait window itself", 540, 960, 1.f, {0, 0, 540, 960}},
      {"1366×768 laptop, landscape", 1366, 768, 1.f, {467, 0, 432, 768}},
      {"1920×1080 fullscreen", 1920, 1080, 1.f, {656, 0, 608, 1080}},
      {"1280×720 window", 1280, 720, 1.f, {437, 0, 405, 720}},
      {"square", 1000, 1000, 1.f, {218, 0, 563, 1000}},
      {"tall phone, 9:19.5, used whole", 1080, 2340, 1.f, {0, 0, 1080, 2340}},
      {"taller than 9:21: bars above and below", 540, 1400, 1.f, {0, 70, 540, 1260}},
      {"HiDPI landscape, 2 pixels per point", 2732, 1536, 2.f, {934, 0, 864, 1536}},
      {"one pixel", 1, 1, 1.f, {0, 0, 1, 1}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.shape);
    const ViewRect v = PortraitView(r.w, r.h);
    EXPECT_EQ(v, r.view) << v.x << "," << v.y << " " << v.width << "×" << v.height;
    // Inside the drawable, centred to the pixel, never wider than 9:16.
    EXPECT_LE(v.x + v.width, r.w);
    EXPECT_LE(v.y + v.height, r.h);
    // An odd remainder cannot be split evenly, so one pixel of difference is allowed: for
    // 1280×720, 1280 - 405 = 875 while 2 · 437 = 874.
    EXPECT_LE(std::abs((r.w - v.width) - 2 * v.x), 1);
    EXPECT_LE(std::abs((r.h - v.height) - 2 * v.y), 1);
    // The extra 16 allows for a width rounded up by less than a pixel. The square view has 563 ·
    // 16 = 9008, above 1000 · 9 = 9000 but within 9016.
    EXPECT_LE(v.width * 16, v.height * 9 + 16);

    InputState s;
    s.SetDrawableSize(r.w, r.h, r.ppp);
    EXPECT_EQ(s.width(), v.width);
    EXPECT_EQ(s.height(), v.height);
    // Mouse events are in window points, so the drawable's centre is divided by the pixel ratio.
    // For the HiDPI row, 2732 / 2 / 2 = 683 points, which is pixel 1366, and 1366 - 934 = 432 is
    // half the view's width. The tolerance of 2 covers the truncation to whole points.
    s.Apply(MouseMove(static_cast<int>(r.w / r.ppp / 2), static_cast<int>(r.h / r.ppp / 2)));
    EXPECT_NEAR(s.pointer().x, v.width / 2.f, 2.f);
    EXPECT_NEAR(s.pointer().y, v.height / 2.f, 2.f);
    // Fingers are fractions of the whole window, not of the view, so x = 0 is the window's left
    // edge and lies at minus the view's offset, for example -467 on the laptop. The position is
    // reported outside the view and not clamped to it.
    s.Apply(Finger(SDL_FINGERDOWN, 5, 0.f, 0.5f));
    EXPECT_NEAR(s.touches()[0].position.x, -static_cast<float>(v.x), 1.f);  // in the bar
  }
}

TEST(Input, FirstFingerDrivesThePointer) {
  InputState s;
  s.BeginFrame(0);
  // SDL's finger id 77 is replaced by the smallest free id, 0. The position is 0.5 · 540 = 270
  // across and 960 - 0.25 · 960 = 720 up.
  s.Apply(Finger(SDL_FINGERDOWN, 77, 0.5f, 0.25f));
  ASSERT_EQ(s.touches().size(), 1u);
  EXPECT_EQ(s.touches()[0].fingerId, 0);
  EXPECT_EQ(s.touches()[0].phase, TouchPhase::Began);
  EXPECT_EQ(s.pointer(), Vector2(270, 720));
  EXPECT_TRUE(s.buttonDown(0) && s.button(0));

  // A second finger adds a touch but does not move or press the pointer again.
  s.BeginFrame(0.1);
  s.Apply(Finger(SDL_FINGERDOWN, 99, 0.1f, 0.1f));
  EXPECT_EQ(s.touches().size(), 2u);
  EXPECT_EQ(s.touches()[1].fingerId, 1);
  EXPECT_EQ(s.pointer(), Vector2(270, 720));
  EXPECT_FALSE(s.buttonDown(0));

  // Starting a frame without events turns Began into Stationary; the motion that follows then
  // makes it Moved. The delta is 0.1 · 540 = 54 pixels.
  s.BeginFrame(0.2);
  EXPECT_EQ(s.touches()[0].phase, TouchPhase::Stationary);
  s.Apply(Finger(SDL_FINGERMOTION, 77, 0.6f, 0.25f));
  EXPECT_EQ(s.touches()[0].phase, TouchPhase::Moved);
  EXPECT_EQ(s.touches()[0].deltaPosition, Vector2(54, 0));
  EXPECT_EQ(s.pointer(), Vector2(324, 720));

  // The primary lifts: release now, touch ends and is gone the frame after; the other stays
  // and does not take over the pointer.
  s.BeginFrame(0.3);
  // An ended touch has to stay in the list for the rest of this frame so that game code can see
  // the Ended phase. The next BeginFrame removes it, which leaves the second finger at index 0
  // with its id still 1.
  s.Apply(Finger(SDL_FINGERUP, 77, 0.6f, 0.25f));
  EXPECT_TRUE(s.buttonUp(0));
  EXPECT_FALSE(s.button(0));
  EXPECT_EQ(s.touches()[0].phase, TouchPhase::Ended);
  s.BeginFrame(0.4);
  ASSERT_EQ(s.touches().size(), 1u);
  EXPECT_EQ(s.touches()[0].fingerId, 1);
  s.Apply(Finger(SDL_FINGERMOTION, 99, 0.9f, 0.9f));
  EXPECT_FALSE(s.button(0));
  EXPECT_EQ(s.pointer(), Vector2(324, 720));

  // Freed ids are reused, smallest first.
  s.Apply(Finger(SDL_FINGERDOWN, 5, 0.f, 0.f));
  // Id 0 was freed when finger 77 left, while finger 99 still holds 1. The new touch goes to the
  // end of the list although its id is the smaller, so list order is not id order.
  EXPECT_EQ(s.touches().back().fingerId, 0);
}

TEST(Input, EventsSdlSynthesisesAreIgnored) {
  InputState s;
  s.BeginFrame(0);
  // SDL can send a mouse event for a touch and a touch event for a mouse press, marked by these
  // special device ids. Taking both the real event and its double would press the pointer twice,
  // so each kind is tried here and must leave the state untouched.
  s.Apply(MouseButton(true, 10, 10, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID));
  s.Apply(MouseMove(10, 10, SDL_TOUCH_MOUSEID));
  s.Apply(Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f, SDL_MOUSE_TOUCHID));
  EXPECT_FALSE(s.button(0));
  EXPECT_TRUE(s.touches().empty());
  EXPECT_EQ(s.pointer(), Vector2::zero);
}

TEST(Input, KeysAndWindowEvents) {
  InputState s;
  s.BeginFrame(0);
  // Apply returns a value only for events that concern the window. A plain key press changes the
  // key state and returns nothing.
  EXPECT_FALSE(s.Apply(Key(true, SDLK_SPACE)));
  EXPECT_TRUE(s.keyDown(KeyCode::Space) && s.key(KeyCode::Space));
  s.BeginFrame(0.1);
  s.Apply(Key(true, SDLK_SPACE, 1));  // auto-repeat is not a new press
  EXPECT_FALSE(s.keyDown(KeyCode::Space));
  EXPECT_TRUE(s.key(KeyCode::Space));
  s.Apply(Key(true, SDLK_a));
  s.Apply(Key(true, SDLK_UP));
  EXPECT_TRUE(s.key(KeyCode::A) && s.key(KeyCode::UpArrow));
  s.Apply(Key(true, SDLK_CAPSLOCK));  // not a KeyCode: ignored

  // Each of these events must come back from Apply as a window event of the given type. F11 and
  // Alt+Enter arrive as key presses but are turned into a fullscreen request.
  struct Row {
    SDL_Event event;
    WindowEventType type;
  } rows[] = {
      {Key(true, SDLK_F11), WindowEventType::ToggleFullscreen},
      {[] {
         SDL_Event e = Key(true, SDLK_RETURN);
         e.key.keysym.mod = KMOD_LALT;
         return e;
       }(),
       WindowEventType::ToggleFullscreen},
      {[] {
         SDL_Event e{};
         e.type = SDL_QUIT;
         return e;
       }(),
       WindowEventType::CloseRequested},
      {Window(SDL_WINDOWEVENT_MINIMIZED), WindowEventType::Minimized},
      {Window(SDL_WINDOWEVENT_RESTORED), WindowEventType::Restored},
      {Window(SDL_WINDOWEVENT_FOCUS_GAINED), WindowEventType::FocusGained},
  };
  for (const Row& r : rows) {
    const std::optional<WindowEvent> w = s.Apply(r.event);
    ASSERT_TRUE(w) << static_cast<int>(r.type);
    EXPECT_EQ(w->type, r.type);
  }
  EXPECT_FALSE(s.key(KeyCode::Return)) << "Alt+Enter is not Enter for the game";

  // A resize reports the portrait view inside the new window (here 600 × 800 points).
  const std::optional<WindowEvent> resized =
      s.Apply(Window(SDL_WINDOWEVENT_SIZE_CHANGED, 600, 800));
  ASSERT_TRUE(resized);
  EXPECT_EQ(resized->type, WindowEventType::Resized);
  EXPECT_EQ(resized->width, 450);
  EXPECT_EQ(resized->height, 800);
  EXPECT_EQ(s.width(), 450);
  EXPECT_EQ(s.height(), 800);

  // Losing focus lets go of everything held, with release edges, since the releases would
  // never arrive.
  s.BeginFrame(0.2);
  s.Apply(MouseButton(true, 5, 5));
  s.Apply(Finger(SDL_FINGERDOWN, 3, 0.5f, 0.5f));
  const std::optional<WindowEvent> lost = s.Apply(Window(SDL_WINDOWEVENT_FOCUS_LOST));
  ASSERT_TRUE(lost);
  EXPECT_EQ(lost->type, WindowEventType::FocusLost);
  EXPECT_FALSE(s.key(KeyCode::A) || s.key(KeyCode::Space) || s.button(0));
  EXPECT_TRUE(s.keyUp(KeyCode::A) && s.keyUp(KeyCode::Space) && s.buttonUp(0));
  EXPECT_EQ(s.touches()[0].phase, TouchPhase::Canceled);
}

TEST(Input, ClickSeries) {
  // The count after the last press shows both limits. A gap of 0.25 s continues a series and 0.35
  // s does not; a shift of (3, -2) pixels is accepted and one of 20 is not. The gap runs from the
  // previous press, not the first: the triple ends 0.4 s after its start and still counts 3, while
  // a gap of 0.4 s before the last press starts again at 1.
  struct Press {
    double at;  // s
    Vector2 where;
  };
  struct Row {
    const char* what;
    std::vector<Press> presses;
    int count;  // after the last press
  } rows[] = {
      {"single", {{0, {100, 100}}}, 1},
      {"double", {{0, {100, 100}}, {0.25, {103, 98}}}, 2},
      {"triple", {{0, {100, 100}}, {0.2, {100, 100}}, {0.4, {101, 100}}}, 3},
      {"too slow", {{0, {100, 100}}, {0.35, {100, 100}}}, 1},
      {"too far", {{0, {100, 100}}, {0.1, {120, 100}}}, 1},
      {"series restarts", {{0, {100, 100}}, {0.2, {100, 100}}, {0.6, {100, 100}}}, 1},
  };
  for (const Row& r : rows) {
    InputState s;
    // Each press is let go 0.05 s later in a frame of its own, so that the next one is a new
    // press. The count is read after the final release and must survive it.
    for (const Press& p : r.presses) {
      s.BeginFrame(p.at);
      s.SetPointer(p.where, true);
      s.BeginFrame(p.at + 0.05);
      s.SetPointer(p.where, false);
    }
    EXPECT_EQ(s.clickCount(), r.count) << r.what;
  }
}

// ---- through the frame loop --------------------------------------------------------------------

// Records what Update and FixedUpdate see of button 0, one letter per call: D down, H held,
// U up, - nothing.
class PointerProbe : public Behaviour {
 public:
  std::string update, fixed;
  static char Now() {
    // Edges are tested before the held state, because the button also reads as held in the frame
    // that presses it. C stands for a press and a release in the same frame. The function is
    // static so that Observe can use it without a component.
    if (Input::GetMouseButtonDown(0)) return Input::GetMouseButtonUp(0) ? 'C' : 'D';
    if (Input::GetMouseButtonUp(0)) return 'U';
    return Input::GetMouseButton(0) ? 'H' : '-';
  }
  void Update() override { update += Now(); }
  void FixedUpdate() override { fixed += Now(); }
};

TEST(Input, EdgesLastExactlyOneFrame) {
  struct Row {
    const char* what;
    std::vector<std::vector<SDL_Event>> frames;  // events queued before each frame
    std::string seen;
  } rows[] = {
      {"press, hold, release",
       {{MouseButton(true, 1, 1)}, {}, {}, {MouseButton(false, 1, 1)}, {}},
       "DHHU-"},
      // A click faster than a frame still shows both edges, in one frame.
      {"click within a frame", {{MouseButton(true, 1, 1), MouseButton(false, 1, 1)}, {}}, "C-"},
      {"touch",
       {{Finger(SDL_FINGERDOWN, 4, 0.5f, 0.5f)}, {}, {Finger(SDL_FINGERUP, 4, 0.5f, 0.5f)}},
       "DHU"},
  };
  for (const Row& r : rows) {
    testing::TestWorld world;
    // With frame time and physics step equal, Update and FixedUpdate run equally often, so both
    // strings can be compared with the same expected text.
    world.frameTime = 0.02f;  // one physics step per frame
    auto* probe = GameObject::Create("probe")->AddComponent<PointerProbe>();
    for (const auto& events : r.frames) {
      // Events are queued before the step that should see them; a frame with an empty list shows
      // how the state ages on its own.
      for (const SDL_Event& e : events) Input::QueueEvent(e);
      world.Step();
    }
    EXPECT_EQ(probe->update, r.seen) << r.what;
    EXPECT_EQ(probe->fixed, r.seen) << r.what;
  }
}

// At 60 frames and 50 physics steps a second one frame in six runs no step: an edge in such a
// frame must still reach the next step, and a tap shorter than a step shows both edges to it.
TEST(Input, EveryEdgeReachesTheNextPhysicsStep) {
  struct Row {
    const char* what;
    int heldFrames;  // frames from the press frame to the release frame
  } rows[] = {{"tap within one frame", 0}, {"tap of one frame", 1}, {"short hold", 3}};
  for (const Row& r : rows) {
    for (int offset = 0; offset < 6; ++offset) {  // every phase of the frames against the steps
      testing::TestWorld world;
      world.frameTime = 1.f / 60.f;
      Time::fixedDeltaTime = 0.02f;
      auto* probe = GameObject::Create("probe")->AddComponent<PointerProbe>();
      // Six frames last as long as five steps, 0.1 s, so running 0 to 5 frames first places the
      // press at each position of that cycle, including the frame without a step.
      world.Step(offset);
      Input::QueueEvent(MouseButton(true, 1, 1));
      if (r.heldFrames == 0) Input::QueueEvent(MouseButton(false, 1, 1));
      // The press frame has to run even when the release is queued with it, hence at least one
      // frame. For a longer hold the release is queued after heldFrames frames and is seen by the
      // first of the four below.
      world.Step(r.heldFrames > 0 ? r.heldFrames : 1);
      if (r.heldFrames > 0) Input::QueueEvent(MouseButton(false, 1, 1));
      // Four frames last 0.067 s, more than three steps, so a release that falls on a frame
      // without a step still has a later step to reach.
      world.Step(4);
      const std::string& f = probe->fixed;
      // C counts for both the press and the release: when the press frame runs no step, a short
      // tap arrives at the next step as both edges at once.
      const bool pressed = f.find_first_of("DC") != std::string::npos;
      const bool released = f.find_first_of("UC") != std::string::npos;
      EXPECT_TRUE(pressed && released) << r.what << ", offset " << offset << ": " << f;
      // Each edge is seen by the steps of one frame only; the update string keeps one frame.
      EXPECT_EQ(std::count(probe->update.begin(), probe->update.end(), 'D') +
                    std::count(probe->update.begin(), probe->update.end(), 'C'),
                1)
          << r.what;
    }
  }
}

TEST(Input, ScriptedPointerAndKeysHoldUntilChanged) {
  testing::TestWorld world;
  auto* probe = GameObject::Create("probe")->AddComponent<PointerProbe>();
  std::string keys;
  // Scripted values are set once and not repeated, so the H letters in the next frames show that
  // they hold until the next call. Positions are already in pixels from the bottom-left: (30, 40)
  // is read back without a flip.
  Input::SetScriptedPointer({10, 20}, true);
  Input::SetScriptedKey(KeyCode::Escape, true);
  for (int i = 0; i < 3; ++i) {
    world.Step();
    // The key is read after the step has finished, so its edge must last until the next frame
    // begins.
    keys += Input::GetKeyDown(KeyCode::Escape) ? 'D' : Input::GetKey(KeyCode::Escape) ? 'H' : '-';
  }
  Input::SetScriptedPointer({30, 40}, false);
  Input::SetScriptedKey(KeyCode::Escape, false);
  world.Step();
  keys += Input::GetKeyUp(KeyCode::Escape) ? 'U' : '?';
  world.Step();
  EXPECT_EQ(probe->update, "DHHU-");
  EXPECT_EQ(keys, "DHHU");
  EXPECT_EQ(Input::mousePosition(), Vector3(30, 40, 0));
}

TEST(Input, WindowEventsAreRaisedFromTheInputPhase) {
  testing::TestWorld world;
  std::vector<WindowEventType> got;
  const auto token = Input::windowEvents.Add([&](const WindowEvent& w) { got.push_back(w.type); });
  Input::QueueEvent(Window(SDL_WINDOWEVENT_SIZE_CHANGED, 720, 1280));
  Input::QueueEvent(Key(true, SDLK_F11));
  // Queueing alone must not call the listeners; the events wait for the input phase of the next
  // step and are then raised in the order they were queued.
  EXPECT_TRUE(got.empty());
  world.Step();
  // The handler refers to a local vector while the listener list is static, so it must be removed
  // before the test returns.
  Input::windowEvents.Remove(token);
  EXPECT_EQ(got, (std::vector<WindowEventType>{WindowEventType::Resized,
                                               WindowEventType::ToggleFullscreen}));
  EXPECT_EQ(Input::screenWidth(), 720);
  EXPECT_EQ(Input::screenHeight(), 1280);
}

// ---- recording and replay
// ------------------------------------------------------------------------

class InputFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "aegis-input-XXXXXX").string();
    // mkdtemp creates the directory and writes its unique name over the X characters in place, so
    // pattern holds the real path afterwards. Each test gets its own directory.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    _dir = pattern;
  }
  void TearDown() override { fs::remove_all(_dir); }
  fs::path Write(const std::string& name, const std::string& text) {
    // The stream is a temporary that is closed at the end of this statement, so the text is on
    // file before the path is returned.
    std::ofstream(_dir / name) << text;
    return _dir / name;
  }
  fs::path _dir;
};

// What game code could observe in one frame.
std::string Observe() {
  // The frame is written as text so that two runs can be compared with one equality check and a
  // difference can be read in the output: position, button letter with click count, the two keys
  // the scenario uses, then each touch with its x and phase.
  std::string s = std::to_string(Input::mousePosition().x) + "," +
                  std::to_string(Input::mousePosition().y) + " " + PointerProbe::Now() +
                  std::to_string(Input::clickCount());
  for (KeyCode k : {KeyCode::Space, KeyCode::LeftArrow})
    s += std::string(" ") + (Input::GetKeyDown(k) ? "d" : "") + (Input::GetKey(k) ? "h" : "") +
         (Input::GetKeyUp(k) ? "u" : "");
  for (const Touch& t : Input::touches())
    s += " t" + std::to_string(t.fingerId) + ":" + std::to_string(t.position.x) + "/" +
         std::to_string(static_cast<int>(t.phase));
  return s;
}

TEST_F(InputFiles, ReplayReproducesRecordedFrames) {
  const fs::path file = _dir / "run.json";
  std::vector<std::string> live;
  {
    // The recording world and the recorder live in this inner scope, so both are gone before the
    // replay builds its own world and starts from a fresh state.
    testing::TestWorld world;
    InputRecorder recorder;
    ASSERT_TRUE(recorder.Start(file));
    // A double click, a key tapped within one frame, a held key, a touch.
    const std::vector<std::vector<SDL_Event>> frames = {
        {MouseButton(true, 100, 100)},
        {MouseButton(false, 100, 100), Key(true, SDLK_LEFT)},
        {MouseButton(true, 101, 100), Key(true, SDLK_SPACE), Key(false, SDLK_SPACE)},
        {MouseMove(300, 500)},
        {MouseButton(false, 300, 500), Key(false, SDLK_LEFT)},
        {Finger(SDL_FINGERDOWN, 8, 0.25f, 0.5f)},
        {Finger(SDL_FINGERMOTION, 8, 0.3f, 0.5f)},
        {Finger(SDL_FINGERUP, 8, 0.3f, 0.5f)},
        {},
    };
    for (const auto& events : frames) {
      for (const SDL_Event& e : events) Input::QueueEvent(e);
      world.Step();
      live.push_back(Observe());
    }
    ASSERT_TRUE(recorder.Stop());
  }
  // Frame 2 reads, after its position, D2 for the second press of a double click, du for Space
  // pressed and released within the frame, and h for the held left arrow. Without this check, two
  // runs that both missed these cases would still compare equal.
  ASSERT_EQ(live[2].substr(live[2].find(' ')), " D2 du h") << "the scenario itself";

  testing::TestWorld world;
  InputReplay replay;
  ASSERT_TRUE(replay.Load(file));
  ASSERT_EQ(replay.frameCount(), live.size());
  ASSERT_TRUE(replay.Start());
  // Live events during a replay do not get through.
  Input::QueueEvent(MouseButton(true, 5, 5));
  std::vector<std::string> replayed;
  for (std::size_t i = 0; i < live.size(); ++i) {
    world.Step();
    replayed.push_back(Observe());
  }
  EXPECT_EQ(replayed, live);
  // The replay ends on the step after its last frame, so one more is needed before finished() is
  // checked.
  world.Step();
  EXPECT_TRUE(replay.finished());
  EXPECT_FALSE(replay.playing());
}

TEST_F(InputFiles, BadReplayFileIsOneErrorAndNoReplay) {
  // The shared header has no braces and no frames; the cases in the second list add both, so that
  // the fault lies in a single frame entry.
  const std::string good = R"("format":"aegis-input","version":1,"screen":[540,960])";
  struct Row {
    const char* text;  // nullptr: no file at all
    const char* says;
  } rows[] = {
      {nullptr, "cannot open"},
      {"{\"format\":", "not valid JSON"},
      {"[1,2]", "expected an object"},
      {R"({"format":"other","version":1,"screen":[540,960],"frames":[]})", "format"},
      {R"({"format":"aegis-input","version":1,"screen":[0,960],"frames":[]})", "screen"},
      {"{"
       "\"format\":\"aegis-input\",\"version\":1,\"screen\":[540,960]}",
       "frames"},
      {"", "not valid JSON"},
  };
  std::vector<std::string> more = {
      "{" + good + R"(,"frames":[{"x":1,"y":2},{"x":"left","y":2}]})",
      "{" + good + R"(,"frames":[{"x":1,"y":2,"k":["Hyper"]}]})",
      "{" + good + R"(,"frames":[{"x":1,"y":2,"t":[[0,1,2,0,0,"Flying"]]}]})",
  };
  // The message must give the path of the bad value, with indices from 0: frames[1].x is the x of
  // the second frame.
  const char* moreSays[] = {"frames[1].x: expected a number", "frames[0].k[0]: unknown key",
                            "frames[0].t[0]: unknown phase"};
  auto check = [&](const fs::path& file, const std::string& says) {
    // A capture for each file makes the count of one line mean one error for this file. The
    // message must name both the file and the reason, and the replay must stay empty and refuse to
    // start.
    Log::Capture capture;
    InputReplay replay;
    EXPECT_FALSE(replay.Load(file)) << says;
    ASSERT_EQ(capture.lines().size(), 1u) << says;
    EXPECT_EQ(capture.lines()[0].level, LogLevel::Error);
    EXPECT_NE(capture.lines()[0].message.find(file.string()), std::string::npos);
    EXPECT_NE(capture.lines()[0].message.find(says), std::string::npos)
        << capture.lines()[0].message;
    EXPECT_FALSE(replay.Start());
    EXPECT_EQ(replay.frameCount(), 0u);
  };
  int n = 0;
  for (const Row& r : rows) {
    // Only rows with text write a file and use up a number; the row with a null text points at a
    // name that is never written.
    const fs::path file =
        r.text ? Write("bad" + std::to_string(n++) + ".json", r.text) : _dir / "missing.json";
    check(file, r.says);
  }
  for (std::size_t i = 0; i < more.size(); ++i)
    check(Write("more" + std::to_string(i) + ".json", more[i]), moreSays[i]);
}

TEST_F(InputFiles, RecorderReportsAnUnwritablePath) {
  Log::Capture capture;
  InputRecorder recorder;
  // The parent directories do not exist, so the open fails whatever rights the user running the
  // tests has. Start must report this at once instead of leaving it to Stop.
  const fs::path file = _dir / "no" / "such" / "dir" / "run.json";
  EXPECT_FALSE(recorder.Start(file));
  EXPECT_FALSE(recorder.recording());
  EXPECT_TRUE(capture.Contains(LogLevel::Error, file.string()));
}

}  // namespace
}  // namespace aegis
