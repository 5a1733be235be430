/*
 * Builds one frame's pointer, button, touch and key state from SDL events, scripted values or
 * replayed frames. BeginFrame has to run before a frame's input, since it clears the edges and
 * deltas that the other calls then add to. Live and scripted pointer input goes through Press and
 * Release, which set an edge only when the state really changes, while the replay setters write
 * states and edges directly. _touches and _fingers are parallel lists and must change together.
 */
#include "platform/input/InputState.h"

#include <SDL.h>

#include "platform/core/Letterbox.h"

#include <algorithm>
#include <cmath>

namespace aegis {

namespace {

std::optional<KeyCode> FromSdlKey(SDL_Keycode sym) {
  switch (sym) {
// AEGIS_KEY_CODES applies this macro to its entries, giving one case per key; SDL keys outside
// that list yield nullopt and Apply ignores them.
#define AEGIS_KEY_CASE(name, sdl) \
  case sdl:                       \
    return KeyCode::name;
    AEGIS_KEY_CODES(AEGIS_KEY_CASE)
#undef AEGIS_KEY_CASE
    default:
      return std::nullopt;
  }
}

// The result indexes _held, _down and _up, so Apply must drop -1 before using it.
int ButtonIndex(Uint8 sdlButton) {
  switch (sdlButton) {
    case SDL_BUTTON_LEFT:
      return 0;
    case SDL_BUTTON_RIGHT:
      return 1;
    case SDL_BUTTON_MIDDLE:
      return 2;
    default:
      return -1;
  }
}

}  // namespace

void InputState::BeginFrame(double now) {
  _now = now;
  _down = {};
  _up = {};
  _pointerDelta = Vector2::zero;
  _scroll = Vector2::zero;
  _keysDown.reset();
  _keysUp.reset();
  // Compacts both lists in place, keeping their order: if the first of two touches has ended, the
  // second moves to index 0 along with its finger. w never passes r, so no unread entry is
  // overwritten.
  std::size_t w = 0;
  for (std::size_t r = 0; r < _touches.size(); ++r) {
    const TouchPhase p = _touches[r].phase;
    if (p == TouchPhase::Ended || p == TouchPhase::Canceled) continue;
    _touches[w] = _touches[r];
    _touches[w].phase = TouchPhase::Stationary;
    _touches[w].deltaPosition = Vector2::zero;
    _fingers[w] = _fingers[r];
    ++w;
  }
  _touches.resize(w);
  _fingers.resize(w);
}

// Sizes are raised to at least 1, so later divisions by width or height never meet zero. The view
// fills the drawable, hence its corner at 0, 0.
void InputState::SetScreenSize(int width, int height, float pixelsPerPoint) {
  _fullWidth = _width = std::max(1, width);
  _fullHeight = _height = std::max(1, height);
  _viewX = _viewY = 0;
  _scale = pixelsPerPoint > 0.f ? pixelsPerPoint : 1.f;
}

void InputState::SetDrawableSize(int width, int height, float pixelsPerPoint) {
  _fullWidth = std::max(1, width);
  _fullHeight = std::max(1, height);
  const ViewRect v = PortraitView(_fullWidth, _fullHeight);
  _width = v.width;
  _height = v.height;
  _viewX = v.x;
  _viewY = v.y;
  _scale = pixelsPerPoint > 0.f ? pixelsPerPoint : 1.f;
}

// With scale 1, a drawable 960 high and no bars, window y 0 becomes 959 and y 959 becomes 0. A
// point in the left or bottom bar comes out negative.
Vector2 InputState::FromWindow(float x, float y) const {
  // Pixel rows run 0 (bottom) … height-1 (top); the bars around the view lie outside it.
  return {x * _scale - static_cast<float>(_viewX),
          static_cast<float>(_fullHeight) - 1.f - y * _scale - static_cast<float>(_viewY)};
}

// Finger coordinates run from 0 to 1 over the whole drawable, from the top-left, so they need no
// pixels-per-point scale. At height 960 without bars, y 0.25 becomes 720.
Vector2 InputState::FromNormalized(float x, float y) const {
  return {x * static_cast<float>(_fullWidth) - static_cast<float>(_viewX),
          (1.f - y) * static_cast<float>(_fullHeight) - static_cast<float>(_viewY)};
}

// The delta adds up over the frame: moving x from 10 to 15 and then to 12 leaves a delta of 2.
void InputState::MovePointer(Vector2 to) {
  _pointerDelta += to - _pointer;
  _pointer = to;
}

void InputState::Press(int b, Vector2 at) {
  MovePointer(at);
  // The pointer has moved already, but a button that is held gets no second press edge and no
  // extra click.
  if (_held[b]) return;
  _held[b] = true;
  _down[b] = true;
  if (b != 0) return;
  // Time and distance are measured from the previous press, not the first of the series: presses
  // at 1.0, 1.2 and 1.4 s on one spot count 1, 2, 3. _now is the frame's time, so presses within
  // one frame are 0 s apart.
  const bool series = _now - _lastPressTime <= kDoubleClickTime &&
                      (at - _lastPressAt).sqrMagnitude() <= kDoubleClickSlop * kDoubleClickSlop;
  _clickCount = series ? _clickCount + 1 : 1;
  _lastPressTime = _now;
  _lastPressAt = at;
}

// Without a matching press there is no release edge, so ReleaseAll can call this for every button.
// _down is left alone, so a press and release in one frame show both edges.
void InputState::Release(int b) {
  if (!_held[b]) return;
  _held[b] = false;
  _up[b] = true;
}

// Gives the lowest id no active touch uses. With 0 and 1 down, lifting 0 frees it for the next
// finger, even within the same frame. The loop ends because the list of touches is finite.
int InputState::FreeFingerId() const {
  for (int id = 0;; ++id) {
    const bool used = std::any_of(_touches.begin(), _touches.end(), [&](const Touch& t) {
      return t.fingerId == id && t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled;
    });
    if (!used) return id;
  }
}

std::optional<WindowEvent> InputState::Apply(const SDL_Event& e) {
  switch (e.type) {
    case SDL_MOUSEMOTION:
      // While a finger drives the pointer, mouse motion must not pull it away.
      if (e.motion.which == SDL_TOUCH_MOUSEID || _primary) break;
      MovePointer(FromWindow(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) break;
      const int b = ButtonIndex(e.button.button);
      if (b < 0) break;
      const Vector2 at = FromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
      if (e.type == SDL_MOUSEBUTTONDOWN) {
        Press(b, at);
      } else {
        // Moves first, so the release edge is seen at the place where the button was let go.
        MovePointer(at);
        Release(b);
      }
      break;
    }
    case SDL_MOUSEWHEEL:
      if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
      _scroll += Vector2(e.wheel.preciseX, e.wheel.preciseY) *
                 (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.f : 1.f);
      break;
    case SDL_FINGERDOWN: {
      if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
      Touch t;
      t.fingerId = FreeFingerId();
      t.position = FromNormalized(e.tfinger.x, e.tfinger.y);
      t.phase = TouchPhase::Began;
      const Finger f{e.tfinger.touchId, e.tfinger.fingerId};
      _touches.push_back(t);
      _fingers.push_back(f);
      // The first finger down drives the pointer until it lifts; later ones only add touches.
      if (!_primary) {
        _primary = f;
        Press(0, t.position);
      }
      break;
    }
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
      for (std::size_t i = 0; i < _touches.size(); ++i) {
        const Finger& f = _fingers[i];
        Touch& t = _touches[i];
        if (f.device != e.tfinger.touchId || f.id != e.tfinger.fingerId) continue;
        // A lifted finger stays listed until the next BeginFrame; skipping it keeps a new touch
        // with the same SDL identity from being confused with it.
        if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) continue;
        const Vector2 to = FromNormalized(e.tfinger.x, e.tfinger.y);
        t.deltaPosition += to - t.position;
        t.position = to;
        const bool primary = _primary && _primary->device == f.device && _primary->id == f.id;
        if (e.type == SDL_FINGERUP) {
          t.phase = TouchPhase::Ended;
        } else if (t.phase != TouchPhase::Began) {
          // Reached only when the touch is not new: a finger that moves in its first frame stays
          // Began, so its start remains visible.
          t.phase = TouchPhase::Moved;
        }
        if (primary) {
          MovePointer(to);
          if (e.type == SDL_FINGERUP) {
            Release(0);
            // Fingers still down do not take over the pointer; the next finger to go down does.
            _primary.reset();
          }
        }
        break;
      }
      break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const std::optional<KeyCode> k = FromSdlKey(e.key.keysym.sym);
      if (!k) break;
      const std::size_t i = Index(*k);
      if (e.type == SDL_KEYUP) {
        // No release edge for a key that was never recorded as pressed, such as the Enter of
        // Alt+Enter.
        if (_keys.test(i)) _keysUp.set(i);
        _keys.reset(i);
        break;
      }
      if (e.key.repeat != 0 || _keys.test(i)) break;
      // Alt+Enter is the window's, not a press of Enter for the game.
      if (*k == KeyCode::Return && (e.key.keysym.mod & KMOD_ALT) != 0)
        return WindowEvent{WindowEventType::ToggleFullscreen, 0, 0};
      _keys.set(i);
      _keysDown.set(i);
      if (*k == KeyCode::F11) return WindowEvent{WindowEventType::ToggleFullscreen, 0, 0};
      break;
    }
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED: {
          // The event gives window points; 400 points at scale 2 make 800 pixels.
          const int w = static_cast<int>(std::lround(e.window.data1 * _scale));
          const int h = static_cast<int>(std::lround(e.window.data2 * _scale));
          SetDrawableSize(w, h, _scale);
          // Reports the size of the view, which SetDrawableSize has just worked out, not that of
          // the drawable.
          return WindowEvent{WindowEventType::Resized, _width, _height};
        }
        case SDL_WINDOWEVENT_FOCUS_LOST:
          // Releases that happen while unfocused never reach us: let go now.
          ReleaseAll();
          return WindowEvent{WindowEventType::FocusLost, 0, 0};
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          return WindowEvent{WindowEventType::FocusGained, 0, 0};
        case SDL_WINDOWEVENT_MINIMIZED:
          return WindowEvent{WindowEventType::Minimized, 0, 0};
        case SDL_WINDOWEVENT_RESTORED:
          return WindowEvent{WindowEventType::Restored, 0, 0};
        default:
          break;
      }
      break;
    case SDL_APP_WILLENTERBACKGROUND:
      ReleaseAll();
      return WindowEvent{WindowEventType::FocusLost, 0, 0};
    case SDL_APP_DIDENTERFOREGROUND:
      return WindowEvent{WindowEventType::FocusGained, 0, 0};
    // With one window, closing it also ends in SDL_QUIT, so the window's close is not mapped.
    case SDL_QUIT:
    case SDL_APP_TERMINATING:
      return WindowEvent{WindowEventType::CloseRequested, 0, 0};
    default:
      break;
  }
  return std::nullopt;
}

void InputState::SetPointer(Vector2 position, bool held) {
  MovePointer(position);
  if (held)
    Press(0, position);
  else
    Release(0);
}

// Scripting the state a key already has changes nothing and sets no edge.
void InputState::SetKey(KeyCode key, bool held) {
  if (key == KeyCode::None || key == KeyCode::Count) return;
  const std::size_t i = Index(key);
  if (held == _keys.test(i)) return;
  _keys.set(i, held);
  (held ? _keysDown : _keysUp).set(i);
}

// Bypasses Press and Release so that recorded edges survive as they are, including a tap with both
// edges and held false. A press without a count becomes 1. Its time and place are stored, so a
// following live press can continue the series.
void InputState::SetPointerFrame(Vector2 position, bool held, bool down, bool up, int clicks) {
  MovePointer(position);
  _held[0] = held;
  _down[0] = down;
  _up[0] = up;
  if (down) {
    _clickCount = clicks > 0 ? clicks : 1;
    _lastPressTime = _now;
    _lastPressAt = position;
  }
}

void InputState::SetKeyFrame(KeyCode key, bool held, bool down, bool up) {
  if (key == KeyCode::None || key == KeyCode::Count) return;
  const std::size_t i = Index(key);
  _keys.set(i, held);
  _keysDown.set(i, down);
  _keysUp.set(i, up);
}

void InputState::SetTouches(std::vector<Touch> touches) {
  _touches = std::move(touches);
  // These touches have no SDL finger behind them; empty entries keep both lists the same length.
  _fingers.assign(_touches.size(), Finger{});
  _primary.reset();
}

void InputState::ReleaseAll() {
  for (int b = 0; b < kMouseButtons; ++b) Release(b);
  // Must come before the reset below, which erases which keys were held.
  _keysUp |= _keys;
  _keys.reset();
  // Canceled touches stay readable for this frame, and the next BeginFrame removes them.
  for (Touch& t : _touches)
    if (t.phase != TouchPhase::Ended) t.phase = TouchPhase::Canceled;
  _primary.reset();
}

}  // namespace aegis
