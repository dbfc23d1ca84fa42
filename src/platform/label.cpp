/*
 * Breaks a label's text into lines, measures them and aligns them in a block as wide as the
 * widest.
 */
#include "platform/label.h"

namespace eng {

LabelLayout layoutLabel(const DrawCmd& c, int wrap, const LineMetrics& font, const MeasureFn& measure) {
  LabelLayout l;
  l.lines = breakLines(c.text, static_cast<float>(wrap), measure);
  for (const std::string& line : l.lines) {
    l.widths.push_back(line.empty() ? 0 : measure(line));
    l.width = std::max(l.width, l.widths.back());
  }
  for (float w : l.widths) l.lefts.push_back(std::floor(alignOffset(c.align, l.width - w)));
  l.step = std::max(0.0f, std::round(font.skip * c.lineSpacing));
  // Only the gaps count as steps: 3 lines, step 20 and height 24 give 64.
  l.height = l.step * static_cast<float>(l.lines.size() - 1) + font.height;
  return l;
}

}  // namespace eng
