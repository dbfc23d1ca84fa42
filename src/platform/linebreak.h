// Line breaking for labels: Latin at spaces, Japanese between characters with the
// usual kinsoku rules (no closing punctuation or small kana at a line start, no opening
// bracket at a line end), explicit "\n" breaks.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

// Width of a piece of UTF-8 text, in the same unit as the width limit.
using MeasureFn = std::function<float(std::string_view)>;

// The lines of `text` that fit `maxWidth`. A word or run wider than the limit on its own
// is cut between characters. Spaces at a wrapped line's end are dropped.
std::vector<std::string> breakLines(const std::string& text, float maxWidth, const MeasureFn& measure);

}  // namespace eng
