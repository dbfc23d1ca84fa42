// The 1080 × 1920 canvas placed in a window: the top of the part that no notch or system bar
// covers, centred across it, scaled so that a screen of at least 1080 × 2160 canvas pixels
// fits there (the interface is laid out for that much, kept to the bottom). The rest of the
// window shows canvas pixels beyond the canvas's edges, which anchored and filling objects
// reach (no bars). Window points map back to canvas points.
#pragma once

#include "platform/types.h"

namespace eng {

// The window's edges that a notch, a rounded corner or a system bar covers, in window units.
struct Insets {
  float top = 0, right = 0, bottom = 0, left = 0;
};

struct Letterbox {
  float x = 0, y = 0;  // the canvas's top-left corner in the window
  float scale = 1;     // window units per canvas pixel
  // The whole window and its uncovered part, in canvas pixels; both hold the canvas.
  Rect screen{0, 0, kCanvasWidth, kCanvasHeight};
  Rect safe{0, 0, kCanvasWidth, kCanvasHeight};
};

Letterbox fitCanvas(float windowW, float windowH, const Insets& insets = {});

// The canvas point under window point (wx, wy), written to `out` even off the window; false
// when the point lies outside the window.
bool windowToCanvas(const Letterbox& box, float wx, float wy, Vec2& out);

// A canvas rectangle in window (output) units, and back.
Rect toOutput(const Rect& r, const Letterbox& box);
Rect toCanvas(const Rect& r, const Letterbox& box);

}  // namespace eng
