// UTF-8 decoding with one rule for the whole program: no overlong forms, no surrogates,
// nothing past U+10FFFF.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace eng {

struct Utf8Char {
  char32_t cp;
  size_t len;  // bytes taken, at least 1
  bool ok;     // false: a byte that starts no well-formed sequence, taken alone as U+FFFD
};

// The character that starts at s[i] (i < s.size()).
Utf8Char utf8At(std::string_view s, size_t i);
// The offset of the first byte that is not part of well-formed UTF-8, or npos.
size_t badUtf8At(std::string_view s);
// Every code point of s, a malformed byte as U+FFFD.
std::u32string codePoints(std::string_view s);

}  // namespace eng
