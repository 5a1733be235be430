// The state of pointer, touches and keys for one frame, and how SDL events change it. Pure: no
// window, no SDL calls, so it can be driven by synthetic events in tests.
//
// Screen positions are pixels with the origin at the bottom-left corner and y up; SDL's window
// coordinates (top-left, y down, in points) are converted with the screen height and the
// pixels-per-point scale.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/core/Vector2.h"
#include "platform/input/InputTypes.h"

union SDL_Event;

namespace aegis {

class InputState {
 public:
  static constexpr int kMouseButtons = 3;          // left, right, middle
  static constexpr double kDoubleClickTime = 0.3;  // s between presses of one click series
  static constexpr float kDoubleClickSlop = 8.f;   // px the pointer may move between them

  // Starts a frame at `now` (seconds, any steady clock): edges of the last frame end, ended
  // touches go away, the others become Stationary until they move.
  void BeginFrame(double now);

  // Applies one SDL event. Returns the window event it stands for, if any. Mouse events that
  // SDL made up from touches (and the reverse) are ignored: touches drive the pointer here.
  std::optional<WindowEvent> Apply(const SDL_Event& e);

  // Scripted or replayed pointer: moves it and presses or releases button 0 when `held`
  // differs from the current state.
  void SetPointer(Vector2 position, bool held);
  void SetKey(KeyCode key, bool held);
  // Replayed frame: states and edges exactly as recorded.
  void SetPointerFrame(Vector2 position, bool held, bool down, bool up, int clicks);
  void SetKeyFrame(KeyCode key, bool held, bool down, bool up);
  void SetTouches(std::vector<Touch> touches);
  // Lets go of everything, with release edges (focus lost, replay over).
  void ReleaseAll();

  // The game's screen: the whole drawable (tests, headless runs).
  void SetScreenSize(int width, int height, float pixelsPerPoint = 1.f);
  // A window's drawable in pixels: the screen becomes the portrait view inside it, and the
  // pointer is measured from the view's corner.
  void SetDrawableSize(int width, int height, float pixelsPerPoint = 1.f);

  // ---- reading ----
  bool button(int b) const { return Valid(b) && _held[b]; }
  bool buttonDown(int b) const { return Valid(b) && _down[b]; }
  bool buttonUp(int b) const { return Valid(b) && _up[b]; }
  Vector2 pointer() const { return _pointer; }
  Vector2 pointerDelta() const { return _pointerDelta; }
  Vector2 scrollDelta() const { return _scroll; }
  int clickCount() const { return _clickCount; }
  const std::vector<Touch>& touches() const { return _touches; }
  bool key(KeyCode k) const { return _keys.test(Index(k)); }
  bool keyDown(KeyCode k) const { return _keysDown.test(Index(k)); }
  bool keyUp(KeyCode k) const { return _keysUp.test(Index(k)); }
  // Every key pressed (released) this frame, by key code.
  const std::bitset<kKeyCodeCount>& keysDown() const { return _keysDown; }
  const std::bitset<kKeyCodeCount>& keysUp() const { return _keysUp; }
  bool anyKey() const { return _keys.any() || _held[0] || _held[1] || _held[2]; }
  bool anyKeyDown() const { return _keysDown.any() || _down[0] || _down[1] || _down[2]; }
  int width() const { return _width; }
  int height() const { return _height; }
  float pixelsPerPoint() const { return _scale; }

 private:
  static bool Valid(int b) { return b >= 0 && b < kMouseButtons; }
  static std::size_t Index(KeyCode k) { return static_cast<std::size_t>(k); }
  Vector2 FromWindow(float x, float y) const;
  Vector2 FromNormalized(float x, float y) const;
  void Press(int b, Vector2 at);
  void Release(int b);
  void MovePointer(Vector2 to);
  int FreeFingerId() const;

  struct Finger {
    std::int64_t device = 0;
    std::int64_t id = 0;
  };

  double _now = 0;
  int _width = 540, _height = 960;          // the view
  int _fullWidth = 540, _fullHeight = 960;  // the drawable
  int _viewX = 0, _viewY = 0;               // the view's corner in the drawable, from bottom-left
  float _scale = 1.f;

  Vector2 _pointer, _pointerDelta, _scroll;
  std::array<bool, kMouseButtons> _held{}, _down{}, _up{};
  int _clickCount = 0;
  double _lastPressTime = -1e9;
  Vector2 _lastPressAt;

  std::vector<Touch> _touches;
  std::vector<Finger> _fingers;    // SDL identity of each entry of _touches
  std::optional<Finger> _primary;  // the finger driving the pointer

  std::bitset<kKeyCodeCount> _keys, _keysDown, _keysUp;
};

}  // namespace aegis
