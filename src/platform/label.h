// What the picture back ends agree on for a label, so that its lines wrap and sit alike.
#pragma once

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/backend.h"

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

}  // namespace eng
