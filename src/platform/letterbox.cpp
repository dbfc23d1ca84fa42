/*
 * Fits the canvas into a window with one scale for both directions, splits the spare space evenly
 * between opposite sides, and maps points and rectangles through that scale and offset.
 */
#include "platform/letterbox.h"

#include <algorithm>

namespace eng {

Letterbox fitCanvas(float windowW, float windowH) {
  Letterbox box;
  // The smaller ratio wins: a 1080 × 960 window gives 0.5 and x = 270.
  box.scale = std::max(0.0f, std::min(windowW / kCanvasWidth, windowH / kCanvasHeight));
  box.x = (windowW - kCanvasWidth * box.scale) / 2;
  box.y = (windowH - kCanvasHeight * box.scale) / 2;
  return box;
}

bool windowToCanvas(const Letterbox& box, float wx, float wy, Vec2& out) {
  if (box.scale <= 0) return false;
  out = {(wx - box.x) / box.scale, (wy - box.y) / box.scale};
  return Rect{0, 0, kCanvasWidth, kCanvasHeight}.contains(out.x, out.y);
}

Rect toOutput(const Rect& r, const Letterbox& box) {
  return {box.x + r.x * box.scale, box.y + r.y * box.scale, r.w * box.scale, r.h * box.scale};
}

// Divides by the scale, so the box must have one above 0.
Rect toCanvas(const Rect& r, const Letterbox& box) {
  return {(r.x - box.x) / box.scale, (r.y - box.y) / box.scale, r.w / box.scale, r.h / box.scale};
}

}  // namespace eng
