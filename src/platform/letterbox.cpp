/*
 * Fits the canvas into a window and maps points and rectangles between the two. The scale and
 * corner are set first, since the conversion of the screen and safe areas reads them.
 */
#include "platform/letterbox.h"

#include <algorithm>
#include <cmath>

namespace eng {

Letterbox fitCanvas(float windowW, float windowH, const Insets& insets) {
  Letterbox box;
  const float safeW = std::max(0.0f, windowW - insets.left - insets.right);
  const float safeH = std::max(0.0f, windowH - insets.top - insets.bottom);
  box.scale = std::min(safeW / kCanvasWidth, safeH / kLeastScreenHeight);
  // Returning here keeps toCanvas from dividing by 0; windowToCanvas refuses such a box.
  if (box.scale <= 0) {
    box.scale = 0;
    return box;
  }
  // A safe width of 1200 at scale 1 leaves 120 spare, so the canvas starts 60 past the left inset.
  box.x = insets.left + (safeW - kCanvasWidth * box.scale) / 2;
  box.y = insets.top;
  box.screen = toCanvas({0, 0, windowW, windowH}, box);
  box.safe = toCanvas({insets.left, insets.top, safeW, safeH}, box);
  return box;
}

bool windowToCanvas(const Letterbox& box, float wx, float wy, Vec2& out) {
  if (box.scale <= 0) return false;
  out = {(wx - box.x) / box.scale, (wy - box.y) / box.scale};
  // In window units, where the window's edges are whole numbers.
  const Rect w = toOutput(box.screen, box);
  // Rounding removes the float error left by the trip through canvas units.
  const float x0 = std::round(w.x), y0 = std::round(w.y);
  return Rect{x0, y0, std::round(w.x + w.w) - x0, std::round(w.y + w.h) - y0}.contains(wx, wy);
}

Rect toOutput(const Rect& r, const Letterbox& box) {
  return {box.x + r.x * box.scale, box.y + r.y * box.scale, r.w * box.scale, r.h * box.scale};
}

Rect toCanvas(const Rect& r, const Letterbox& box) {
  return {(r.x - box.x) / box.scale, (r.y - box.y) / box.scale, r.w / box.scale, r.h / box.scale};
}

}  // namespace eng
