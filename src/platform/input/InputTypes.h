// Small records of the input module: keys, touches and window events.
#pragma once

#include <optional>
#include <string_view>

#include "platform/core/Reflection.h"
#include "platform/core/Vector2.h"

namespace aegis {

// The keys a game needs, named as game code names them. The second column is the SDL key each
// maps from; only the input module expands it (keys follow the keyboard layout, so "Z" is the
// key labelled Z).
// clang-format off
#define AEGIS_KEY_CODES(KEY) \
  KEY(A, SDLK_a) KEY(B, SDLK_b) KEY(C, SDLK_c) KEY(D, SDLK_d) KEY(E, SDLK_e) KEY(F, SDLK_f) \
  KEY(G, SDLK_g) KEY(H, SDLK_h) KEY(I, SDLK_i) KEY(J, SDLK_j) KEY(K, SDLK_k) KEY(L, SDLK_l) \
  KEY(M, SDLK_m) KEY(N, SDLK_n) KEY(O, SDLK_o) KEY(P, SDLK_p) KEY(Q, SDLK_q) KEY(R, SDLK_r) \
  KEY(S, SDLK_s) KEY(T, SDLK_t) KEY(U, SDLK_u) KEY(V, SDLK_v) KEY(W, SDLK_w) KEY(X, SDLK_x) \
  KEY(Y, SDLK_y) KEY(Z, SDLK_z) KEY(Alpha0, SDLK_0) KEY(Alpha1, SDLK_1) KEY(Alpha2, SDLK_2) \
  KEY(Alpha3, SDLK_3) KEY(Alpha4, SDLK_4) KEY(Alpha5, SDLK_5) KEY(Alpha6, SDLK_6) \
  KEY(Alpha7, SDLK_7) KEY(Alpha8, SDLK_8) KEY(Alpha9, SDLK_9) KEY(Space, SDLK_SPACE) \
  KEY(Return, SDLK_RETURN) KEY(Escape, SDLK_ESCAPE) KEY(Backspace, SDLK_BACKSPACE) \
  KEY(Tab, SDLK_TAB) KEY(Delete, SDLK_DELETE) KEY(Insert, SDLK_INSERT) KEY(Home, SDLK_HOME) \
  KEY(End, SDLK_END) KEY(PageUp, SDLK_PAGEUP) KEY(PageDown, SDLK_PAGEDOWN) \
  KEY(Pause, SDLK_PAUSE) KEY(UpArrow, SDLK_UP) KEY(DownArrow, SDLK_DOWN) \
  KEY(LeftArrow, SDLK_LEFT) KEY(RightArrow, SDLK_RIGHT) KEY(F1, SDLK_F1) KEY(F2, SDLK_F2) \
  KEY(F3, SDLK_F3) KEY(F4, SDLK_F4) KEY(F5, SDLK_F5) KEY(F6, SDLK_F6) KEY(F7, SDLK_F7) \
  KEY(F8, SDLK_F8) KEY(F9, SDLK_F9) KEY(F10, SDLK_F10) KEY(F11, SDLK_F11) KEY(F12, SDLK_F12) \
  KEY(LeftShift, SDLK_LSHIFT) KEY(RightShift, SDLK_RSHIFT) KEY(LeftControl, SDLK_LCTRL) \
  KEY(RightControl, SDLK_RCTRL) KEY(LeftAlt, SDLK_LALT) KEY(RightAlt, SDLK_RALT) \
  KEY(Keypad0, SDLK_KP_0) KEY(Keypad1, SDLK_KP_1) KEY(Keypad2, SDLK_KP_2) \
  KEY(Keypad3, SDLK_KP_3) KEY(Keypad4, SDLK_KP_4) KEY(Keypad5, SDLK_KP_5) \
  KEY(Keypad6, SDLK_KP_6) KEY(Keypad7, SDLK_KP_7) KEY(Keypad8, SDLK_KP_8) \
  KEY(Keypad9, SDLK_KP_9) KEY(KeypadEnter, SDLK_KP_ENTER) KEY(KeypadPlus, SDLK_KP_PLUS) \
  KEY(KeypadMinus, SDLK_KP_MINUS) KEY(Minus, SDLK_MINUS) KEY(Equals, SDLK_EQUALS) \
  KEY(Comma, SDLK_COMMA) KEY(Period, SDLK_PERIOD) KEY(Slash, SDLK_SLASH) \
  KEY(Backslash, SDLK_BACKSLASH) KEY(Semicolon, SDLK_SEMICOLON) KEY(Quote, SDLK_QUOTE) \
  KEY(LeftBracket, SDLK_LEFTBRACKET) KEY(RightBracket, SDLK_RIGHTBRACKET) \
  KEY(BackQuote, SDLK_BACKQUOTE) KEY(Back, SDLK_AC_BACK)
// clang-format on

enum class KeyCode : int {
  None = 0,
#define AEGIS_KEY_ENUM(name, sdl) name,
  AEGIS_KEY_CODES(AEGIS_KEY_ENUM)
#undef AEGIS_KEY_ENUM
      Count
};

inline constexpr int kKeyCodeCount = static_cast<int>(KeyCode::Count);

// "Space" ↔ KeyCode::Space; used by replay files. Unknown names give nullopt.
std::string_view KeyCodeName(KeyCode key);
std::optional<KeyCode> KeyCodeFromName(std::string_view name);

// Key fields in data files are written by name ("Space").
namespace detail {
template <>
struct CustomType<KeyCode> {
  static constexpr bool value = true;
  static void Fill(TypeDesc& d) {
    d.kind = TypeKind::Enum;
    d.enumerators.emplace_back("None", 0);
#define AEGIS_KEY_ENUMERATOR(name, sdl) \
  d.enumerators.emplace_back(#name, static_cast<std::int64_t>(KeyCode::name));
    AEGIS_KEY_CODES(AEGIS_KEY_ENUMERATOR)
#undef AEGIS_KEY_ENUMERATOR
    d.getEnum = [](const void* p) {
      return static_cast<std::int64_t>(*static_cast<const KeyCode*>(p));
    };
    // A number that names no key reads as None, so no lookup ever leaves the key table.
    d.setEnum = [](void* p, std::int64_t v) {
      *static_cast<KeyCode*>(p) =
          v > 0 && v < kKeyCodeCount ? static_cast<KeyCode>(v) : KeyCode::None;
    };
  }
};
}  // namespace detail

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// One finger on the screen, in screen pixels (origin bottom-left, y up).
struct Touch {
  int fingerId = 0;       // smallest id free when the finger went down; reused after it lifts
  Vector2 position;       // pixels
  Vector2 deltaPosition;  // pixels moved since the previous frame
  TouchPhase phase = TouchPhase::Began;
};

enum class WindowEventType {
  Resized,  // width/height: the new size in pixels
  FocusLost,
  FocusGained,
  Minimized,
  Restored,
  CloseRequested,    // window closed, Ctrl+C, or the system asked the program to end
  ToggleFullscreen,  // F11 or Alt+Enter pressed; the renderer switches
};

struct WindowEvent {
  WindowEventType type = WindowEventType::Resized;
  int width = 0;  // pixels, for Resized
  int height = 0;
};

}  // namespace aegis
