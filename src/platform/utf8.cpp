/*
 * Checks and decodes UTF-8 one sequence at a time; the two loops step by the length utf8At
 * returns, which is 1 even for a bad byte, so they always reach the end.
 */
#include "platform/utf8.h"

namespace eng {

namespace {

// The lead byte's high bits give the length; 0 marks a continuation byte or 0xF8 and above.
size_t sequenceLength(unsigned char c) {
  if (c < 0x80) return 1;
  if ((c >> 5) == 0x6) return 2;
  if ((c >> 4) == 0xE) return 3;
  if ((c >> 3) == 0x1E) return 4;
  return 0;
}

// Overlong forms, surrogates and code points past U+10FFFF, told by the first two bytes.
bool refusedForm(size_t len, unsigned char c, unsigned char d) {
  // For example C0 80 would be an overlong U+0000, ED A0 starts a surrogate, and F4 90 starts
  // U+110000.
  return (len == 2 && c < 0xC2) || (len == 3 && c == 0xE0 && d < 0xA0) || (len == 3 && c == 0xED && d >= 0xA0) ||
         (len == 4 && c == 0xF0 && d < 0x90) || (len == 4 && (c > 0xF4 || (c == 0xF4 && d >= 0x90)));
}

}  // namespace

Utf8Char utf8At(std::string_view s, size_t i) {
  const Utf8Char bad{0xFFFD, 1, false};
  const auto c = static_cast<unsigned char>(s[i]);
  const size_t len = sequenceLength(c);
  // A sequence cut off by the end of the text is refused before its missing bytes are read.
  if (len == 0 || i + len > s.size()) return bad;
  char32_t cp = len == 1 ? c : len == 2 ? c & 0x1F : len == 3 ? c & 0x0F : c & 0x07;
  for (size_t k = 1; k < len; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0) != 0x80) return bad;
    // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
    cp = (cp << 6) | (b & 0x3F);
  }
  if (len > 1 && refusedForm(len, c, static_cast<unsigned char>(s[i + 1]))) return bad;
  return {cp, len, true};
}

size_t badUtf8At(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    const Utf8Char ch = utf8At(s, i);
    if (!ch.ok) return i;
    i += ch.len;
  }
  return std::string_view::npos;
}

std::u32string codePoints(std::string_view s) {
  std::u32string out;
  for (size_t i = 0; i < s.size();) {
    const Utf8Char ch = utf8At(s, i);
    out += ch.cp;
    i += ch.len;
  }
  return out;
}

}  // namespace eng
