#include <gtest/gtest.h>

#include "platform/linebreak.h"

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
      {"今日はクリスマスイブ", 4, {"今日はク", "リスマス", "イブ"}},  // anywhere between CJK
      {"あいう。えお", 3, {"あい", "う。え", "お"}},            // 。 never starts a line
      {"はい！はい", 2, {"は", "い！", "はい"}},                // nor ！
      {"きゃきゃきゃ", 3, {"きゃ", "きゃ", "きゃ"}},            // nor a small kana
      {"ケーキケーキ", 2, {"ケー", "キ", "ケー", "キ"}},          // nor ー
      {"あい「うえ」お", 3, {"あい", "「う", "え」お"}},          // 「 never ends a line, 」 never starts one
      {"今日はクリスマスイブ…\nこんな", 10, {"今日はクリスマスイ", "ブ…", "こんな"}},
      {"暖炉 Fireplace", 9, {"暖炉", "Fireplace"}},
      {"Today is Christmas Eve…", 10, {"Today is", "Christmas", "Eve…"}},
      {"ab\n\ncd", 10, {"ab", "", "cd"}},                     // explicit breaks, empty lines kept
      {"", 10, {""}},
  };
  for (const Case& c : cases) EXPECT_EQ(eng::breakLines(c.text, c.width, charCount), c.lines) << c.text;
}

}  // namespace
