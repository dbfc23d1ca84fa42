// The one label layout both picture back ends draw: lines, their offsets in the block and
// the block's height, from a measure of the back end's font.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/label.h"

namespace {

using eng::HAlign;

// Three pixels a Latin character, six a Japanese one: odd halves show the rounding.
float measure(std::string_view s) {
  float w = 0;
  for (unsigned char c : s) w += c < 0x80 ? 3 : (c & 0xC0) == 0xC0 ? 6 : 0;
  return w;
}

eng::DrawCmd label(const std::string& text, HAlign align, float lineSpacing = 1) {
  eng::DrawCmd c;
  c.kind = eng::DrawCmd::Kind::Label;
  c.text = text;
  c.align = align;
  c.lineSpacing = lineSpacing;
  return c;
}

struct Case {
  const char* text;
  int wrap;
  HAlign align;
  std::vector<std::string> lines;
  std::vector<float> lefts;
};

TEST(EngineLabel, LinesAreBrokenAndAlignedInTheBlockAtWholePixels) {
  const Case cases[] = {
      {"abc ab", 9, HAlign::Center, {"abc", "ab"}, {0, 1}},  // 1.5 goes down, as the desktop blits it
      {"abc ab", 9, HAlign::Right, {"abc", "ab"}, {0, 3}},
      {"abc ab", 9, HAlign::Left, {"abc", "ab"}, {0, 0}},
      {"  indented", 99, HAlign::Left, {"  indented"}, {0}},              // a line's own indent is drawn
      {"　字下げ", 99, HAlign::Right, {"　字下げ"}, {0}},                 // a wide one too
      {"ab\n\nabcd", 99, HAlign::Center, {"ab", "", "abcd"}, {3, 6, 0}},  // explicit breaks, the empty line kept
      {"あいう。えお", 18, HAlign::Center, {"あい", "う。", "えお"}, {0, 0, 0}},
      {"暖炉 Fireplace", 27, HAlign::Center, {"暖炉", "Fireplace"}, {7, 0}},
  };
  for (const Case& c : cases) {
    const eng::LabelLayout l = eng::layoutLabel(label(c.text, c.align), c.wrap, {10, 8}, measure);
    EXPECT_EQ(l.lines, c.lines) << c.text;
    EXPECT_EQ(l.lefts, c.lefts) << c.text;
    float widest = 0;
    for (const std::string& line : c.lines) widest = std::max(widest, measure(line));
    EXPECT_EQ(l.width, widest) << c.text;
  }
}

TEST(EngineLabel, TheBlockIsItsLinesStepApartPlusOneLine) {
  struct Spacing {
    float lineSpacing, step;
  };
  for (const Spacing s : {Spacing{1, 25}, Spacing{1.5f, 38}, Spacing{0, 0}, Spacing{-1, 0}}) {
    const eng::LabelLayout l = eng::layoutLabel(label("a\nb\nc", HAlign::Left, s.lineSpacing), 99, {25, 20}, measure);
    EXPECT_EQ(l.step, s.step) << s.lineSpacing;
    EXPECT_EQ(l.height, 2 * s.step + 20) << s.lineSpacing;
  }
  EXPECT_EQ(eng::layoutLabel(label("\n", HAlign::Center), 99, {25, 20}, measure).width, 0);  // shows nothing
}

}  // namespace
