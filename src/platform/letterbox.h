// The 1080 × 1920 canvas scaled to fit a window and centred, with bars on the sides or
// above and below; window points mapped back to canvas points.
#pragma once

#include "platform/types.h"

namespace eng {

struct Letterbox {
  float x = 0, y = 0;  // the canvas's top-left corner in the window
  float scale = 1;     // window units per canvas pixel
};

Letterbox fitCanvas(float windowW, float windowH);

// The canvas point under window point (wx, wy), written to `out` even in the bars; false
// when the point lies in a bar (outside the canvas).
bool windowToCanvas(const Letterbox& box, float wx, float wy, Vec2& out);

// A canvas rectangle in window (output) units, and back.
Rect toOutput(const Rect& r, const Letterbox& box);
Rect toCanvas(const Rect& r, const Letterbox& box);

}  // namespace eng
