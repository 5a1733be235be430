// The window as the UI sees it: size in pixels, orientation and the safe area (the part clear
// of notches and rounded corners). On the desktop the safe area is the whole window unless one
// is simulated, for checking layouts made for phones (a --safe-area L,T,R,B run).
#pragma once

#include <optional>
#include <string_view>

#include "platform/core/Math.h"

namespace aegis {

enum class ScreenOrientation { Portrait, LandscapeLeft };

struct SafeAreaInsets {
  float left = 0.f, top = 0.f, right = 0.f, bottom = 0.f;  // pixels in from each edge
};

class Screen {
 public:
  static int width();
  static int height();
  static ScreenOrientation orientation();  // portrait unless wider than tall

  // Pixels, origin bottom-left; always inside the window.
  static Rect safeArea();
  // A fixed rectangle (pixels), or insets from the edges that follow window resizes.
  // Process-wide: an engine reset keeps it.
  static void SetSimulatedSafeArea(const Rect& pixels);
  static void SetSimulatedSafeAreaInsets(const SafeAreaInsets& insets);
  static void ClearSimulatedSafeArea();
  // "L,T,R,B" in pixels (spaces allowed); nothing when malformed or negative.
  static std::optional<SafeAreaInsets> ParseSafeAreaInsets(std::string_view text);
};

}  // namespace aegis
