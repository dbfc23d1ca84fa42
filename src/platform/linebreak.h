// Line breaking for labels: Latin at spaces; Japanese between phrases (after punctuation,
// and where a word starts after hiragana, so katakana and kanji runs stay whole and
// particles stay with their word), between any characters only for a phrase wider than
// the line; always with the usual kinsoku rules (no closing punctuation or small kana at
// a line start, no opening bracket at a line end); explicit "\n" breaks. Spaces at a wrap
// are dropped; the indent a paragraph begins with is kept.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

// Width of a piece of UTF-8 text, in the same unit as the width limit.
using MeasureFn = std::function<float(std::string_view)>;

// The lines of `text` that fit `maxWidth`. A word or phrase wider than the limit on its
// own is cut between characters.
std::vector<std::string> breakLines(const std::string& text, float maxWidth, const MeasureFn& measure);

}  // namespace eng
