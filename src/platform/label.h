// What the picture back ends agree on for a label, so that its lines wrap and sit alike:
// its size, its lines laid out as one block, and where the block sits. Each back end only
// measures and draws the text.
#pragma once

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/linebreak.h"

namespace eng {

// A label's font size and wrap width at `scale`, in whole output pixels.
struct LabelSize {
  int px = 0, wrap = 1;
};

inline LabelSize labelSize(const DrawCmd& c, float scale) {
  return {static_cast<int>(std::lround(c.size * scale)), std::max(1, static_cast<int>(c.rect.w * scale))};
}

// Where a block starts in the spare `room` around it: at 0, after all of it, or centred.
inline float alignOffset(HAlign how, float room) {
  return how == HAlign::Left ? 0 : how == HAlign::Right ? room : room / 2;
}
inline float alignOffset(VAlign how, float room) {
  return how == VAlign::Top ? 0 : how == VAlign::Bottom ? room : room / 2;
}

// A font's lines at one size, in output pixels.
struct LineMetrics {
  float skip = 0;    // from one line's top to the next at a line spacing of 1
  float height = 0;  // one line, ascent to descent
};

// A label's lines as one block, in output pixels: each line aligned in the block at a
// whole pixel, the lines `step` apart. An empty line has no width; a block of none shows
// nothing.
struct LabelLayout {
  std::vector<std::string> lines;
  std::vector<float> widths;
  std::vector<float> lefts;  // each line's offset from the block's left edge
  float width = 0;           // the widest line
  float step = 0;
  float height = 0;
};

// The label's lines, broken to fit `wrap` as `measure` (output pixels) finds them.
LabelLayout layoutLabel(const DrawCmd& c, int wrap, const LineMetrics& font, const MeasureFn& measure);

// A block of `w` by `h` in `area` (output pixels), aligned as the label says.
inline Rect placeLabel(const DrawCmd& c, const Rect& area, float w, float h) {
  return {area.x + alignOffset(c.align, area.w - w), area.y + alignOffset(c.valign, area.h - h), w, h};
}

}  // namespace eng
