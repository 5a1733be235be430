// Pointer, touches and keys as the game reads them, refreshed once per frame in the frame
// loop's input phase. "Down" and "Up" hold for exactly the frame in which the press or release
// happened; "held" holds from the press frame to the frame before the release. Physics steps
// (FixedUpdate and what runs inside a step) see "Down" and "Up" from every frame since the last
// frame that ran a step: at 60 frames and 50 steps a second some frames run none, and a release
// in one of them must still reach the next step. Both edges of a quick tap may show at once.
//
// Screen positions are pixels, origin at the bottom-left corner, y up. The primary pointer is
// the left mouse button, or the first finger on a touch screen (button 0, while it is down).
#pragma once

#include <vector>

#include "platform/core/Event.h"
#include "platform/core/Vector2.h"
#include "platform/core/Vector3.h"
#include "platform/input/InputTypes.h"

union SDL_Event;

namespace aegis {

class InputRecorder;
class InputReplay;
class InputState;

class Input {
 public:
  // Windowed: reads SDL's event queue every frame (SDL's video subsystem belongs to the
  // renderer). Headless: nothing is read from SDL; input comes only from scripts and replays.
  // Input is headless until Init(false).
  static void Init(bool headless);
  static void Shutdown();
  static bool headless();

  // ---- primary pointer and mouse (buttons 0 left, 1 right, 2 middle) ----
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButton(int button);
  static bool GetMouseButtonUp(int button);
  static Vector3 mousePosition();  // z is 0
  static Vector2 mouseScrollDelta();
  // Presses of button 0 in one series: 1 for a single click, 2 for a double click (the next
  // press within 0.3 s and a few pixels of the last), … Kept until the next press.
  static int clickCount();

  // ---- touches, in the order the fingers went down ----
  static int touchCount();
  static Touch GetTouch(int index);  // a default Touch when out of range
  static const std::vector<Touch>& touches();

  // ---- keys ----
  static bool GetKeyDown(KeyCode key);
  static bool GetKey(KeyCode key);
  static bool GetKeyUp(KeyCode key);
  static bool anyKey();      // a key or mouse button held
  static bool anyKeyDown();  // one pressed this frame

  // ---- screen, in pixels; 540 × 960 until the window says otherwise ----
  static int screenWidth();
  static int screenHeight();
  // Set by the renderer once it knows the drawable size: pixels, and pixels per window point
  // (2 on a high-density display) used to convert mouse coordinates.
  static void SetScreenSize(int width, int height, float pixelsPerPoint = 1.f);
  // A window's drawable size: the screen is then the portrait view letterboxed inside it.
  static void SetDrawableSize(int width, int height, float pixelsPerPoint = 1.f);

  // Raised from the input phase. Resized also updates screenWidth/Height before it is raised.
  inline static Event<const WindowEvent&> windowEvents;
  // Every SDL event read, before it is mapped (developer overlays).
  inline static Event<const SDL_Event&> rawEvents;

  // ---- scripted input (tests, bots) ----
  // Applied at the next input phase, as one state for that frame: the pointer moves there and
  // button 0 is pressed or released when `held` differs. Stays until scripted again.
  static void SetScriptedPointer(Vector2 position, bool held);
  static void SetScriptedKey(KeyCode key, bool held);
  // Queues an SDL event for the next input phase, as if it came from SDL (also when headless).
  static void QueueEvent(const SDL_Event& e);

  // One input phase; PlayerLoop calls it, with the frame's real time.
  static void _Pump(float realDeltaTime);

 private:
  static void LatchForSteps();

 public:
  // The whole state (tests); replays and recordings work on it.
  static InputState& _State();
  // Back to defaults: nothing held, default screen size, no scripts, no replay or recording.
  static void _Reset();
  // One of each at a time: attaching stops the one before. Detaching only detaches `r` itself.
  static void _SetRecorder(InputRecorder* r);
  static void _DetachRecorder(InputRecorder* r);
  static void _SetReplay(InputReplay* r);
  static void _DetachReplay(InputReplay* r);
};

}  // namespace aegis
