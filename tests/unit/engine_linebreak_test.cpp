#include <gtest/gtest.h>

#include "platform/linebreak.h"
#include "platform/utf8.h"

namespace {

// Every character is one unit wide, so widths count characters.
float charCount(std::string_view s) {
  float n = 0;
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}

struct Case {
  const char* text;
  float width;
  std::vector<std::string> lines;
};

TEST(LineBreak, FollowsLatinAndJapaneseRules) {
  const Case cases[] = {
      {"hello world foo", 11, {"hello world", "foo"}},
      {"hello world", 5, {"hello", "world"}},                 // the space at the break goes
      {"abcdefghij", 4, {"abcd", "efgh", "ij"}},              // a word too long is cut
      {"あいう。えお", 3, {"あい", "う。", "えお"}},            // 。 never starts a line
      {"はい！はい", 2, {"は", "い！", "はい"}},                // nor ！
      {"きゃきゃきゃ", 3, {"きゃ", "きゃ", "きゃ"}},            // nor a small kana
      {"ケーキケーキ", 2, {"ケー", "キ", "ケー", "キ"}},          // nor ー
      {"あい「うえ」お", 3, {"あい", "「う", "え」お"}},          // 「 never ends a line, 」 never starts one
      {"暖炉 Fireplace", 9, {"暖炉", "Fireplace"}},
      {"Today is Christmas Eve…", 10, {"Today is", "Christmas", "Eve…"}},
      {"ab\n\ncd", 10, {"ab", "", "cd"}},                     // explicit breaks, empty lines kept
      {"", 10, {""}},
  };
  for (const Case& c : cases) EXPECT_EQ(eng::breakLines(c.text, c.width, charCount), c.lines) << c.text;
}

// Japanese words stay whole where they fit: katakana and kanji runs, a word with its
// particles and small kana; no paragraph ends on a line of just "す。"; a wrapped line
// starts with no space, a paragraph keeps the indent it begins with.
TEST(LineBreak, KeepsJapaneseWordsWholeAndLinesClean) {
  const Case cases[] = {
      {"今日はクリスマスイブ…\nこんな", 10, {"今日は", "クリスマスイブ…", "こんな"}},
      {"こんな山奥の僕の家なんて、今年もサンタさんは気が付かないんだろうな。", 19,
       {"こんな山奥の僕の家なんて、今年も", "サンタさんは気が付かないんだろうな。"}},  // not サン|タ
      {"アイテム欄に入ったアイテムは、", 10, {"アイテム欄に入った", "アイテムは、"}},       // not ア|イテム
      {"ボタンを押して下さい。", 4, {"ボタンを", "押して", "下さい。"}},                  // を stays with its word
      {"食器棚一番上のカップの色", 8, {"食器棚一番上の", "カップの色"}},
      {"ありがとうございます。", 5, {"ありがとう", "ござい", "ます。"}},                  // not ございま|す。
      {"クリスマスイブ", 4, {"クリスマ", "スイブ"}},          // a run wider than the line is still cut
      {"チョコレートを", 4, {"チョコ", "レートを"}},          // ... where kinsoku allows
      {"LoadGameから続き", 10, {"LoadGameから", "続き"}},     // a Latin word keeps its particle
      {"pour it. \n Cut the wire", 20, {"pour it.", " Cut the wire"}},
      {"open. \n\u3000Press the buttons", 20, {"open.", "\u3000Press the buttons"}},
      {"\u3000\u3000abcdef", 4, {"\u3000\u3000ab", "cdef"}},  // an indent stays with its word
      {"a  b", 1, {"a", "b"}},
  };
  for (const Case& c : cases) EXPECT_EQ(eng::breakLines(c.text, c.width, charCount), c.lines) << c.text;
}

// One rule for every reader of UTF-8: a byte that starts no well-formed sequence is taken
// alone as U+FFFD, and the rest of the text decodes on.
TEST(Utf8, RefusesMalformedOverlongSurrogateAndOutOfRangeBytesOneByOne) {
  struct Utf8Case {
    const char* text;
    std::u32string points;
    size_t firstBad;
  };
  const size_t none = std::string_view::npos;
  const Utf8Case cases[] = {
      {"a\xc3\xa9\xe3\x81\x82\xf0\x9f\x8e\x84", U"aéあ🎄", none},
      {"a\xff" "b", U"a\uFFFDb", 1},
      {"\xc3", U"\uFFFD", 0},                           // cut short
      {"\xc3" "a", U"\uFFFDa", 0},                      // no continuation byte
      {"\xc0\xaf", U"\uFFFD\uFFFD", 0},                 // overlong '/'
      {"\xe0\x80\xaf", U"\uFFFD\uFFFD\uFFFD", 0},       // overlong in three bytes
      {"x\xed\xa0\x80", U"x\uFFFD\uFFFD\uFFFD", 1},     // a surrogate
      {"\xf4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD", 0},  // past U+10FFFF
      {"\xf4\x8f\xbf\xbf", U"\U0010FFFF", none},
  };
  for (const Utf8Case& c : cases) {
    EXPECT_EQ(eng::codePoints(c.text), c.points) << c.text;
    EXPECT_EQ(eng::badUtf8At(c.text), c.firstBad) << c.text;
  }
  // Line breaking keeps a malformed byte in its line rather than dropping it.
  EXPECT_EQ(eng::breakLines("ab\xff" "cd", 10, charCount), std::vector<std::string>{"ab\xff" "cd"});
}

}  // namespace
