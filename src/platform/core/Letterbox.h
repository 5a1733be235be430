// Where the portrait game view sits in a window of any shape. The view keeps an aspect between
// 9:21 (tall phones) and 9:16; a wider window gets bars left and right, a taller one bars above
// and below, and the view is centred. The UI, the cameras and the pointer all see only the view.
#pragma once

namespace aegis {

struct ViewRect {
  int x = 0, y = 0;  // pixels from the drawable's left and bottom edges
  int width = 0, height = 0;
  bool operator==(const ViewRect&) const = default;
};

// Aspect limits, as width : height.
inline constexpr int kViewWidestW = 9, kViewWidestH = 16;
inline constexpr int kViewTallestW = 9, kViewTallestH = 21;

inline ViewRect PortraitView(int drawableWidth, int drawableHeight) {
  const long long w = drawableWidth > 0 ? drawableWidth : 1;
  const long long h = drawableHeight > 0 ? drawableHeight : 1;
  ViewRect v{0, 0, static_cast<int>(w), static_cast<int>(h)};
  if (w * kViewWidestH > h * kViewWidestW) {
    // Rounded to the nearest pixel, at least one wide.
    const long long vw = (h * kViewWidestW * 2 + kViewWidestH) / (kViewWidestH * 2);
    v.width = static_cast<int>(vw > 0 ? vw : 1);
    v.x = static_cast<int>((w - v.width) / 2);
  } else if (w * kViewTallestH < h * kViewTallestW) {
    const long long vh = (w * kViewTallestH * 2 + kViewTallestW) / (kViewTallestW * 2);
    v.height = static_cast<int>(vh > 0 ? vh : 1);
    v.y = static_cast<int>((h - v.height) / 2);
  }
  return v;
}

}  // namespace aegis
