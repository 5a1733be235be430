/*
 * Reports the window's size, orientation and safe area, asking Input at each call so that resizes
 * show at once. The one stored state is s_simulated, which holds nothing, a fixed rectangle or
 * insets; parsing insets does not set them.
 */
#include "platform/ui/Screen.h"

#include <charconv>
#include <string>
#include <variant>

#include "platform/input/Input.h"

namespace aegis {

namespace {
std::variant<std::monostate, Rect, SafeAreaInsets> s_simulated;
}

int Screen::width() { return Input::screenWidth(); }
int Screen::height() { return Input::screenHeight(); }

ScreenOrientation Screen::orientation() {
  return width() > height() ? ScreenOrientation::LandscapeLeft : ScreenOrientation::Portrait;
}

Rect Screen::safeArea() {
  const float w = static_cast<float>(width()), h = static_cast<float>(height());
  Rect r(0.f, 0.f, w, h);
  if (const auto* fixed = std::get_if<Rect>(&s_simulated)) {
    r = *fixed;
  } else if (const auto* in = std::get_if<SafeAreaInsets>(&s_simulated)) {
    // In a 1920 pixel high window, top 100 and bottom 50 leave y from 50 to 1820.
    r = Rect::MinMaxRect(in->left, in->bottom, w - in->right, h - in->top);
  }
  const float x0 = Mathf::Clamp(r.xMin(), 0.f, w), y0 = Mathf::Clamp(r.yMin(), 0.f, h);
  // Clamping from x0 and y0 keeps the size from going negative: in a width of 100, insets of 80
  // left and 50 right give zero width at 80.
  const float x1 = Mathf::Clamp(r.xMax(), x0, w), y1 = Mathf::Clamp(r.yMax(), y0, h);
  return Rect::MinMaxRect(x0, y0, x1, y1);
}

void Screen::SetSimulatedSafeArea(const Rect& pixels) { s_simulated = pixels; }
void Screen::SetSimulatedSafeAreaInsets(const SafeAreaInsets& insets) { s_simulated = insets; }
void Screen::ClearSimulatedSafeArea() { s_simulated = std::monostate{}; }

std::optional<SafeAreaInsets> Screen::ParseSafeAreaInsets(std::string_view text) {
  float v[4];
  int n = 0;
  std::size_t i = 0;
  while (n < 4) {
    while (i < text.size() && text[i] == ' ') ++i;
    const char* begin = text.data() + i;
    const char* end = text.data() + text.size();
    float x = 0.f;
    const auto [ptr, ec] = std::from_chars(begin, end, x);
    // from_chars fails on a missing number, so "1,,2,3" yields nothing.
    if (ec != std::errc() || x < 0.f) return std::nullopt;
    v[n++] = x;
    i = static_cast<std::size_t>(ptr - text.data());
    while (i < text.size() && text[i] == ' ') ++i;
    if (n < 4) {
      if (i >= text.size() || text[i] != ',') return std::nullopt;
      ++i;
    }
  }
  // Text after the fourth number, such as a fifth value, rejects the whole string.
  if (i != text.size()) return std::nullopt;
  return SafeAreaInsets{v[0], v[1], v[2], v[3]};
}

}  // namespace aegis
